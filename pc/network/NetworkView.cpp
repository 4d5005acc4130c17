#include "network/NetworkView.h"

#include "devices/dante/queue/ParameterQueue.h"
#include "gui/ThemeColors.h"
#include "network/IdentifyManager.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/ParameterManager.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsView>
#include <QVBoxLayout>

namespace zok {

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

    scene_ = new NetworkScene(this);
    graphicsView_ = new QGraphicsView(scene_, this);
    graphicsView_->setObjectName(QStringLiteral("networkGraphicsView"));
    graphicsView_->setBackgroundBrush(themeColor(QStringLiteral("NetworkView")));
    graphicsView_->setFrameShape(QFrame::NoFrame);
    graphicsView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(graphicsView_);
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
