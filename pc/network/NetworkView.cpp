#include "network/NetworkView.h"

#include "core/ThemeColors.h"
#include "devices/dante/queue/ParameterQueue.h"
#include "network/NetworkLogWindow.h"
#include "network/ParameterManager.h"

#include <QPainter>

namespace zok {

NetworkView::NetworkView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("networkView"));
    // Hidden until the main window shows it; it lives as long as the main window.
    logWindow_ = new NetworkLogWindow(parent);
}

void NetworkView::setModel(Model* model)
{
    if (model == model_)
        return;
    model_ = model;
    // The old manager still hears its document while the new queue comes, and goes
    // once it is there.
    delete parameterQueue_;
    parameterQueue_ = model ? new ParameterQueue(this, model, statusBar_) : nullptr;
    delete parameterManager_;
    parameterManager_ = model ? new ParameterManager(this, model, notificationArea_) : nullptr;
    update();
}

void NetworkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(QStringLiteral("NetworkView")));
}

} // namespace zok
