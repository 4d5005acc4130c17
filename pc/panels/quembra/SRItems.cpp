/*
 * Draws the gain, mute and title items and keeps the first two in step with a parameter. SRParam
 * writes the channel into its key, listens to the parameter found there and hands its value to
 * showValue, where the item stores it and repaints on a visible change. SRTitle follows no
 * parameter: its owner sets the texts and then calls updateSubtitle.
 */
#include "panels/quembra/SRItems.h"

#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace zok::processor_ui {

namespace {

constexpr double srGainSizeFactor = 0.725;
constexpr double srLargeTitleHeightFactor = 1.6;
constexpr double srTitleInsetFactor = 0.05;
constexpr double srTitleStripeFactor = 0.8;
constexpr double srOutlineWidth = 2.0;
constexpr qreal srTitleRadius = 10.0;
// Tints of the title bar, applied to the window colour.
constexpr double srLargeTitleShade = 0.908333;
constexpr double srCompactTitleShade = 0.9314516;
constexpr double srHighlightShade = 0.933333;
constexpr double srStripeRed = 0.866666;
constexpr double srStripeOther = 0.2;

// Scales each colour part by itself, so unequal factors tint: 240, 240, 240 with 1.0, 0.933333,
// 0.933333 becomes 240, 223, 223, a light red.
QColor srScaled(const QColor& base, double red, double green, double blue)
{
    return QColor(int(base.red() * red), int(base.green() * green), int(base.blue() * blue));
}

} // namespace

SRParam::SRParam(const QString& key, int position)
    : key(key)
    , position(position)
{
}

SRParam::~SRParam()
{
    // Calls into the parameter if one is still bound, so the owner must call forget() first when
    // the parameter is already gone.
    unbind();
}

void SRParam::bind(QuembraDataMap* map, AudioChannelInfo channel)
{
    // Leaves the old parameter first; otherwise it would go on notifying this item after a change
    // of channel.
    unbind();
    // Overwrites one character in place, so the item can be bound again to another channel. Index
    // 2 writes '2'; a position outside the key leaves it unchanged.
    if (position >= 0 && position < key.size())
        key[position] = QChar(base + channel.index());
    if (!map || !(param = map->getParameter(key)))
        return;
    param->addListener(this);
    showValue(param->value());
}

void SRParam::unbind()
{
    if (param)
        param->removeListener(this);
    param = nullptr;
}

void SRParam::valueChanged(int parameterId, const QVariant&)
{
    // The value is read from the parameter itself, not from the notification.
    if (param && parameterId == param->id())
        showValue(param->value());
}

SRGain::SRGain(QWidget* parent, const QString& key, int position, int fontHeight, const QFont& font)
    : QWidget(parent)
    , SRParam(key, position)
    , side(int(fontHeight * srGainSizeFactor))
{
    setFont(font);
    const int s = side;
    // With fontHeight 20, s is 14, d is 35 and c is 21: the triangle runs from (1, 7) and (1, 35)
    // to its tip at (29, 21), which leaves the top right corner for the text.
    const int d = 2 * s + s / 2;
    const int c = d - s;
    triangle.moveTo(1, c - s);
    triangle.lineTo(2 * s + 1, c);
    triangle.lineTo(1, c + s);
    triangle.lineTo(1, c - s);
    setGeometry(0, 0, d, d);
}

void SRGain::showValue(const QVariant& value)
{
    const QString text = QString::asprintf("%+.1f", double(value.toFloat()));
    // Compares the rounded text, so a change from 3.01 to 3.04 keeps "+3.0" and causes no repaint.
    if (text == valueText)
        return;
    valueText = text;
    update();
}

void SRGain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    painter.setPen(QPen(colours.color(QPalette::WindowText), srOutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QColor highlight = colours.color(QPalette::Highlight);
    // Hue 0 is red; saturation and brightness come from the highlight colour, so the triangle
    // suits the theme.
    painter.setBrush(QColor::fromHsv(0, highlight.hsvSaturation(), highlight.value(), 255));
    painter.drawPath(triangle);
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignTop, valueText);
}

SRMute::SRMute(QWidget* parent, const QString& key, int position)
    : QWidget(parent)
    , SRParam(key, position)
{
}

void SRMute::showValue(const QVariant& value)
{
    const bool on = value.toBool();
    if (on == muted)
        return;
    muted = on;
    update();
}

void SRMute::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    // One pixel of margin keeps the two pixel wide outline inside the widget.
    const QRect box(QPoint(1, 1), QPoint(width() - 2, height() - 2));
    painter.fillRect(box, muted ? QColor(Qt::red) : colours.color(QPalette::Midlight));
    painter.setPen(QPen(colours.color(QPalette::WindowText), srOutlineWidth));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("M"));
}

SRTitle::SRTitle(QWidget* parent, const QString& title, bool large)
    : QWidget(parent)
    , large(large)
    , title(title)
{
    fitHeight();
    updateOffsets();
}

QFont SRTitle::boldFont() const
{
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return bold;
}

void SRTitle::fitHeight()
{
    const QFontMetrics metrics(font());
    // A font with height 16 and descent 4 gives 20 pixels, or 32 for a large title.
    int h = metrics.descent() + metrics.height();
    if (large)
        h = int(h * srLargeTitleHeightFactor);
    setGeometry(x(), y(), width(), h);
    updateOffsets();
}

// Both offsets depend on the width and the font, and the class does not follow changes of either
// by itself, so this has to run again after one. The subtitle starts behind the bold title with a
// gap as wide as a dash.
void SRTitle::updateOffsets()
{
    const QFontMetrics metrics(boldFont());
    inset = int(width() * srTitleInsetFactor);
    subtitleX = metrics.horizontalAdvance(title) + metrics.horizontalAdvance(QLatin1Char('-')) + inset;
}

void SRTitle::updateSubtitle()
{
    // Writing inputName or labelText shows nothing until this joins them.
    subtitle = QStringLiteral("%1 - %2").arg(inputName, labelText);
    update();
}

void SRTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Window);
    // A large title ignores the highlight.
    if (large) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(srScaled(base, srLargeTitleShade, srLargeTitleShade, srLargeTitleShade));
        painter.drawRoundedRect(rect(), srTitleRadius, srTitleRadius);
    } else if (highlighted) {
        painter.fillRect(rect(), srScaled(base, 1.0, srHighlightShade, srHighlightShade));
        // The stripe takes 0.8 of the inset, so it ends before the title text: 16 of 20 pixels.
        painter.fillRect(QRect(0, 0, int(srTitleStripeFactor * inset), height()),
                         srScaled(base, srStripeRed, srStripeOther, srStripeOther));
    } else {
        painter.fillRect(rect(), srScaled(base, srCompactTitleShade, srCompactTitleShade, srCompactTitleShade));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    // A label too long for a narrow panel ends in an ellipsis rather than at the edge.
    const int room = width() - subtitleX;
    painter.drawText(QRect(subtitleX, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(subtitle, Qt::ElideRight, room));
    // Set after the subtitle is drawn, which uses the regular font it was measured with.
    painter.setFont(boldFont());
    painter.drawText(QRect(inset, 0, width() - inset, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace zok::processor_ui
