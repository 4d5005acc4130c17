#pragma once

#include "engine/EngineDialogs.h"
#include "engine/Vector.h"
#include "engine/dialogs/EngineDialog.h"

// Position, aim, rotation, size and unit of an acoustic source. Lengths are kept
// in metres and shown in the chosen unit; the aim is shown as azimuth and
// elevation and comes back as a unit vector.
class CDirSourceDlg : public EngineDialog
{
public:
    static constexpr int templateId = 181;
    static constexpr int idDescription = 1000;
    static constexpr int idZ = 1136;
    static constexpr int idAzimuth = 1137;
    static constexpr int idX = 1147;
    static constexpr int idY = 1148;
    static constexpr int idRotation = 1149;
    static constexpr int idElevation = 1150;
    static constexpr int idDiameter = 1151;
    static constexpr int idInches = 1156;
    static constexpr int idWidth = 1157;
    static constexpr int idFeet = 1158;
    static constexpr int idMetres = 1159;
    static constexpr int idHeight = 1162;
    static constexpr int idPiston = 1166;
    static constexpr int idRectangle = 1167;
    // Beside x, y, z, and beside the diameter, width and height, which the
    // balloon form hides together with their labels.
    static constexpr int unitLabels[] = {1152, 1153, 1154, 1155, 1165, 1160};
    static constexpr int longestDescription = 255;

    explicit CDirSourceDlg(QWidget* parent = nullptr);

    // What the dialog starts with; lengths in metres, angles in radians.
    void Load(const XFGL::vector& position, const XFGL::vector& aim, double rotation, int sourceType, double r0,
        double width, double height, const QString& description, int units);
    // What OK leaves: the same, converted back.
    void Store(XFGL::vector& position, XFGL::vector& aim, double& rotation, int& sourceType, double& r0,
        double& width, double& height, QString& description, int& units) const;

    virtual bool OnInitDialog();
    void SetUnits(int u);
    void SetSourceType(int t);
    // Display units per metre.
    double UnitFactor() const;

    int units = 0;
    int sourceType = 0;
    // Metres.
    double position[3] = {};
    double diameter = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Degrees.
    double azimuth = 0.0;
    double elevation = 0.0;
    double rotation = 0.0;
    // In the display unit.
    double shown[3] = {};
    double shownDiameter = 0.0;
    double shownWidth = 0.0;
    double shownHeight = 0.0;
    QString description;

protected:
    void DoDataExchange(DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;
    // The display values from the stored ones, or back.
    void ShowStored();
    void StoreShown();

private:
    bool m_bInitialised = false;
};

// Runs the source dialog on the arguments, which OK changes: 1 on OK, 0 on Cancel.
int RunDirSourceDialog(XFGL::vector& position, XFGL::vector& aim, double& rotation, int& sourceType, double& r0,
    double& width, double& height, QString& description, int& units);
