/*
 * Assembles the network page from a form, with the tree of online devices on one side and the
 * graphics scene on the other, and connects both to the current document. The constructor builds
 * the parts in a fixed order, and setModel later passes a document on to the queue, the parameter
 * manager, the device list and the scene. Actions of the page are lent to a host widget only while
 * the page is visible. Settings and palette changes arrive through their own handlers and refresh
 * the stored inventory and the item colours.
 */
#include "network/NetworkView.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/queue/ParameterQueue.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/tarix/TarixDevDebugList.h"
#include "devices/tarix/TarixDevice.h"
#include "gui/ApplicationActions.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemeColors.h"
#include "network/DeviceListModel.h"
#include "network/DeviceRow.h"
#include "network/IdentifyManager.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkDeviceItem.h"
#include "network/NetworkInput.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/OnlineDevicesListManager.h"
#include "network/ParameterManager.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsView>
#include <QLayout>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace zok {

namespace {

// The tree's share of the splitter on the first show; the scene takes the rest.
constexpr int networkViewTreeWidth = 240;
// Text below this value is dark text on a light window.
constexpr int networkViewDarkText = 128;
// A percentage for QColor::darker, where 150 divides the brightness by 1.5.
constexpr int networkViewInputDarker = 150;

} // namespace

const char* const NetworkView::formPath = ":/sonoplexisUiFiles/networkView/networkView.ui";

// Runs its registrations once, however many views are made, because they initialise a static.
// Types are entered with and without the namespace, since Qt looks up queued arguments by the name
// as it is spelled in the signature.
void registerNetworkViewMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<QItemSelection>("QItemSelection");
        qRegisterMetaType<VospaConnection::State>("VospaConnection::State");
        qRegisterMetaType<VospaConnection::State>("zok::VospaConnection::State");
        qRegisterMetaType<TarixDevice*>("TarixDevice*");
        qRegisterMetaType<TarixDevice*>("zok::TarixDevice*");
        qRegisterMetaType<QuembraDevice*>("QuembraDevice*");
        qRegisterMetaType<QuembraDevice*>("zok::QuembraDevice*");
        qRegisterMetaType<TarixDevDebugList*>("TarixDevDebugList*");
        qRegisterMetaType<TarixDevDebugList*>("zok::TarixDevDebugList*");
        qRegisterMetaType<AudioChannelInfo>("AudioChannelInfo");
        qRegisterMetaType<AudioChannelInfo>("zok::AudioChannelInfo");
        return true;
    }();
    (void)registered;
}

