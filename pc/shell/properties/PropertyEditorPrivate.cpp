/*
 * Builds the widgets of the property dock and keeps the state that a rebuild and a refresh share:
 * the chosen nodes, the view model that shows them and the link from edited rows back to the
 * editor. Selection and settings changes end in a rebuild, while document notices and edits mostly
 * end in a refresh. The view model is deleted at once during a rebuild, but only later when a node
 * is removed.
 */
#include "shell/properties/PropertyEditorPrivate.h"

#include "assistant/AcousticViewDialog.h"
#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "gui/PointerLists.h"
#include "gui/Theme.h"
#include "model/AbstractLineArray.h"
#include "model/Equalizer.h"
#include "model/EqualizerZone.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"
#include "propertybrowser/QtVariantEditorFactory.h"
#include "propertybrowser/QtVariantPropertyManager.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/QtCustomTreePropertyBrowser.h"

#include <QDockWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

using zok::node::BaseNode;

namespace {

// The item's speaker is processed on its own by its product.
bool hasElementProcessing(const zok::LineArrayItem& item)
{
    // A missing definition or missing acoustic data counts as no processing of its own.
    const zok::ZokDefinitionFile* definition = zok::LineArrayItem::definitionOfParent(item.speaker());
    return definition && definition->acousticData && definition->acousticData->element_processing;
}

} // namespace

PropertyEditor::PrivateImpl::PrivateImpl(PropertyEditor& owner)
    : QObject(&owner)
    , owner(owner)
{
    // Without a host no widgets are made and the settings are not listened to; browser and
    // curveView then stay null, which the rebuild and refresh code tests for.
    QWidget* host = owner.host();
    if (!host)
        return;
    auto* container = new QWidget(host);
    auto* layout = new QVBoxLayout(container);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    curveView = new zok::EqualizerView(&scene, true, container);
    curveView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    curveView->setFixedHeight(curveViewHeight);
    // Clicks land on the view's viewport.
    curveView->viewport()->installEventFilter(this);
    // Hidden until updateCurveView finds an equalizer for the selection.
    curveView->hide();

    browser = new QtCustomTreePropertyBrowser(container);
    editableManager = new QtVariantPropertyManager(browser);
    if (theme::isDark)
        editableManager->setCheckableIcons(theme::checkboxImagePath(QStringLiteral("check-unchecked-c208")),
                                           theme::checkboxImagePath(QStringLiteral("check-partial-c208")),
                                           theme::checkboxImagePath(QStringLiteral("check-checked-c208")));
    editorFactory = new QtVariantEditorFactory(browser);
    // Only the editable manager gets an editor factory, so the rows of the read-only manager open
    // no editor.
    browser->setFactoryForManager(editableManager, editorFactory);
    readOnlyManager = new QtVariantPropertyManager(browser);
    layout->addWidget(curveView);
    layout->addWidget(browser);
    if (auto* dock = qobject_cast<QDockWidget*>(host))
        dock->setWidget(container);
    WorkspaceSettings::instance()->addChangeListener(this);
    connectEdits();
}

PropertyEditor::PrivateImpl::~PrivateImpl()
{
    // The settings may be gone before the editor, so only an existing instance is asked for.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    delete viewModel;
}

void PropertyEditor::PrivateImpl::connectEdits()
{
    // The unique connection makes a repeated call harmless; a second link would write each edit
    // twice.
    connect(editableManager, &QtVariantPropertyManager::valueChanged, &owner,
            &PropertyEditor::updateModelValueFromView, Qt::UniqueConnection);
}

void PropertyEditor::PrivateImpl::disconnectEdits()
{
    // Filling rows makes the manager emit valueChanged just as an edit does, so the link is cut
    // meanwhile and the values are not written back to the document.
    disconnect(editableManager, &QtVariantPropertyManager::valueChanged, &owner,
               &PropertyEditor::updateModelValueFromView);
}

void PropertyEditor::PrivateImpl::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == WorkspaceSettings::existingInstance())
        triggerAsyncUpdate(RebuildRequest, 0);
}

void PropertyEditor::PrivateImpl::handleAsyncUpdate()
{
    rebuild();
}

// The id needs no test, since RefreshRequest is the only request made besides the rebuild.
void PropertyEditor::PrivateImpl::handleAsyncUpdate(int)
{
    refreshValues();
}

