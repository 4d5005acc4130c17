/*
 * Builds a form of four whole-number fields and pairs each with a member and its allowed range in
 * DoDataExchange. The fields are filled from the members whenever the window is shown.
 */
#include "engine/dialogs/EditCriteriaDlg.h"

#include <QLineEdit>

namespace {

constexpr int lowestKey = 1;
constexpr int highestKey = 256;
constexpr int highestPercent = 100;

}

CEditCriteriaDlg::CEditCriteriaDlg(QWidget* parent)
    : EngineDialog(templateId, parent)
{
    setWindowTitle(tr("Criterion"));
    Label(tr("Result curve"), 0, 0);
    Make<QLineEdit>(idResultKey, 0, 1);
    Label(tr("Target curve"), 1, 0);
    Make<QLineEdit>(idTargetKey, 1, 1);
    Label(tr("Shape vs level"), 2, 0);
    Make<QLineEdit>(idShapeVsLevel, 2, 1);
    Label(tr("Priority"), 3, 0);
    Make<QLineEdit>(idPriority, 3, 1);
    OkCancel(4);
}

void CEditCriteriaDlg::showEvent(QShowEvent* event)
{
    // Filling here and not in the constructor lets a caller assign the members after creating the
    // dialog.
    UpdateData(false);
    EngineDialog::showEvent(event);
}

void CEditCriteriaDlg::DoDataExchange(DataExchange& dx)
{
    dx.Integer(idPriority, priority, 0, highestPercent);
    dx.Integer(idResultKey, resultKey, lowestKey, highestKey);
    dx.Integer(idShapeVsLevel, shapeVsLevel, 0, highestPercent);
    dx.Integer(idTargetKey, targetKey, lowestKey, highestKey);
}
