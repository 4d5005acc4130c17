#include "panels/haverstrand/HvMainStatusWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "gui/Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace zok::processor_ui {

namespace {

const char* const hvStatusClipWord = "CLIP";
const char* const hvStatusFaultWord = "FAULT";
const char* const hvStatusNoValue = "---";
constexpr int hvStatusFillerSize = 4;

QPixmap hvStatusImage(const QString& path, int width, int height)
{
    return QPixmap(path).scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The item at the parameter's stored position; null without an enumeration or when
// the position is no item's.
const HvPDFEnumValue* hvStatusItem(const HvParameter* parameter)
{
    return parameter ? parameter->enumItem() : nullptr;
}

} // namespace

HvPowButt::HvPowButt()
{
    setCheckable(false);
    pixmap = hvStatusImage(theme::imagePath(QStringLiteral("power-off")), imageSize, imageSize);
}

void HvPowButt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (state > NoDisc) {
        if (state == RedDisc)
            painter.setBrush(Qt::red);
        else if (state == GreenDisc)
            painter.setBrush(Qt::green);
        else if (state == YellowDisc)
            painter.setBrush(Qt::yellow);
        painter.drawEllipse(0, 0, width(), height());
    }
    painter.drawPixmap(rect(), pixmap);
}

HvStatusWidget::HvStatusWidget(HaverstrandProcessor* hvProcessor, const QString& iconName, const QString& title,
                               const QString& key, QWidget* parent)
    : BoxyWidget(parent), processor(hvProcessor)
{
    value = new QLabel;
    QFont valueFont = value->font();
    valueFont.setPointSize(valuePointSize);
    value->setFont(valueFont);
    auto* titleLabel = new QLabel(title);
    QFont titleFont = valueFont;
    titleFont.setWeight(titleWeight);
    titleLabel->setFont(titleFont);

    const QFontMetrics metrics(valueFont);
    const int textWidth = metrics.horizontalAdvance(QLatin1String(sizingText));
    const int lineHeight = metrics.height();
    const int side = int(lineHeight * iconHeightFactor);
    auto* iconLabel = new QLabel;
    if (!iconName.isEmpty())
        iconLabel->setPixmap(hvStatusImage(theme::imagePath(iconName), side, side));
    iconLabel->setMaximumSize(side, side);
    icon = iconLabel;

    auto* layout = new QHBoxLayout;
    layout->setAlignment(Qt::AlignLeft);
    layout->addWidget(icon);
    layout->addWidget(titleLabel);
    layout->addWidget(value, 1);
    setLayout(layout);
    setMinimumSize(side + 2 * layout->spacing() + textWidth, lineHeight);

    HaverstrandDataMap* map = dataMap();
    handle.reset(map ? map->getParameter(key) : nullptr, this);
    if (HvParameter* followed = handle.get())
        value->setText(followed->isString() ? followed->value().toString() : followed->valueText());
}

HaverstrandDataMap* HvStatusWidget::dataMap() const
{
    return processor ? processor->dataMap() : nullptr;
}

HvStatusPowerWidget::HvStatusPowerWidget(HaverstrandProcessor* processor, QWidget* parent)
    : HvStatusWidget(processor, QString(), tr("Power"), QStringLiteral("SYSTEM.STATUS.STATE"), parent)
{
    powerButton = new HvPowButt;
    connect(powerButton, &QToolButton::clicked, this, &HvStatusPowerWidget::onPowButtClicked);
    if (auto* row = qobject_cast<QHBoxLayout*>(layout())) {
        const QSize side = icon->maximumSize();
        delete row->replaceWidget(icon, powerButton, Qt::FindChildrenRecursively);
        powerButton->setFixedSize(side);
        delete icon;
        icon = powerButton;
    }
    if (const HvPDFEnumValue* item = hvStatusItem(handle.get()))
        powerButton->state = item->ordinal;
    powerButton->update();
}

void HvStatusPowerWidget::valueChanged(int, const QVariant&)
{
    // The stored position, read again: the notice carries the item's word.
    if (const HvPDFEnumValue* item = hvStatusItem(handle.get())) {
        value->setText(item->label);
        if (powerButton) {
            powerButton->state = item->ordinal;
            powerButton->update();
        }
    } else {
        value->setText(QLatin1String(hvStatusNoValue));
    }
}

void HvStatusPowerWidget::onPowButtClicked()
{
    HaverstrandDataMap* map = dataMap();
    if (!powerButton || !map)
        return;
    const HvPDFEnumValue* item = hvStatusItem(handle.get());
    if (!item)
        return;
    // The disc changes when the amplifier reports its new state, not here.
    if (item->ordinal == offPosition) {
        if (map->hasDevice())
            map->sendText(QStringLiteral("POWER_ON"));
    } else if (item->ordinal == onPosition) {
        map->setPower(false);
    }
}

