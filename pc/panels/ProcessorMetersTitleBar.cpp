/*
 * Lays out the strip above a processor's meters and paints its power switch. The constructor
 * places a stretching spacer and the connection light, and addPowerButton() may later put the
 * switch in front of them. State reaches the switch through setPowerOn(), while a click is only
 * passed on as powerOnClicked() and leaves the shown state as it was.
 */
#include "panels/ProcessorMetersTitleBar.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/Processor.h"
#include "gui/Theme.h"
#include "panels/ProcessorStatusItem.h"

#include <QBoxLayout>
#include <QPainter>

namespace zok {

namespace {

const QColor powerOnDisc(145, 210, 145, 255);
const QColor powerOffDisc(210, 145, 145, 255);
constexpr double powerDiscInset = 2.0;
constexpr int titleBarMarginX = 6;
constexpr int titleBarMarginY = 2;
constexpr int titleLightSide = 14;

} // namespace

PowerButton::PowerButton(int parameter, QWidget* parent)
    : QToolButton(parent),
      pixmapOn(theme::imagePath(QStringLiteral("power-on"))),
      pixmapOff(theme::imagePath(QStringLiteral("power-off"))),
      paramId(parameter)
{
}

void PowerButton::setOn(bool state)
{
    on = state;
    update();
}

void PowerButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture shares the disc's rectangle: with dpiScale() giving 2.0, a 30 x 30 button has a
    // 26 x 26 area for both.
    const int inset = int(dpiScale(powerDiscInset));
    const QRect disc = rect().adjusted(inset, inset, -inset, -inset);
    if (isEnabled()) {
        const QColor colour = on ? powerOnDisc : powerOffDisc;
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawEllipse(disc);
    }
    painter.drawPixmap(disc, on ? pixmapOn : pixmapOff);
}

ProcessorMetersTitleBar::ProcessorMetersTitleBar(Processor* processor)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(dpiScaleRounded(titleBarMarginX), dpiScaleRounded(titleBarMarginY), dpiScaleRounded(titleBarMarginX),
                               dpiScaleRounded(titleBarMarginY));
    layout->setSpacing(0);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    // Without a processor the light gets no binding and stays dark grey.
    statusWidget = new ProcessorStatusWidget(processor ? processor->networkDevice() : nullptr);
    statusWidget->setObjectName(QStringLiteral("statusLight"));
    statusWidget->setMinimumSize(dpiScaleRounded(titleLightSide), dpiScaleRounded(titleLightSide));
    layout->addWidget(statusWidget);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
}

void ProcessorMetersTitleBar::addPowerButton(int paramId)
{
    if (powerButton)
        return;
    powerButton = new PowerButton(paramId, this);
    powerButton->setObjectName(QStringLiteral("powerButton"));
    powerButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    powerButton->setCheckable(false);
    powerButton->setEnabled(false);
    powerButton->setAutoFillBackground(false);
    // Index 0 is ahead of the spacer, which keeps the switch left and the light right. The cast
    // relies on the QHBoxLayout the constructor installs.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, powerButton);
    connect(powerButton, &QToolButton::clicked, this, &ProcessorMetersTitleBar::powerOnClicked);
}

void ProcessorMetersTitleBar::setPowerOn(bool on)
{
    // A state that comes before addPowerButton() is dropped, not kept for later.
    if (!powerButton || powerButton->isOn() == on)
        return;
    powerButton->setOn(on);
    // Stored first, so a slot that reads isOn() sees the new state.
    if (powerButton->isEnabled())
        emit powerButton->powerStateToggled(on);
}

void ProcessorMetersTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    // A 1 pixel outline covers one pixel more than the size given, so the full width would push
    // the right edge out of the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace zok
