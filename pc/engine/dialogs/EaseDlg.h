#pragma once

#include <QDialog>

class CEaseFile;
struct CEaseDlgFields;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The settings of an EASE loudspeaker export: names, version, up to four ranges
// of bands with their impedance and power, the normalisation and the file. It
// edits the fields its export object keeps and writes the file from there. Its
// controls are named "ctl" and their number.
class CEaseDlg : public QDialog
{
public:
    explicit CEaseDlg(CEaseFile& file, QWidget* parent = nullptr);

    // Prepares the controls and shows the dialog until it is closed.
    int DoModal();
    void OnInitDialog();
    // Between the controls and the fields, in the one direction.
    void UpdateData(bool fromControls);
    void OnRangeCountChanged();
    void OnVersionChosen(int version);
    void OnExport();
    void OnClose();
    // 0 when the export object took the settings, 1 for wrong ranges.
    int ApplyToFile();
    void FillFrequencyList(int control);
    void EnableRange(int range, bool enable);

    CEaseFile& m_File;
    CEaseDlgFields& m_Fields;

private:
    QComboBox* List(int control) const;
    QLineEdit* Edit(int control) const;

    QRadioButton* m_pVersion[3];
    QRadioButton* m_pNormalise[3];
    QPushButton* m_pExport;
};