HvStatusSignalWidget::HvStatusSignalWidget(HaverstrandProcessor* processor, const QString& iconName,
                                           const QString& title, const QString& key, QWidget* parent)
    : HvStatusWidget(processor, iconName, title, key, parent)
{
    auto* row = qobject_cast<QHBoxLayout*>(layout());
    if (!row)
        return;
    const QSize side = icon ? icon->maximumSize() : QSize();
    if (side == QSize(0, 0))
        return;
    warningLabel = new QLabel;
    if (!iconName.isEmpty())
        warningLabel->setPixmap(hvStatusImage(QLatin1String(warningImage), side.height(), side.height()));
    warningLabel->setMaximumSize(side);
    warningLabel->hide();
    row->addWidget(warningLabel);
}

void HvStatusSignalWidget::valueChanged(int, const QVariant& notified)
{
    const HvPDFEnumValue* item = hvStatusItem(handle.get());
    if (!item)
        return;
    value->setText(notified.isValid() ? item->label : tr("Off"));
    const bool clip = item->text == QLatin1String(hvStatusClipWord);
    const bool fault = !clip && item->text == QLatin1String(hvStatusFaultWord);
    if (warningLabel)
        warningLabel->setVisible(clip || fault);
    if (clip)
        setBoxColor(clipColour());
    else if (fault)
        setBoxColor(faultColour());
    else
        takePaletteColor();
}

HvStatusSignalInWidget::HvStatusSignalInWidget(HaverstrandProcessor* processor, const QString& iconName,
                                               const QString& title, const QString& key, QWidget* parent)
    : HvStatusSignalWidget(processor, iconName, title, key, parent)
{
}

HvStatusSignalOutWidget::HvStatusSignalOutWidget(HaverstrandProcessor* processor, const QString& iconName,
                                                 const QString& title, const QString& key, QWidget* parent)
    : HvStatusSignalWidget(processor, iconName, title, key, parent)
{
}

namespace {

QString hvStatusNetText(const QVariant& notified)
{
    return notified.isValid() ? notified.toString() : QLatin1String(hvStatusNoValue);
}

} // namespace

HvStatusSignalNetLANWidget::HvStatusSignalNetLANWidget(HaverstrandProcessor* processor, const QString& iconName,
                                                       const QString& title, const QString& key, QWidget* parent)
    : HvStatusWidget(processor, iconName, title, key, parent)
{
}

void HvStatusSignalNetLANWidget::valueChanged(int, const QVariant& notified)
{
    value->setText(hvStatusNetText(notified));
}

HvStatusSignalNetWIFIWidget::HvStatusSignalNetWIFIWidget(HaverstrandProcessor* processor, const QString& iconName,
                                                         const QString& title, const QString& key, QWidget* parent)
    : HvStatusWidget(processor, iconName, title, key, parent)
{
}

void HvStatusSignalNetWIFIWidget::valueChanged(int, const QVariant& notified)
{
    value->setText(hvStatusNetText(notified));
}

HvMainStatusWidget::HvMainStatusWidget(HaverstrandProcessor* processor, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(), parent, false)
{
    setObjectName(QStringLiteral("hvMainStatus"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    powerIndicator = new HvStatusPowerWidget(processor, this);
    inputIndicator = new HvStatusSignalInWidget(processor, QStringLiteral("input-box-arrow"), tr("Input"),
                                                QStringLiteral("SYSTEM.STATUS.SIGNAL_IN"), this);
    outputIndicator = new HvStatusSignalOutWidget(processor, QStringLiteral("output-box-arrow"), tr("Output"),
                                                  QStringLiteral("SYSTEM.STATUS.SIGNAL_OUT"), this);
    lanIndicator = new HvStatusSignalNetLANWidget(processor, QStringLiteral("network-LAN"), tr("LAN"),
                                                  QStringLiteral("SYSTEM.STATUS.LAN"), this);
    wifiIndicator = new HvStatusSignalNetWIFIWidget(processor, QStringLiteral("network-WIFI"), tr("WIFI"),
                                                    QStringLiteral("SYSTEM.STATUS.WIFI"), this);
    for (QWidget* indicator : std::initializer_list<QWidget*>{powerIndicator, inputIndicator, outputIndicator,
                                                             lanIndicator, wifiIndicator})
        row->addWidget(indicator);
    row->addItem(new QSpacerItem(hvStatusFillerSize, hvStatusFillerSize, QSizePolicy::Expanding, QSizePolicy::Preferred));
    setLayout(row);
}

} // namespace zok::processor_ui
