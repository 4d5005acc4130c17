#include "network/NetworkView.h"

#include "core/ThemeColors.h"
#include "network/NetworkLogWindow.h"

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
    model_ = model;
    update();
}

void NetworkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(QStringLiteral("NetworkView")));
}

} // namespace zok
