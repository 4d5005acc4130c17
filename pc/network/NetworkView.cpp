#include "network/NetworkView.h"

#include "core/ThemeColors.h"

#include <QPainter>

namespace zok {

NetworkView::NetworkView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("networkView"));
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
