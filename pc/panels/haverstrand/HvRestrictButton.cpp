/*
 * Draws and runs the buttons that allow or forbid an input, singly or as a stereo pair. A button
 * writes its checked state to its parameter and emits changed(); the pair's widget passes that on
 * as restrictionChanged() with the current stereo flag added. Changes of a parameter come in
 * through valueChanged() and set the check mark or the pairing.
 */
#include "panels/haverstrand/HvRestrictButton.h"

#include "core/WorkspaceSettings.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zok::processor_ui {

namespace {

const QColor hvRestrictPrimaryColour(166, 25, 46);
const QColor hvRestrictAllowedColour(192, 224, 192);
const QColor hvRestrictForbiddenColour(224, 176, 176);
const QColor hvRestrictOutlineColour(112, 112, 112);
const QColor hvRestrictCrossColour(150, 120, 120);
constexpr double hvRestrictOutlineWidth = 2.0;
constexpr int hvRestrictMarkWidth = 3;
// The bracket of a stereo pair rises over the lower 70 % of the row.
constexpr double hvRestrictBracketTop = 0.3;

// Null for a position beyond the layout's items, so a row with one button needs no special case.
HvRestrictButton* hvRestrictButtonAt(QLayout* layout, int index)
{
    QLayoutItem* item = layout ? layout->itemAt(index) : nullptr;
    return item ? qobject_cast<HvRestrictButton*>(item->widget()) : nullptr;
}

} // namespace

HvRestrictButton::HvRestrictButton(HvParameter* enableParameter, HvChannelInfo channel)
    : UsefulButton(MuteKind), inputChannel(channel)
{
    setAutoFillBackground(false);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setFixedSize(side, side);
    enable.reset(enableParameter, this);
    // Set before toggled is connected, so that showing the initial value does not write it back.
    if (enable)
        setChecked(enable->value().toBool());
    connect(this, &QAbstractButton::toggled, this, &HvRestrictButton::onToggled);
}

void HvRestrictButton::onToggled(bool checked)
{
    if (enable)
        enable->setValue(QVariant(checked));
    emit changed(inputChannel, checked, false);
}

// A new value runs through toggled into onToggled(), which sets the same value and emits
// changed(). An equal value does not toggle the button, which ends the round.
void HvRestrictButton::valueChanged(int parameterId, const QVariant& value)
{
    if (enable && parameterId == enable.id())
        setChecked(value.toBool());
}

// A primary input is disabled and cannot be clicked, but its checked state is kept and still
// follows the parameter.
void HvRestrictButton::setPrimary(bool primaryFlag)
{
    if (primary == primaryFlag)
        return;
    primary = primaryFlag;
    setEnabled(!primary);
    update();
}

void HvRestrictButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The P replaces the mark, so a primary button does not show whether it is checked.
    if (primary) {
        painter.fillRect(rect(), hvRestrictPrimaryColour);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("P"));
        return;
    }
    const bool checked = isChecked();
    painter.fillRect(rect().adjusted(0, 0, -1, -1), checked ? hvRestrictAllowedColour : hvRestrictForbiddenColour);
    painter.setPen(QPen(hvRestrictOutlineColour, dpiScale(hvRestrictOutlineWidth)));
    painter.drawRect(rect());
    const int h = height();
    if (checked) {
        // The tick's corners scale with the button. At 40 by 40, c is 20, d 10, m 20 and x 16:
        // from (10, 20) down to (16, 30) and up to (30, 10).
        const double c = width() * 0.5;
        const int d = int(h * 0.25);
        const int m = int(h * 0.5);
        const int x = int(c - m + h * 0.4);
        painter.setPen(QPen(Qt::black, hvRestrictMarkWidth));
        painter.drawLine(QPointF(c - d, m), QPointF(x, h - d));
        painter.drawLine(QPointF(x, h - d), QPointF(c + d, d));
    } else {
        // At 40 by 40, e is 10 and the cross spans (10, 10) to (30, 30).
        const int e = int(h * 0.25);
        const int c = width() / 2;
        painter.setPen(QPen(hvRestrictCrossColour, hvRestrictMarkWidth));
        painter.drawLine(c - e, e, c + e, h - e);
        painter.drawLine(c + e, e, c - e, h - e);
    }
}

HvRestrictStereoWidget::HvRestrictStereoWidget(HvParameter* stereoParam, HvChannelInfo channel,
                                               HvRestrictButton* first, HvRestrictButton* second)
    : QWidget(nullptr), stereoParameter(stereoParam), firstChannel(channel)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // applyStereo() finds the buttons by position: the first at 0, the second, if there is one, at
    // 1.
    layout->addWidget(first, 0, Qt::AlignLeft | Qt::AlignVCenter);
    if (second)
        layout->addWidget(second, 0, Qt::AlignRight | Qt::AlignVCenter);
    connect(first, &HvRestrictButton::changed, this, &HvRestrictStereoWidget::onRestrictionChanged);
    if (second)
        connect(second, &HvRestrictButton::changed, this, &HvRestrictStereoWidget::onRestrictionChanged);
    if (stereoParameter) {
        stereo = stereoParameter->value().toBool();
        // The parameter is held by plain pointer and has to outlive this widget, whose destructor
        // uses it to deregister.
        stereoParameter->addListener(this);
        applyStereo(stereo);
    }
}

HvRestrictStereoWidget::~HvRestrictStereoWidget()
{
    if (stereoParameter)
        stereoParameter->removeListener(this);
}

// In stereo the first button is centred and stands for the pair while the second is hidden. Both
// are reported again, each with its own checked state, since the stereo flag is part of the
// signal.
void HvRestrictStereoWidget::applyStereo(bool stereoFlag)
{
    stereo = stereoFlag;
    QLayout* own = layout();
    if (HvRestrictButton* first = hvRestrictButtonAt(own, 0)) {
        own->setAlignment(first, stereo ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        first->setPaired(stereo);
        emit restrictionChanged(first->channel(), first->isChecked(), stereo);
    }
    if (HvRestrictButton* second = hvRestrictButtonAt(own, 1)) {
        second->setVisible(!stereo);
        second->setPaired(stereo);
        emit restrictionChanged(second->channel(), second->isChecked(), stereo);
    }
    update();
}

void HvRestrictStereoWidget::valueChanged(int parameterId, const QVariant& value)
{
    if (stereoParameter && parameterId == stereoParameter->id())
        applyStereo(value.toBool());
}

// Buttons send false as their stereo flag; the pair's real one takes its place here.
void HvRestrictStereoWidget::onRestrictionChanged(HvChannelInfo channel, bool enabled, bool)
{
    emit restrictionChanged(channel, enabled, stereo);
}

// Draws a bracket open at the top. Children are painted over their parent, so the button covers
// the part behind it.
void HvRestrictStereoWidget::paintEvent(QPaintEvent*)
{
    if (!stereo)
        return;
    QPainter painter(this);
    const double w = dpiScale(hvRestrictOutlineWidth);
    painter.setPen(QPen(hvRestrictOutlineColour, w));
    const double h = height();
    // y grows downwards: at a height of 40, t is 12 and b 28, so the sides run from 12 to 28 and
    // the base lies at 28.
    const double t = h * hvRestrictBracketTop;
    const double b = h - t;
    const double x0 = w;
    const double x1 = width() - w - 1;
    painter.drawLine(QPointF(x0, t), QPointF(x0, b));
    painter.drawLine(QPointF(x0, b), QPointF(x1, b));
    painter.drawLine(QPointF(x1, b), QPointF(x1, t));
}

} // namespace zok::processor_ui
