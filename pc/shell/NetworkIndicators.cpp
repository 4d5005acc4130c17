#include "shell/NetworkIndicators.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int indicatorWidth = 30;

} // namespace

NetworkHealthStatus::NetworkHealthStatus(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(indicatorWidth);
    updateHealth();
}

void NetworkHealthStatus::updateHealth()
{
    state_.updateHealth();
    setVisible(state_.isShown());
    update();
}

void NetworkHealthStatus::paintEvent(QPaintEvent*)
{
    const QColor green(112, 173, 71);
    const QColor amber(255, 192, 0);
    const QColor red(192, 0, 0);
    const float value = state_.healthValue;
    const QColor colour = value >= 1.0f ? green : (value < 0.8912f ? red : amber);
    const qreal side = 0.66 * height();
    const QRectF square((width() - side) * 0.5 + 0.5, (height() - side) * 0.5 + 0.5, side, side);
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, QColor((colour.red() + 255) / 2, (colour.green() + 255) / 2, (colour.blue() + 255) / 2));
    gradient.setColorAt(1, colour);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(gradient);
    painter.drawRect(square);
}

NetworkSyncStatus::NetworkSyncStatus(QWidget* parent) : QLabel(parent)
{
    hide();
    setFixedWidth(indicatorWidth);
}

NetworkSyncStatus::~NetworkSyncStatus()
{
    if (notificationArea_)
        notificationArea_->removeListener(this);
}

void NetworkSyncStatus::setNotificationArea(SonoplexisNotificationArea* area)
{
    if (notificationArea_)
        notificationArea_->removeListener(this);
    notificationArea_ = area;
    if (notificationArea_)
        notificationArea_->addListener(this);
}