NetworkView::NetworkView(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    registerNetworkViewMetaTypes();
    form_ = loadForm(QLatin1String(formPath), this);
    // The form must contain both treeView and graphicsView, as the results are used without a
    // test. The tree is swapped before anything is configured on it, and graphicsView_ has to be
    // set before initColors paints its background.
    replaceTree(form_->findChild<QTreeView*>(QStringLiteral("treeView")));
    graphicsView_ = form_->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
    initColors();
    // Hidden until the main window shows it; it lives as long as the main window.
    logWindow_ = new NetworkLogWindow(parent);
    logWindow_->setObjectName(QStringLiteral("NetworkLogWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);

    treeView_->setDragEnabled(true);
    treeView_->setDragDropMode(QAbstractItemView::DragOnly);
    treeView_->setHeaderHidden(true);
    graphicsView_->setEnabled(true);
    graphicsView_->setAcceptDrops(true);
    graphicsView_->setFrameShape(QFrame::NoFrame);
    graphicsView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The sizes 240 and 720 act as a ratio of one to three, which the splitter applies to the
    // width it really has.
    if (auto* splitter = form_->findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({networkViewTreeWidth, networkViewTreeWidth * 3});

    scene_ = new NetworkScene(this);
    connect(scene_, &NetworkScene::itemMoving, this, &NetworkView::itemMoving);
    scene_->setNotificationArea(notificationArea_);
    graphicsView_->setScene(scene_);

    // Must exist before setupDeviceTree, which connects an action to it.
    identifyManager_ = new IdentifyManager(this);
    WorkspaceSettings::instance()->addChangeListener(this);
    // An invisible action that marks a place in the host's list. The page's actions are inserted
    // before it, so they return to the same spot each time the page is shown.
    anchor_ = new QAction(this);
    anchor_->setObjectName(QStringLiteral("networkViewActionAnchor"));
    anchor_->setVisible(false);
    setupDeviceTree();
}

// Takes the tree apart from the users down to the data: first the list manager, which works on an
// item of the model, then the view's link to the model, then the model itself.
NetworkView::~NetworkView()
{
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    // The rows follow devices and the document; they go before either.
    delete devicesList_;
    devicesList_ = nullptr;
    treeView_->setModel(nullptr);
    delete deviceListModel_;
    deviceListModel_ = nullptr;
}

// Puts a SelTreeView where the form has a plain tree. Name, size policy and indentation are copied
// first, because the form's tree is deleted at the end.
void NetworkView::replaceTree(QTreeView* formTree)
{
    treeView_ = new SelTreeView(this);
    treeView_->setObjectName(formTree->objectName());
    treeView_->setSizePolicy(formTree->sizePolicy());
    treeView_->setIndentation(formTree->indentation());
    // Walks up the parents until a splitter or a layout that holds the tree is found, and swaps
    // the widget there so that the new tree takes over the same slot.
    for (QWidget* up = formTree->parentWidget(); up; up = up->parentWidget()) {
        if (auto* splitter = qobject_cast<QSplitter*>(up)) {
            splitter->replaceWidget(splitter->indexOf(formTree), treeView_);
            break;
        }
        if (QLayout* layout = up->layout(); layout && layout->indexOf(formTree) >= 0) {
            layout->replaceWidget(formTree, treeView_);
            break;
        }
    }
    delete formTree;
    treeView_->show();
}

// Fills the model before it is given to the tree and creates the list manager last, when the item
// it works under is in place.
void NetworkView::setupDeviceTree()
{
    // Added to the page itself, so that they are part of actions(), which is what the show and
    // hide handlers lend to the host. Actions that are not found are left out.
    for (const char* name : {"actionAutoIdentify", "actionUploadArrayParameters"}) {
        if (QAction* action = findApplicationAction(QLatin1String(name)))
            addAction(action);
    }
    if (QAction* autoIdentify = findApplicationAction(QStringLiteral("actionAutoIdentify"))) {
        autoIdentify->setToolTip(tr("Automatically identify selected node(s)"));
        connect(autoIdentify, &QAction::toggled, identifyManager_, &IdentifyManager::settingsChanged);
    }
    deviceListModel_ = new DeviceListModel(this);
    onlineDevicesItem_ = new NaturalSortStandardItem(tr("Online Devices"));
    QFont bold = onlineDevicesItem_->font();
    bold.setWeight(DeviceRow::boldWeight);
    onlineDevicesItem_->setFont(bold);
    onlineDevicesItem_->setDragEnabled(false);
    onlineDevicesItem_->setEditable(false);
    // The model owns the item from here on, so it is not deleted separately.
    deviceListModel_->invisibleRootItem()->appendRow(onlineDevicesItem_);
    loadInventory();
    treeView_->setModel(deviceListModel_);
    treeView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(treeView_, &QWidget::customContextMenuRequested, this, &NetworkView::treeViewContextMenuRequest);
    // The selection model is created by setModel on the tree, so this connection cannot be made
    // any earlier.
    connect(treeView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &NetworkView::selectionChanged);
    connect(treeView_, &QAbstractItemView::doubleClicked, this, &NetworkView::treeViewDoubleClicked);
    treeView_->expand(onlineDevicesItem_->index());
    devicesList_ = new OnlineDevicesListManager(this, model_, onlineDevicesItem_);
}

void NetworkView::setNotificationArea(SonoplexisNotificationArea* area)
{
    // Kept as well as passed on, because setModel hands it to the next parameter manager. A
    // manager that already exists keeps the area it was made with.
    notificationArea_ = area;
    scene_->setNotificationArea(area);
}

// Setting the same model again changes nothing. Null removes the queue and the manager and leaves
// the tree and the scene without a document.
void NetworkView::setModel(Model* model)
{
    if (model == model_)
        return;
    // The old manager still hears its document while the new queue comes, and goes
    // once it is there.
    delete parameterQueue_;
    parameterQueue_ = model ? new ParameterQueue(this, model, statusBar_) : nullptr;
    delete parameterManager_;
    parameterManager_ = model ? new ParameterManager(this, model, notificationArea_) : nullptr;
    model_ = model;
    devicesList_->setModel(model);
    // A null rectangle makes the scene follow the extent of its items again, instead of keeping a
    // fixed one from before.
    scene_->setSceneRect(QRectF());
    scene_->setModel(model);
}

// Moves the actions from the old host to the new one; null only detaches them. The old host must
// lose the anchor too, or it would keep a stray action.
void NetworkView::setActionHost(QWidget* host)
{
    if (actionHost_) {
        for (QAction* action : actions())
            actionHost_->removeAction(action);
        actionHost_->removeAction(anchor_);
    }
    actionHost_ = host;
    if (!actionHost_)
        return;
    actionHost_->addAction(anchor_);
    // A hidden page adds only the anchor, as showEvent inserts the rest. Inserting an action that
    // is already there moves it, so doing both makes no duplicates.
    if (isVisible())
        actionHost_->insertActions(anchor_, actions());
}

void NetworkView::showEvent(QShowEvent* event)
{
    if (actionHost_)
        actionHost_->insertActions(anchor_, actions());
    QWidget::showEvent(event);
}

void NetworkView::hideEvent(QHideEvent* event)
{
    if (actionHost_) {
        // Only the host's list is changed. The actions stay in the page's own list, from which
        // showEvent brings them back.
        for (QAction* action : actions())
            actionHost_->removeAction(action);
    }
    QWidget::hideEvent(event);
}

void NetworkView::settingsChanged(juce::ChangeBroadcaster* source)
{
    // Notices from other broadcasters are ignored.
    if (source == WorkspaceSettings::existingInstance())
        loadInventory();
}

// Called at setup and after each settings change. The scene's drop check reads the same inventory
// key itself and does not use this copy.
void NetworkView::loadInventory()
{
    const QStringList stored = WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
    if (stored != inventory_)
        inventory_ = stored;
}

// Needs graphicsView_. The background is set only once a theme is applied, and the Dante row
// colours only for a dark one.
void NetworkView::initColors()
{
    const QPalette colours = palette();
    if (theme::themeApplied)
        graphicsView_->setBackgroundBrush(themeColor(QStringLiteral("NetworkView")));
    if (theme::isDark)
        NetworkDanteDeviceItem::setRowColours(DanteRowColours::forTheme(true, colours));
    applyNetworkMeterPalette(colours);
    networkItemColours(colours);
    NetworkProcessor::setColours(colours);

    NetworkInput::Colours& input = NetworkInput::colours();
    input.selection = colours.color(QPalette::Highlight);
    input.text = colours.color(QPalette::WindowText);
    // Reads the text colour set just above. Black text has value 0, below 128, and gives plain
    // dark cyan; white text has 255 and gives a darker shade, with brightness down from 128 to
    // about 85.
    input.fill = input.text.value() < networkViewDarkText ? QColor(Qt::darkCyan)
                                                          : QColor(Qt::darkCyan).darker(networkViewInputDarker);
    // Derived from the fill, so it has to come after it and is darker than the fill in both cases.
    input.themedPen = input.fill.darker(networkViewInputDarker);
}

void NetworkView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The colours are renewed before the repaint is requested, so the items are drawn with the
        // new palette.
        networkItemColours(palette());
        scene_->update();
    }
    QWidget::changeEvent(event);
}

} // namespace zok
