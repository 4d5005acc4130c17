#include "network/NetworkView.h"

#include "devices/dante/queue/ParameterQueue.h"
#include "gui/ThemeColors.h"
#include "gui/Theme.h"
#include "network/DeviceListModel.h"
#include "network/DeviceRow.h"
#include "network/IdentifyManager.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkDeviceItem.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/OnlineDevicesListManager.h"
#include "network/ParameterManager.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsView>
#include <QSplitter>
#include <QVBoxLayout>

namespace zok {

namespace {

constexpr int treeIndentation = 10;
constexpr int treeWidth = 240;

} // namespace

NetworkView::NetworkView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("networkView"));
    // Hidden until the main window shows it; it lives as long as the main window.
    logWindow_ = new NetworkLogWindow(parent);
    identifyManager_ = new IdentifyManager(this);
    if (QAction* autoIdentify = parent ? parent->findChild<QAction*>(QStringLiteral("actionAutoIdentify")) : nullptr) {
        autoIdentify->setToolTip(tr("Automatically identify selected node(s)"));
        connect(autoIdentify, &QAction::toggled, identifyManager_, &IdentifyManager::settingsChanged);
    }
    applyNetworkMeterPalette(palette());
    NetworkProcessor::setColours(palette());
    networkItemColours(palette());
    if (theme::isDark)
        NetworkDanteDeviceItem::setRowColours(DanteRowColours::forTheme(true, palette()));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    treeView_ = new SelTreeView(splitter_);
    treeView_->setObjectName(QStringLiteral("treeView"));
    treeView_->setIndentation(treeIndentation);
    treeView_->setDragEnabled(true);
    treeView_->setDragDropMode(QAbstractItemView::DragOnly);
    treeView_->setHeaderHidden(true);
    deviceListModel_ = new DeviceListModel(this);
    onlineDevicesItem_ = new NaturalSortStandardItem(tr("Online Devices"));
    QFont bold = onlineDevicesItem_->font();
    bold.setWeight(DeviceRow::boldWeight);
    onlineDevicesItem_->setFont(bold);
    onlineDevicesItem_->setDragEnabled(false);
    onlineDevicesItem_->setEditable(false);
    deviceListModel_->invisibleRootItem()->appendRow(onlineDevicesItem_);
    treeView_->setModel(deviceListModel_);
    treeView_->expand(onlineDevicesItem_->index());

    scene_ = new NetworkScene(this);
    graphicsView_ = new QGraphicsView(scene_, splitter_);
    graphicsView_->setObjectName(QStringLiteral("networkGraphicsView"));
    graphicsView_->setBackgroundBrush(themeColor(QStringLiteral("NetworkView")));
    graphicsView_->setFrameShape(QFrame::NoFrame);
    graphicsView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    graphicsView_->setAcceptDrops(true);
    splitter_->addWidget(treeView_);
    splitter_->addWidget(graphicsView_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({treeWidth, treeWidth * 3});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter_);
    devicesList_ = new OnlineDevicesListManager(this, model_, onlineDevicesItem_);
}

NetworkView::~NetworkView()
{
    // The rows follow devices and the document; they go before either.
    delete devicesList_;
    devicesList_ = nullptr;
    treeView_->setModel(nullptr);
    delete deviceListModel_;
    deviceListModel_ = nullptr;
}

void NetworkView::setNotificationArea(SonoplexisNotificationArea* area)
{
    notificationArea_ = area;
    scene_->setNotificationArea(area);
}

void NetworkView::setModel(Model* model)
{
    if (model != model_) {
        // The old manager still hears its document while the new queue comes, and
        // goes once it is there.
        delete parameterQueue_;
        parameterQueue_ = model ? new ParameterQueue(this, model, statusBar_) : nullptr;
        delete parameterManager_;
        parameterManager_ = model ? new ParameterManager(this, model, notificationArea_) : nullptr;
    }
    model_ = model;
    devicesList_->setModel(model);
    scene_->setSceneRect(QRectF());
    scene_->setModel(model);
}

void NetworkView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        networkItemColours(palette());
        scene_->update();
    }
    QWidget::changeEvent(event);
}

} // namespace zok
