/*
 * Shows a venue's frequency response snapshots as a list with a check mark for visibility, and
 * keeps list, snapshots and global selection in step. Changes run both ways: edits in the list go
 * to the snapshot or the SelectionManager, and notices from there come back through nodeChanged
 * and selectionChanged. To keep such a change from circling, the pane uses the filling_ flag,
 * blocks signals or stops listening for a moment. Rows hold plain pointers, so a snapshot has to
 * outlive its row, and its listener must be removed along with it.
 */
#include "results/FreqRespSnaps.h"

#include "core/SelectionManager.h"
#include "gui/ThemedMessageBox.h"
#include "model/SpectrumSnapshot.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

using Notice = zok::node::BaseNode::Notice;

constexpr int paneWidth = 411;
constexpr int paneHeight = 612;
constexpr int layoutSpacing = 6;
constexpr int frameMargin = 11;

// Reads back the pointer that addItem stored as void*, so both places must use exactly the same
// type. Every row needs one, as callers use the result unchecked.
zok::SpectrumSnapshot* snapshotOf(const QListWidgetItem* item)
{
    return static_cast<zok::SpectrumSnapshot*>(item->data(Qt::UserRole).value<void*>());
}

} // namespace

FreqRespSnaps::FreqRespSnaps(QWidget* parent)
    : QWidget(parent)
{
    buildWidgets();
    zok::SelectionManager::instance()->addSelectionListener(this);
    connect(capture_, &QPushButton::clicked, this, &FreqRespSnaps::capture);
    connect(captureAll_, &QPushButton::clicked, this, &FreqRespSnaps::captureAll);
    connect(delete_, &QPushButton::clicked, this, &FreqRespSnaps::deleteSnapshot);
    connect(snapshots_, &QListWidget::itemSelectionChanged, this, &FreqRespSnaps::itemSelectionChanged);
    connect(snapshots_, &QListWidget::itemChanged, this, &FreqRespSnaps::itemChanged);
    // clicked reports the user's clicks only; a state set by updateButtons does not start
    // toggleAll.
    connect(toggle_, &QCheckBox::clicked, this, &FreqRespSnaps::toggleAll);
    updateButtons();
}

// The child widgets still exist in the destructor's body, so setVenue(nullptr) can walk the rows
// and take this pane off the venue and its snapshots. Without that they would go on notifying a
// deleted object.
FreqRespSnaps::~FreqRespSnaps()
{
    if (zok::SelectionManager* selection = zok::SelectionManager::existingInstance())
        selection->removeSelectionListener(this);
    setVenue(nullptr);
}

