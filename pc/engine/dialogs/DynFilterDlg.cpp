/*
 * Lays out the control dialogs of a filter chain in wrapping rows inside one window and keeps the
 * window sized to them. The constructor sets the starting width and runs the layout, which records
 * the extent of the placed dialogs in m_contentSize. FitFrame turns that extent into a window
 * size, first during the layout and again at the first show, when the frame can be measured.
 * Showing and hiding the window both end in a refresh of the dialogs from their controls.
 */
#include "engine/dialogs/DynFilterDlg.h"

#include "engine/Filter.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/dialogs/FilterDlg.h"

#include <algorithm>

CDynFilterDlg::CDynFilterDlg(XF_Filter& chain)
    : EngineDialog(templateId, nullptr)
    , m_pFilter(&chain)
{
    // The control dialogs are placed by hand, outside the dialog's grid.
    resize(initialWidth, height());
    // The layout reads width() to decide where rows wrap, so the resize has to come first.
    OnInitDialog();
}

CDynFilterDlg::~CDynFilterDlg()
{
    // Qt deletes the children of a widget along with it; detaching the dialogs here keeps them
    // alive for their controls. Dialogs() returns its own list, so setParent does not disturb the
    // loop.
    for (CFilterDlg* dialog : Dialogs()) {
        dialog->hide();
        dialog->setParent(nullptr);
    }
}

std::vector<CFilterDlg*> CDynFilterDlg::Dialogs() const
{
    std::vector<CFilterDlg*> dialogs;
    for (QObject* child : children()) {
        if (auto* dialog = dynamic_cast<CFilterDlg*>(child))
            dialogs.push_back(dialog);
    }
    return dialogs;
}

void CDynFilterDlg::OnInitDialog()
{
    const int W = width();
    QRect previous(0, 0, 0, 0);
    int right = 0;
    int bottom = 0;
    for (CFilterCtrl* control : m_pFilter->CtrlList) {
        auto* dialog = dynamic_cast<CFilterDlg*>(control->GetDialog(this));
        if (!dialog)
            continue;
        dialog->setParent(this, Qt::Widget);
        dialog->SetControl(control);
        const int w = dialog->width();
        // QRect's right() is the last pixel inside; the edges here lie past it.
        const int previousRight = previous.x() + previous.width();
        const int previousBottom = previous.y() + previous.height();
        // Reaching the right edge exactly also wraps: with W = 620, a previous right edge of 400
        // and w = 220, the sum 620 starts a new row. A mute control starts one whatever room is
        // left.
        const bool newRow = previousRight + w >= W || dynamic_cast<CFilterMuteCtrl*>(control);
        dialog->move(newRow ? QPoint(0, previousBottom) : QPoint(previousRight, previous.y()));
        dialog->lower();
        dialog->OnInitDialog();
        dialog->show();
        previous = dialog->geometry();
        right = std::max(right, previous.x() + previous.width());
        bottom = std::max(bottom, previous.y() + previous.height());
    }
    m_contentSize = QSize(right, bottom);
    FitFrame();
}

void CDynFilterDlg::FitFrame()
{
    // The frame of a window is known once it is shown; before, the window has none.
    const QRect client = geometry();
    const QRect frame = isVisible() ? frameGeometry() : client;
    const int top = client.top() - frame.top();
    const QSize borders(frame.width() - client.width(), frame.height() - client.height());
    resize(std::max(0, m_contentSize.width() + rightMargin - borders.width()),
        std::max(0, m_contentSize.height() + top + bottomMargin - borders.height()));
}

void CDynFilterDlg::ShowWindow(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
    show();
    raise();
    activateWindow();
}

void CDynFilterDlg::SetWindowTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void CDynFilterDlg::Refresh()
{
    for (CFilterDlg* dialog : Dialogs())
        dialog->UpdateFromControl();
}

void CDynFilterDlg::showEvent(QShowEvent* event)
{
    EngineDialog::showEvent(event);
    // The refit belongs to the first show alone, so it does not override a size the window is
    // given later.
    if (!m_bFitted) {
        m_bFitted = true;
        FitFrame();
    }
    Refresh();
}

void CDynFilterDlg::hideEvent(QHideEvent* event)
{
    EngineDialog::hideEvent(event);
    Refresh();
}
