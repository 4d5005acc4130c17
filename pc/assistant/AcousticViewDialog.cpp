/*
 * Opens the processing panel of an equalizer in a non-modal window and keeps at most one
 * registered window per equalizer. A node is first resolved to its equalizer; an open dialog for
 * that equalizer is reused, otherwise a new one is built and registered. The dialog then listens
 * to the node, the document root and the equalizer, and its title follows their changes. When any
 * of them goes, the panel lets go of the equalizer first, then listening stops, and the window
 * closes and deletes itself.
 */
#include "assistant/AcousticViewDialog.h"

#include "assistant/AcousticView.h"
#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "core/SelectionManager.h"
#include "gui/PointerLists.h"
#include "gui/ThemedMessageBox.h"
#include "model/Equalizer.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

namespace {

// Non-owning: each dialog deletes itself on close and takes its pointer out of here.
std::vector<AcousticViewDialog*> openDialogs;

const char* const documentClosedSignal = "documentClosed()";

// A zone resolves to the equalizer that is its parent, so all zones of one equalizer lead to the
// same dialog. Null for any other node, a null one included.
ZoneEqualizer* zoneEqualizerOf(node::BaseNode* node)
{
    if (auto* zones = dynamic_cast<ZoneEqualizer*>(node))
        return zones;
    if (auto* zone = dynamic_cast<EqualizerZone*>(node))
        return dynamic_cast<ZoneEqualizer*>(zone->parent());
    return nullptr;
}

} // namespace

const std::vector<AcousticViewDialog*>& openProcessingDialogs()
{
    return openDialogs;
}

Equalizer* AcousticViewDialog::equalizerOf(node::BaseNode* node)
{
    if (auto* item = dynamic_cast<LineArrayItem*>(node))
        return item->speaker() ? item->speaker()->equalizer() : nullptr;
    if (auto* array = dynamic_cast<LineArray*>(node))
        return array->equalizer();
    if (auto* group = dynamic_cast<LineArrayGroup*>(node))
        return group->equalizer();
    return zoneEqualizerOf(node);
}

// The match is on the equalizer, not the node: asking for a second zone of an equalizer already
// open only changes that dialog's current node. The dialog is returned without being shown here,
// and null means the node has no equalizer.
AcousticViewDialog* openProcessingDialog(node::BaseNode* node, QWidget* parent)
{
    Equalizer* equalizer = AcousticViewDialog::equalizerOf(node);
    if (!equalizer)
        return nullptr;
    for (AcousticViewDialog* dialog : openDialogs)
        if (dialog->equalizer() == equalizer) {
            dialog->setCurrentNode(node);
            return dialog;
        }
    auto* dialog = new AcousticViewDialog(node, parent);
    dialog->setModal(false);
    openDialogs.push_back(dialog);
    return dialog;
}

