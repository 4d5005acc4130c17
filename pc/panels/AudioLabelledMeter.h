#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "panels/services/AudioLabelledMeterI.h"
#include "panels/services/AudioMeterSettings.h"

#include <QLineEdit>
#include <QWidget>

#include <deque>

class QLabel;
class QPushButton;

namespace zok {

class AudioMeterWidget;

// The in-place editor of a meter's name: Return ends the edit with a change, losing the
// focus ends it without one.
class MeterLabelEditor : public QLineEdit
{
    Q_OBJECT

public:
    MeterLabelEditor();

signals:
    void editFinished(bool changed);

public slots:
    void onEditDone();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// One channel's meter of a processor: its name (renamed by a double click), the level
// bar, a "Mute" button and a status field coloured by the channel's colour number.
class AudioLabelledMeter : public QWidget, public AudioLabelledMeterI, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int maximumNameLength = 12;
    static const QString mutedStyle;

    explicit AudioLabelledMeter(bool limiterIndicator);

    AudioMeterSettings* addScale(const AudioMeterSettings& settings) override;
    void setStatus(int status) override;
    int status() const override { return statusValue; }
    void setName(const QString& text) override;

    // Makes the scale of that unit (compared without case) the one in use; false when
    // the meter has none.
    bool selectScale(const QString& unit);
    const AudioMeterSettings* scaleInUse() const;
    // Replaces the kept scale of the record's unit, or adds the record, and uses it.
    void setScale(const AudioMeterSettings& settings);

    void updateTitle();
    AudioMeterWidget* meter() const { return meterWidget; }
    QLabel* nameLabel() const { return label; }
    MeterLabelEditor* nameEditor() const { return editor; }
    QPushButton* muteButton() const { return mute; }
    QLabel* statusLabel() const { return statusField; }

    AudioLabelledMeter* bridgePartner() const { return partner; }
    void setBridgePartner(AudioLabelledMeter* other) { partner = other; }
    int span() const { return spanCount; }
    void setSpan(int count) { spanCount = count; }
    bool isEditable() const { return editable; }
    void setEditable(bool on) { editable = on; }
    // Tells the bank whether the channel is bridged with its partner.
    void announceBridged(bool bridged) { emit ampBridgeChanged(this, bridged); }

    void valueChanged(int parameterId, const QVariant& value) override;

signals:
    void muteToggled();
    void selected(AudioLabelledMeter* meter);
    void nameChanged();
    void ampBridgeChanged(AudioLabelledMeter* meter, bool bridged);

public slots:
    void inputTypeChange(int inputType);
    void meterClicked(QPointF point, Qt::MouseButton button);
    void setMute(bool muted);
    void setTmaxLim(float level);
    void setTmaxLim(bool limit);
    void setSelectable(bool s) { selectable = s; }
    void setHasPrefix(bool p);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void muteButtonClicked();
    void guiChangedChannelName(bool changed);
    void swapTitleFocus(bool isEditing);

private:
    QString channelMark(int index) const;

    QLabel* label;
    MeterLabelEditor* editor;
    AudioMeterWidget* meterWidget;
    QPushButton* mute;
    QLabel* statusField;
    AudioLabelledMeter* partner = nullptr;
    int inputType = 0;
    int scaleIndex = 0;
    int statusValue = 0;
    bool editable = true;
    bool selectable = true;
    bool showPrefix = true;
    // A deque, so that the records handed out stay where they are.
    std::deque<AudioMeterSettings> scales;
    int spanCount = 1;
    QString prefix;
};

} // namespace zok
