/*
 * Connects a filter control to its dialog: it shows the values and the state, runs the filter
 * menu, and passes edits on. Edits are read through UpdateData, which writes into the control's
 * members, and NotifyChanged follows once they are complete. SetControl has to come before
 * OnInitDialog, which otherwise disables the inputs.
 */
#include "engine/dialogs/FilterDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>

#include <algorithm>

CFilterDlg::CFilterDlg(int templateId, QWidget* parent)
    : EngineDialog(templateId, parent)
{
}

// Refreshes values and colours but not which inputs are enabled; a change of m_bActive needs
// OnInitDialog.
void CFilterDlg::UpdateFromControl()
{
    UpdateData(false);
    Repaint();
}

void CFilterDlg::OnInitDialog()
{
    UpdateData(false);
    EnableInputs(m_pCtrl && m_pCtrl->m_bActive);
    Repaint();
}

void CFilterDlg::OnOK()
{
    UpdateData(false);
}

void CFilterDlg::EnableInputs(bool on)
{
    // Captions made by Label carry no "ctl" name and stay enabled; they show the state by colour
    // alone.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName().startsWith(QLatin1String("ctl")))
            child->setEnabled(on);
    }
}

QColor CFilterDlg::TextColour() const
{
    // Taken from the application, because Repaint overwrites the dialog's own palette with the
    // colour of the last state.
    const QPalette standard = QApplication::palette();
    // Inactive outranks the optimize flag: an inactive control looks disabled whether or not it is
    // to be optimized.
    if (!m_pCtrl || !m_pCtrl->m_bActive)
        return standard.color(QPalette::Disabled, QPalette::WindowText);
    if (!m_pCtrl->m_bOptimize)
        return standard.color(QPalette::Active, QPalette::Highlight);
    return standard.color(QPalette::Active, QPalette::WindowText);
}

void CFilterDlg::Repaint()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, TextColour());
    colours.setColor(QPalette::ButtonText, TextColour());
    setPalette(colours);
    update();
}

void CFilterDlg::OnCommand(int command)
{
    if (!m_pCtrl)
        return;
    switch (command) {
    case idOptimize:
        // Changes only the flag and the colour; the control is not notified, unlike for idActive.
        m_pCtrl->m_bOptimize = !m_pCtrl->m_bOptimize;
        Repaint();
        break;
    case idActive:
        m_pCtrl->m_bActive = !m_pCtrl->m_bActive;
        m_pCtrl->NotifyChanged();
        OnInitDialog();
        break;
    case idCopy:
    case idCopyToo:
        QApplication::clipboard()->setText(
            QString::fromStdString(m_pCtrl->ExportSettings(CFilterCtrl::exportSettingsLine)));
        break;
    case idPaste:
        OnPaste();
        break;
    default:
        break;
    }
}

QMenu* CFilterDlg::FilterMenu()
{
    auto* menu = new QMenu(this);
    const auto add = [menu](int command, const QString& text, bool checked, bool enabled) {
        QAction* action = menu->addAction(text);
        action->setData(command);
        // Only a ticked entry is made checkable; on the others setChecked(false) has no effect.
        if (checked)
            action->setCheckable(true);
        action->setChecked(checked);
        action->setEnabled(enabled);
    };
    const bool active = m_pCtrl && m_pCtrl->m_bActive;
    add(idOptimize, tr("Optimize"), m_pCtrl && m_pCtrl->m_bOptimize, active);
    add(idActive, tr("Active"), active, true);
    menu->addSeparator();
    add(idCopy, tr("Copy"), false, true);
    add(idPaste, tr("Paste"), false, true);
    return menu;
}

void CFilterDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = FilterMenu();
    if (!menu)
        return;
    const QAction* chosen = menu->exec(event->globalPos());
    // The command is copied out first because the action dies with the menu. Zero means the menu
    // was dismissed, so no command may use that number.
    const int command = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (command)
        OnCommand(command);
}

void CFilterDlg::OnPaste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!m_pCtrl || !data || !data->hasText())
        return;
    m_pCtrl->ImportSettings(data->text().trimmed().toUpper().toStdString());
    UpdateData(false);
}

bool CFilterDlg::ReadAndNotify()
{
    if (!UpdateData(true))
        return false;
    if (m_pCtrl)
        m_pCtrl->NotifyChanged();
    return true;
}

// Only the sign of delta counts, not its size: the up arrow sends -1 and raises the value, while
// 1, or even 0, lowers it.
void CFilterDlg::Step(double& value, const SweepDef& grid, int delta)
{
    value = delta < 0 ? grid.StepUp(value, 1.0) : grid.StepDown(value, 1.0);
}

double CFilterDlg::Snap(double value, const SweepDef& grid)
{
    // Beyond its ends a grid has no points, and a logarithmic one none at all at
    // or below zero: the snap of such a value is no frequency or Q.
    const auto within = [&grid](double x) { return std::max(grid.GetStartF(), std::min(grid.GetStopF(), x)); };
    // Limited before the snap so that it starts on the grid, and again after it in case the
    // snapped point lies past an end. On a grid from 20 to 20000, a typed 0 is snapped as 20. The
    // start must not exceed the stop.
    return within(grid.SnapFrequency(within(value)));
}

void CFilterDlg::StepAndNotify(double& value, const SweepDef& grid, int delta)
{
    // Clicking a tool button does not take the focus from an edit, so typed text may still be
    // unread. Reading it here makes the step start from what the user sees; value must be one of
    // the members that this read fills.
    if (!UpdateData(true))
        return;
    Step(value, grid, delta);
    UpdateData(false);
    if (m_pCtrl)
        m_pCtrl->NotifyChanged();
}

// Call it once all controls are made, since it measures them. With a width of 260 and controls
// needing 310, the dialog becomes 310 wide.
void CFilterDlg::FixSize(int width)
{
    // Lists show their longest entry whole, and the dialog is wider than asked
    // where its controls would otherwise be cut.
    for (auto* list : findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFixedSize(std::max(width, minimumSizeHint().width()), sizeHint().height());
}