void FreqRespSnaps::buildWidgets()
{
    setObjectName(QStringLiteral("FreqRespSnaps"));
    resize(paneWidth, paneHeight);
    setWindowTitle(tr("FreqRespSnaps"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(layoutSpacing);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Plain);
    auto* inner = new QVBoxLayout(frame);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(layoutSpacing);
    inner->setContentsMargins(frameMargin, frameMargin, frameMargin, frameMargin);

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(layoutSpacing);
    toggle_ = new QCheckBox(frame);
    toggle_->setObjectName(QStringLiteral("toggle"));
    toggle_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* label = new QLabel(tr("Snapshots:"), frame);
    label->setObjectName(QStringLiteral("label"));
    top->addWidget(toggle_);
    top->addWidget(label);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inner->addLayout(top);

    snapshots_ = new QListWidget(frame);
    snapshots_->setObjectName(QStringLiteral("snapshots"));
    // Several rows can be selected at once, and the toggle box then works on the selected ones.
    snapshots_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    inner->addWidget(snapshots_);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(layoutSpacing);
    capture_ = new QPushButton(tr("Capture"), frame);
    capture_->setObjectName(QStringLiteral("capture"));
    captureAll_ = new QPushButton(tr("Capture All"), frame);
    captureAll_->setObjectName(QStringLiteral("captureAll"));
    delete_ = new QPushButton(tr("Delete"), frame);
    delete_->setObjectName(QStringLiteral("deleteSnapshot"));
    buttons->addWidget(capture_);
    buttons->addWidget(captureAll_);
    buttons->addWidget(delete_);
    inner->addLayout(buttons);
    outer->addWidget(frame);

    setTabOrder(toggle_, snapshots_);
    setTabOrder(snapshots_, capture_);
    setTabOrder(capture_, captureAll_);
    setTabOrder(captureAll_, delete_);
}

// Detaches from the old venue and fills the list from the new one; null leaves it empty. The old
// venue and its snapshots must still exist, because their listeners are removed here.
void FreqRespSnaps::setVenue(zok::Venue* venue)
{
    if (venue_)
        venue_->removeListener(this);
    venue_ = venue;
    updateButtons();
    filling_ = true;
    // Must come before clear, since the rows are the only record of which snapshots this pane
    // listens to.
    for (int row = 0; row < snapshots_->count(); ++row)
        snapshotOf(snapshots_->item(row))->removeListener(this);
    snapshots_->clear();
    if (venue_) {
        for (zok::SpectrumSnapshot* snapshot : venue_->spectrumSnapshots())
            addItem(snapshot);
        venue_->addListener(this);
    }
    filling_ = false;
    updateButtons();
}

// Registers as a listener and appends the row. The registration is undone in setVenue or when the
// snapshot's Removed notice arrives.
void FreqRespSnaps::addItem(zok::SpectrumSnapshot* snapshot)
{
    snapshot->addListener(this);
    // The old flag is put back at the end instead of false, so that a call from within setVenue
    // does not end the filling early.
    const bool filling = filling_;
    filling_ = true;
    auto* item = new QListWidgetItem(snapshot->name());
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    item->setCheckState(snapshot->isVisible() ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(snapshot)));
    item->setForeground(QBrush(snapshot->color()));
    snapshots_->addItem(item);
    filling_ = filling;
}

// Searches the rows one by one and gives null for a snapshot that has none; nodeChanged relies on
// this to avoid a second row.
QListWidgetItem* FreqRespSnaps::itemOf(const zok::SpectrumSnapshot* snapshot) const
{
    for (int row = 0; row < snapshots_->count(); ++row)
        if (snapshotOf(snapshots_->item(row)) == snapshot)
            return snapshots_->item(row);
    return nullptr;
}

void FreqRespSnaps::updateButtons()
{
    const zok::SelectionManager* selection = zok::SelectionManager::instance();
    // Capture and Delete follow the global selection, while the toggle box follows the rows
    // selected in the list.
    capture_->setEnabled(!selection->selectedSpotMeasures().empty());
    captureAll_->setEnabled(venue_ && !venue_->spotMeasures().empty());
    delete_->setEnabled(!selection->selectedSpectrumSnapshots().empty());
    const QList<QListWidgetItem*> selected = snapshots_->selectedItems();
    toggle_->setEnabled(!selected.isEmpty());
    int checked = 0;
    for (const QListWidgetItem* item : selected)
        if (item->checkState() == Qt::Checked)
            ++checked;
    const QSignalBlocker blocker(toggle_);
    // With three rows selected, no check mark gives unchecked, three give checked and one or two
    // give partial. Zero is tested first because an empty selection also has checked equal to its
    // size and has to show unchecked.
    if (checked == 0)
        toggle_->setCheckState(Qt::Unchecked);
    else if (checked == selected.size())
        toggle_->setCheckState(Qt::Checked);
    else
        toggle_->setCheckState(Qt::PartiallyChecked);
}

void FreqRespSnaps::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    // Notices from other kinds of nodes end here and do not refresh the buttons.
    auto* snapshot = dynamic_cast<zok::SpectrumSnapshot*>(notice.source);
    if (!snapshot)
        return;
    QListWidgetItem* item = itemOf(snapshot);
    if (notice.kind == Notice::Changed && item) {
        item->setText(snapshot->name());
        item->setCheckState(snapshot->isVisible() ? Qt::Checked : Qt::Unchecked);
    } else if (notice.kind == Notice::Removed && item) {
        // Stops listening first, then deletes the item, which also takes its row out of the list.
        snapshot->removeListener(this);
        delete item;
    } else if (notice.kind == Notice::Added && !item) {
        addItem(snapshot);
    }
    updateButtons();
}

