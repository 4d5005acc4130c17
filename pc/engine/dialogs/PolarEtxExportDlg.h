#pragma once

#include "engine/EngineDialogs.h"
#include "engine/dialogs/EngineDialog.h"

class QCheckBox;

// The folder of a balloon's angle files and the options they are written with.
// Everything starts empty or unticked.
class CPolarEtxExportDlg : public EngineDialog
{
public:
    static constexpr int templateId = 261;
    static constexpr int idBrowse = 1308;
    static constexpr int idFolder = 1309;
    static constexpr int idScaleToOneMetre = 6114;
    static constexpr int idRemoveAirAbsorption = 6115;
    static constexpr int idUsableBand = 6116;

    explicit CPolarEtxExportDlg(QWidget* parent = nullptr);

    void SetFolder(const QString& folder);
    QString GetFolder() const;
    QString Folder() const { return GetFolder(); }
    // The folder browser, titled "Pick a Directory"; a chosen folder is shown.
    void OnBrowse();
    void OnOK() override;

    // EngineDialogs::Ok from DoModal leaves the entered values here.
    EngineDialogs::PolarExport m_Request;

    QCheckBox* m_pScaleToOneMetre;
    QCheckBox* m_pRemoveAirAbsorption;
    QCheckBox* m_pUsableBand;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
