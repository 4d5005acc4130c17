/*
 * Stacks a name, a level bar, a mute button and a status field in one column and turns user
 * actions on them into signals. The shown title is a prefix, built from the channel index and any
 * bridging, followed by a name whose plain text is kept in the editor. A double click on the label
 * swaps in the editor, and its editFinished signal swaps the label back. Scales are kept here by
 * unit, while the level bar works on the one last handed to it.
 */
#include "panels/AudioLabelledMeter.h"

#include "core/TextFunctions.h"
#include "panels/AudioMeterWidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace zok {

namespace {

const QString nameStyle = QStringLiteral("border: 1px solid #777; padding-left: 2px;");
const QString statusStyle = QStringLiteral("background-color:%1;border:2px solid %2;border-radius:4px;");

// The colours of status values 1 to 4.
const QColor statusColours[] = {QColor(97, 0, 0), QColor(100, 143, 255), QColor(220, 38, 127),
                                QColor(164, 210, 23)};

// Built by the first meter, from the palette then in force, and shared by all.
const QString& plainMuteStyle()
{
    // The palette is read on the first call, so QApplication must exist by then, and a later
    // palette change does not alter the style.
    static const QString style = [] {
        const QPalette colours = QApplication::palette();
        return QStringLiteral("color:%1;background-color:%2; border:2px solid %3;border-radius:3px")
            .arg(colorToRgbString(colours.color(QPalette::WindowText)), colorToRgbString(colours.color(QPalette::Midlight)),
                 colorToRgbString(colours.color(QPalette::Disabled, QPalette::Text)));
    }();
    return style;
}

// Label and editor get the same look and size rules, so swapping them does not shift the column.
// The ignored horizontal policy keeps a long name from widening the meter.
template <class Field>
void prepareNameField(Field* field)
{
    field->setText(QStringLiteral("meter"));
    field->setStyleSheet(nameStyle);
    field->setMinimumSize(60, 20);
    field->setAlignment(Qt::AlignCenter);
    field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
}

} // namespace

const QString AudioLabelledMeter::mutedStyle =
    QStringLiteral("color:white;background-color:red; border:2px solid #700;border-radius:3px");

MeterLabelEditor::MeterLabelEditor()
{
    connect(this, &QLineEdit::editingFinished, this, &MeterLabelEditor::onEditDone);
}

void MeterLabelEditor::onEditDone()
{
    emit editFinished(true);
}

void MeterLabelEditor::focusOutEvent(QFocusEvent* event)
{
    // The base would end the edit as if Return had been pressed.
    QWidget::focusOutEvent(event);
    // Hiding the editor also takes its focus away. Without this test an edit ended by Return would
    // be reported a second time, as unchanged.
    if (isVisible())
        emit editFinished(false);
}

// The child widgets are created without a parent; adding them to the column layout makes this
// meter their owner.
AudioLabelledMeter::AudioLabelledMeter(bool limiterIndicator)
    : label(new QLabel), editor(new MeterLabelEditor),
      meterWidget(new AudioMeterWidget(AudioMeterWidget::verticalOrientation, limiterIndicator)),
      mute(new QPushButton(QStringLiteral("Mute"))), statusField(new QLabel)
{
    prepareNameField(label);
    prepareNameField(editor);
    editor->setMaxLength(maximumNameLength);
    editor->hide();
    label->installEventFilter(this);

    mute->setFlat(true);
    // In a dialog an auto-default button could be pressed by Return, which here is meant to end a
    // name edit.
    mute->setAutoDefault(false);
    mute->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    mute->setStyleSheet(plainMuteStyle());

    statusField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setStatus(statusValue);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label);
    column->addWidget(editor);
    column->addWidget(meterWidget);
    column->addWidget(mute);
    column->addWidget(statusField);

    connect(meterWidget, &AudioMeterWidget::clicked, this, &AudioLabelledMeter::meterClicked);
    connect(mute, &QPushButton::clicked, this, &AudioLabelledMeter::muteButtonClicked);
    connect(editor, &MeterLabelEditor::editFinished, this, &AudioLabelledMeter::guiChangedChannelName);
}

// Does not look for an existing scale of the same unit; selectScale would find the earlier one
// first. Changes made through the returned pointer reach the level bar when the scale is selected
// again.
AudioMeterSettings* AudioLabelledMeter::addScale(const AudioMeterSettings& settings)
{
    scales.push_back(settings);
    return &scales.back();
}

// When no unit matches, the scale index and the level bar stay as they were.
bool AudioLabelledMeter::selectScale(const QString& unit)
{
    for (std::size_t i = 0; i < scales.size(); ++i)
        if (scales[i].unit.compare(unit, Qt::CaseInsensitive) == 0) {
            scaleIndex = int(i);
            meterWidget->setSettings(scales[i]);
            return true;
        }
    return false;
}

void AudioLabelledMeter::setScale(const AudioMeterSettings& settings)
{
    // A scale of the same unit is overwritten in place, so pointers from addScale and the index in
    // use stay valid.
    auto kept = std::find_if(scales.begin(), scales.end(), [&settings](const AudioMeterSettings& scale) {
        return scale.unit.compare(settings.unit, Qt::CaseInsensitive) == 0;
    });
    if (kept == scales.end())
        scales.push_back(settings);
    else
        *kept = settings;
    selectScale(settings.unit);
}