void FreqRespSnaps::selectionChanged(int kind, zok::node::BaseNode* node)
{
    // Runs for other nodes too: a newly selected spot measure changes no row but may enable
    // Capture.
    if (auto* snapshot = dynamic_cast<zok::SpectrumSnapshot*>(node)) {
        // Without the blocker, setSelected would call itemSelectionChanged, which would send the
        // list's selection back to the manager in the middle of its own change.
        const QSignalBlocker blocker(snapshots_);
        if (QListWidgetItem* item = itemOf(snapshot))
            item->setSelected(kind == Selected);
    }
    updateButtons();
}

void FreqRespSnaps::itemSelectionChanged()
{
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    const QList<QListWidgetItem*> selected = snapshots_->selectedItems();
    // An empty list selection is not passed on, so the manager keeps what it had selected.
    if (!selected.isEmpty()) {
        // While the rows are handed over one at a time, answers from the manager would change the
        // very rows being passed on, so the pane does not listen until the last one is done.
        selection->removeSelectionListener(this);
        // Only the first call passes false: rows A, B and C are sent with false, true and true, so
        // the first replaces the old selection and the others join it.
        bool extend = false;
        for (const QListWidgetItem* item : selected) {
            selection->select(snapshotOf(item), extend);
            extend = true;
        }
        selection->addSelectionListener(this);
    }
    updateButtons();
}

void FreqRespSnaps::itemChanged(QListWidgetItem* item)
{
    // Rows being filled by setVenue or addItem are not edits by the user and must not write to the
    // snapshot.
    if (filling_)
        return;
    zok::SpectrumSnapshot* snapshot = snapshotOf(item);
    // The signal does not say whether text or check mark changed, so both are compared and only a
    // real difference is written.
    if (snapshot->name() != item->text())
        snapshot->setName(item->text());
    const bool visible = item->checkState() == Qt::Checked;
    if (snapshot->isVisible() != visible) {
        snapshot->setVisible(visible);
        snapshot->notifyChanged(true, false);
    }
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    // Ticking or renaming a row that is not selected makes its snapshot the selection; one already
    // selected leaves a multiple selection as it is.
    if (!selection->isSelected(snapshot))
        selection->select(snapshot, false);
    updateButtons();
}

void FreqRespSnaps::toggleAll(bool)
{
    // Once the box has shown the partial state, Qt lets clicks step from unchecked to partial, to
    // checked and back to unchecked. Partial therefore counts as "show" and is moved on to
    // checked, so one click is enough to show the selected snapshots.
    const bool show = toggle_->checkState() != Qt::Unchecked;
    if (show)
        toggle_->setCheckState(Qt::Checked);
    for (QListWidgetItem* item : snapshots_->selectedItems()) {
        zok::SpectrumSnapshot* snapshot = snapshotOf(item);
        // Snapshots already in the wanted state send no notice. The row's check mark is not set
        // here; nodeChanged takes it from the snapshot.
        if (snapshot->isVisible() == show)
            continue;
        snapshot->setVisible(show);
        snapshot->notifyChanged(true, false);
    }
    updateButtons();
}

void FreqRespSnaps::deleteSnapshot()
{
    // A copy of the list, since removing snapshots may change the manager's selection during the
    // loop below.
    const std::vector<zok::SpectrumSnapshot*> selected =
        zok::SelectionManager::instance()->selectedSpectrumSnapshots();
    if (selected.empty() || !venue_)
        return;
    const QString text = selected.size() == 1
                             ? QStringLiteral("Delete frequency response snapshot '%1'?").arg(selected.front()->name())
                             : QStringLiteral("Delete frequency response snapshots?");
    // Yes and No, No the default: Escape or closing the box keeps the snapshots.
    if (showThemedMessageBox(QMessageBox::Question, QStringLiteral("Delete Snapshot"), text,
                             QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Rows are not touched here; they go when the Removed notice reaches nodeChanged.
    for (zok::SpectrumSnapshot* snapshot : selected)
        venue_->removeSpectrumSnapshot(snapshot);
}