bool PropertyEditor::PrivateImpl::eventFilter(QObject* watched, QEvent* event)
{
    // Comparing buttons() for equality asks for the left button alone: a left press while the
    // right button is held opens nothing. With several nodes selected, the dialog is asked for the
    // first.
    if (curveView && watched == curveView->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton && !selection.empty()) {
        if (zok::AcousticViewDialog* dialog =
                zok::openProcessingDialog(dynamic_cast<zok::ModelNode*>(selection.front()), curveView)) {
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
        }
    }
    // The press goes on to the view whether or not a dialog was opened.
    return false;
}

// Keeps the selection only if its nodes share one exact class, as typeid does not treat a derived
// class as its base. Three nodes of one class are all kept; two of one class and one of another
// leave nothing selected, and so no rows.
void PropertyEditor::PrivateImpl::chooseSelection()
{
    selection.clear();
    zok::SelectionManager* manager = zok::SelectionManager::instance();
    const std::vector<BaseNode*> chosen = manager ? manager->selection() : std::vector<BaseNode*>();
    if (chosen.empty())
        return;
    const std::type_info& kind = typeid(*chosen.front());
    if (std::all_of(chosen.begin(), chosen.end(), [&kind](const BaseNode* node) { return typeid(*node) == kind; }))
        selection = chosen;
}

// Removing a parent of two shown nodes takes out both, and the remaining nodes keep their order.
// One hit is enough to discard the view model, even if other nodes stay, because it may still
// point to a removed one.
bool PropertyEditor::PrivateImpl::dropShownNodes(BaseNode* removed)
{
    const auto gone = std::remove_if(selection.begin(), selection.end(),
                                     [removed](const BaseNode* node) { return node->hasAncestor(removed); });
    if (gone == selection.end())
        return false;
    selection.erase(gone, selection.end());
    if (viewModel) {
        // The notice may come from within the view model's own write, so the object
        // goes once that is over; it is no longer the editor's from now on.
        viewModel->setParent(nullptr);
        viewModel->deleteLater();
        viewModel = nullptr;
    }
    return true;
}

// Looks the opposite way from dropShownNodes: here the given node is sought below the shown ones,
// so a change in a child of a shown node counts too.
bool PropertyEditor::PrivateImpl::shows(const BaseNode* node) const
{
    return node && std::any_of(selection.begin(), selection.end(),
                               [node](const BaseNode* shown) { return node->hasAncestor(shown); });
}

// Deletes at once, which suits rebuild because that runs from the asynchronous update and not from
// within a write of the view model.
void PropertyEditor::PrivateImpl::dropViewModel()
{
    delete viewModel;
    viewModel = nullptr;
}

// Picks the equalizer data by the node's class, where the first matching branch wins. With no
// match, or with any number of nodes other than one, the data stays null and the view is hidden,
// so it is not left with the data of an earlier selection.
void PropertyEditor::PrivateImpl::updateCurveView()
{
    if (!curveView)
        return;
    zok::EQData* data = nullptr;
    bool shown = false;
    bool allBands = false;
    int selectedBand = -1;
    if (selection.size() == 1) {
        BaseNode* node = selection.front();
        if (auto* item = dynamic_cast<zok::LineArrayItem*>(node); item && item->speaker() && hasElementProcessing(*item)) {
            data = item->speaker()->equalizer();
            shown = true;
        } else if (auto* array = dynamic_cast<zok::AbstractLineArray*>(node); array && array->isControlUnit()) {
            data = array->equalizer();
            shown = true;
        } else if (auto* zones = dynamic_cast<zok::ZoneEqualizer*>(node)) {
            data = zones;
            allBands = true;
            shown = true;
        } else if (auto* zone = dynamic_cast<zok::EqualizerZone*>(node)) {
            // A zone is drawn with the data of the equalizer that owns it, and its place in
            // zones() becomes the selected filter: the third zone gives 2. An index of -1 selects
            // nothing.
            auto* zoneOwner = dynamic_cast<zok::ZoneEqualizer*>(zone->parent());
            data = zoneOwner;
            selectedBand = zoneOwner ? indexOfPointer(zoneOwner->zones(), zone) : -1;
            shown = true;
        }
    }
    curveView->setEQData(data);
    if (allBands)
        curveView->showAllPEQs();
    if (selectedBand >= 0)
        curveView->setSelectedFilter(selectedBand);
    curveView->setVisible(shown);
}
