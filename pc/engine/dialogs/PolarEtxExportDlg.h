#pragma once

#include "engine/EngineDialogs.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Asks for the folder of a balloon's angle files and the options they are
// written with. Everything starts empty or unticked.
class CPolarEtxExportDlg : public QDialog
{
public:
    explicit CPolarEtxExportDlg(QWidget* parent = nullptr);

    void SetFolder(const QString& folder);
    QString Folder() const;
    // EngineDialogs::Ok leaves the entered values in m_Request.
    int DoModal();

    EngineDialogs::PolarExport m_Request;

    QLineEdit* m_pFolder;
    QCheckBox* m_pScaleToOneMetre;
    QCheckBox* m_pRemoveAirAbsorption;
    QCheckBox* m_pUsableBand;
};