// Null while no scale has been added. Before a selection the index is 0, so the first added scale
// is returned although the level bar still uses its own settings.
const AudioMeterSettings* AudioLabelledMeter::scaleInUse() const
{
    return scaleIndex < int(scales.size()) ? &scales[std::size_t(scaleIndex)] : nullptr;
}

void AudioLabelledMeter::setStatus(int index)
{
    statusValue = index;
    const QPalette colours = palette();
    // Status 3 takes the third entry, at index 2. Numbers outside 1 to 4 are still stored, but
    // show the neutral palette colour.
    const QColor fill = index >= 1 && index <= 4 ? statusColours[index - 1] : colours.color(QPalette::Midlight);
    statusField->setStyleSheet(
        statusStyle.arg(colorToRgbString(fill), colorToRgbString(colours.color(QPalette::Disabled, QPalette::Text))));
}

void AudioLabelledMeter::setName(const QString& text)
{
    // Spaces go before the cut, so "  Left channel 1" becomes "Left channel", 12 characters. The
    // prefix does not count towards the limit.
    const QString name = text.trimmed().left(editor->maxLength());
    label->setText(prefix + name);
    editor->setText(name);
    editor->clearFocus();
}

// Index 2 gives "C" on a lettered channel and "3" on the others.
QString AudioLabelledMeter::channelMark(int index) const
{
    if (meterWidget->channelKind() != AudioMeterWidget::letteredKind)
        return QString::number(index + 1);
    return QString(QChar('A' + index));
}

void AudioLabelledMeter::updateTitle()
{
    prefix.clear();
    if (showPrefix) {
        const int index = meterWidget->channelIndex();
        prefix = channelMark(index);
        // A hidden partner is the sign of a bridged pair, so visibility must be set before the
        // title is updated. Channels 2 and 3 then give "C-D ", while a span of 4 from channel 2
        // gives "CDEF ".
        if (partner && partner->isHidden()) {
            prefix += QLatin1Char('-') + channelMark(partner->meter()->channelIndex());
        } else {
            for (int i = 1; i < spanCount; ++i)
                prefix += QChar('A' + index + i);
        }
        prefix += QLatin1Char(' ');
    }
    // Runs the bare name through setName again, so that the label gets the new prefix.
    setName(editor->text());
}

void AudioLabelledMeter::inputTypeChange(int type)
{
    // The type starts at 0, so a first call with 0 leaves the scale alone.
    if (type == inputType)
        return;
    inputType = type;
    selectScale(type == 1 ? QStringLiteral("dbu") : QStringLiteral("dbfs"));
    update();
}

// The level bar reports a left click with Control held as a right click, so that does not select
// the meter.
void AudioLabelledMeter::meterClicked(QPointF, Qt::MouseButton button)
{
    if (selectable && button == Qt::LeftButton)
        emit selected(this);
}

// Unlike meterClicked, this does not look at the button: whichever release arrives here selects a
// selectable meter.
void AudioLabelledMeter::mouseReleaseEvent(QMouseEvent* event)
{
    if (selectable)
        emit selected(this);
    QWidget::mouseReleaseEvent(event);
}

// Shows the state without emitting anything. A press on the button just emits muteToggled, so its
// look changes when the receiver calls this.
void AudioLabelledMeter::setMute(bool muted)
{
    mute->setStyleSheet(muted ? mutedStyle : plainMuteStyle());
    meterWidget->setGreyed(muted);
}

void AudioLabelledMeter::setTmaxLim(float level)
{
    meterWidget->setLimiterValue(level);
}

// Moves the indicator to one end of the current reduction range, where the float overload passes a
// measured value.
void AudioLabelledMeter::setTmaxLim(bool limit)
{
    const AudioMeterSettings& scale = meterWidget->settings();
    meterWidget->setLimiterValue(limit ? scale.reductionMaximum : scale.reductionMinimum);
}

void AudioLabelledMeter::setHasPrefix(bool p)
{
    showPrefix = p;
    updateTitle();
}

void AudioLabelledMeter::valueChanged(int, const QVariant& value)
{
    // The parameter number is ignored. A bool becomes 1.0 or 0.0, which an on/off indicator shows
    // as full or empty; a value that cannot be converted counts as 0.
    if (value.type() == QVariant::Bool)
        meterWidget->setLimiterValue(value.toBool() ? 1.0 : 0.0);
    else
        meterWidget->setLimiterValue(value.toDouble());
}

void AudioLabelledMeter::muteButtonClicked()
{
    emit muteToggled();
}

// An accepted edit leaves the label as it is; the new text waits in the editor for whoever handles
// nameChanged.
void AudioLabelledMeter::guiChangedChannelName(bool changed)
{
    editor->hide();
    label->show();
    editor->clearFocus();
    if (changed)
        emit nameChanged();
}

void AudioLabelledMeter::swapTitleFocus(bool isEditing)
{
    if (isEditing) {
        // The prefix is cut off by its length, so "C Left" is edited as "Left" and the prefix is
        // not doubled when the name is set again.
        editor->setText(label->text().mid(prefix.size()));
        label->hide();
        editor->show();
        editor->setFocus();
        editor->selectAll();
    } else {
        editor->hide();
        label->show();
        editor->clearFocus();
    }
}

bool AudioLabelledMeter::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the double click from the label; other events take their normal course.
    if (watched == label && event->type() == QEvent::MouseButtonDblClick && editable) {
        swapTitleFocus(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zok
