#pragma once

#include "engine/EngineDialogs.h"

#include <QDialog>

#include <map>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// Edits a source: position, aim as azimuth and elevation, rotation, and for a
// directional source its type and sizes (the piston shown by its diameter), with
// lengths in the chosen unit.
class CDirSourceDlg : public QDialog
{
public:
    explicit CDirSourceDlg(const EngineDialogs::SourceEdit& edit, QWidget* parent = nullptr);

    // EngineDialogs::Ok leaves the entered values in m_Edit.
    int DoModal();
    // What the fields hold now, in metres and radians.
    EngineDialogs::SourceEdit Entered() const;

    EngineDialogs::SourceEdit m_Edit;

    QDoubleSpinBox* m_pX;
    QDoubleSpinBox* m_pY;
    QDoubleSpinBox* m_pZ;
    QDoubleSpinBox* m_pAzimuth;
    QDoubleSpinBox* m_pElevation;
    QDoubleSpinBox* m_pRotation;
    QSpinBox* m_pSourceType;
    QDoubleSpinBox* m_pDiameter;
    QDoubleSpinBox* m_pWidth;
    QDoubleSpinBox* m_pHeight;
    QLineEdit* m_pFormula;
    QComboBox* m_pUnits;

private:
    // Shows the lengths in the unit now chosen.
    void OnUnitChanged(int units);
    // Whether the box holds another value than it was shown with.
    bool Changed(const QDoubleSpinBox* box) const;
    // The box's value when the user changed it, else the value it was shown for:
    // a box rounds what it shows.
    double Kept(const QDoubleSpinBox* box, double original, double scale) const;

    int m_nShownUnits;
    std::map<const QDoubleSpinBox*, double> m_Shown;
};