AcousticViewDialog::AcousticViewDialog(node::BaseNode* node, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , node_(node)
    , currentNode_(node)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    applyThemedTitleBar(this);
    // A failed cast leaves its pointer null, so just one of the item, array, group and zone
    // equalizer pointers ends up set. updateTitle relies on that to choose its wording.
    if (auto* item = dynamic_cast<LineArrayItem*>(node); item && item->speaker()) {
        item_ = item;
        equalizer_ = item->speaker()->equalizer();
    } else if ((array_ = dynamic_cast<LineArray*>(node))) {
        equalizer_ = array_->equalizer();
    } else if ((group_ = dynamic_cast<LineArrayGroup*>(node))) {
        equalizer_ = group_->equalizer();
    } else if ((zoneEqualizer_ = zoneEqualizerOf(node))) {
        equalizer_ = zoneEqualizer_;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    if (!equalizer_) {
        close();
        return;
    }
    // The root hears the removal of anything in the document, the array or group
    // that holds the node included; the equalizer's own removal reaches only its
    // listeners when its array is already going.
    root_ = node->getRoot();
    // When the node is itself the root, the next line already registers there; stopListening makes
    // the same distinction.
    if (root_ != node)
        root_->addListener(this);
    node->addListener(this);
    panel_ = new AcousticView(equalizer_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    connect(panel_, &AcousticView::selectedFilterChanged, this, &AcousticViewDialog::selectedFilterChanged);
    updateTitle();
    equalizer_->addListener(this);
    // Covers an equalizer destroyed while the dialog still uses it. QObject emits this signal from
    // its own destructor, when the derived parts are already gone, hence the false.
    connect(equalizer_, &QObject::destroyed, this, [this] { closeForGoneNode(false); });

    // A dialog inside a curve view closes with the document all the same: its
    // window is then the one that announces it.
    QWidget* announcer = parent;
    if (qobject_cast<EqualizerView*>(parent))
        announcer = parent->window();
    // The announcer is known only as a QWidget, so the signal is looked up by name at run time; a
    // window without it is simply not connected.
    if (announcer && announcer->metaObject()->indexOfSignal(documentClosedSignal) >= 0)
        connect(announcer, SIGNAL(documentClosed()), this, SLOT(close()));
}

AcousticViewDialog::~AcousticViewDialog()
{
    stopListening();
    openDialogs.erase(std::remove(openDialogs.begin(), openDialogs.end(), this), openDialogs.end());
}

// Clears every pointer as it goes, so a second call, such as the destructor's after
// closeForGoneNode, does nothing.
void AcousticViewDialog::stopListening()
{
    if (root_ && root_ != node_)
        root_->removeListener(this);
    if (node_)
        node_->removeListener(this);
    if (equalizer_) {
        equalizer_->removeListener(this);
        // Also drops the destroyed connection, so the equalizer's later deletion does not come
        // back here.
        disconnect(equalizer_, nullptr, this, nullptr);
    }
    root_ = nullptr;
    node_ = nullptr;
    currentNode_ = nullptr;
    item_ = nullptr;
    array_ = nullptr;
    group_ = nullptr;
    zoneEqualizer_ = nullptr;
    equalizer_ = nullptr;
}

void AcousticViewDialog::closeForGoneNode(bool equalizerAlive)
{
    // stopListening nulls node_, so this makes repeated notices of one removal harmless.
    if (!node_)
        return;
    if (panel_) {
        if (equalizerAlive)
            panel_->releaseEqualizer();
        else
            panel_->forgetEqualizer();
    }
    if (!equalizerAlive) {
        // Its listener list is gone with it.
        equalizer_ = nullptr;
    }
    stopListening();
    // Deletion on close is deferred to the event loop, so the entry is removed now rather than
    // left to the destructor.
    openDialogs.erase(std::remove(openDialogs.begin(), openDialogs.end(), this), openDialogs.end());
    close();
}

void AcousticViewDialog::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!node_ || !notice.source)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed) {
        node::BaseNode* source = notice.source;
        // Removing an ancestor takes the node along. currentNode_ counts too: removing the zone of
        // the band last selected closes the dialog, even if it was opened for another zone.
        const bool gone = source == node_ || source == currentNode_ || source == equalizer_
                       || source->isAncestorOf(node_) || source->isAncestorOf(equalizer_)
                       || (currentNode_ && source->isAncestorOf(currentNode_));
        if (gone)
            closeForGoneNode(true);
        return;
    }
    // Ancestors matter because titles carry the array's name: renaming the array retitles an
    // item's dialog.
    if (notice.kind == node::BaseNode::Notice::Changed
        && (notice.source == node_ || notice.source == equalizer_ || notice.source->isAncestorOf(node_)))
        updateTitle();
}

void AcousticViewDialog::updateTitle()
{
    if (group_) {
        setWindowTitle(tr("Equalizer - ") + QString::fromStdString(group_->name()));
    } else if (array_) {
        setWindowTitle(tr("Equalizer - ") + QString::fromStdString(array_->name()));
    } else if (item_) {
        LineArray* array = findParentLineArray(item_);
        const QString arrayName = array ? QString::fromStdString(array->name()) : QString();
        // Positions are shown from 1: the item at index 2 of array "Left" reads "Equalizer - Left
        // - Item 3", followed by its product name in brackets. Without an array the name is empty
        // and the position 0.
        const int position = array ? indexOfPointer(array->items(), item_) + 1 : 0;
        setWindowTitle(tr("Equalizer - %1 - Item %2 [%3]")
                           .arg(arrayName)
                           .arg(position)
                           .arg(item_->productDisplayName()));
    } else if (zoneEqualizer_) {
        if (LineArray* array = findParentLineArray(zoneEqualizer_))
            setWindowTitle(tr("Spatial Equalizer - ") + QString::fromStdString(array->name()));
    }
}

// Keeps currentNode_ on the zone of the band chosen in the panel, which is the node selected when
// the window is next activated.
void AcousticViewDialog::selectedFilterChanged(int index)
{
    if (!zoneEqualizer_)
        return;
    // A band no zone holds keeps the zone the dialog stood for.
    if (EqualizerZone* zone = zoneEqualizer_->zoneForBand(index))
        currentNode_ = zone;
}

void AcousticViewDialog::changeEvent(QEvent* event)
{
    // Bringing the window to the front selects its node in the document. Once node_ is cleared
    // there is nothing to select, so activation changes during closing are ignored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && node_)
        if (SelectionManager* selection = SelectionManager::instance())
            selection->select(currentNode_, false);
    QWidget::changeEvent(event);
}

} // namespace zok
