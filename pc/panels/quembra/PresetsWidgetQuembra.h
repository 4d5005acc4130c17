#pragma once

#include "core/BaseNode.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/ProcWidget.h"

#include <juce_events/juce_events.h>

#include <QPointer>
#include <QVariant>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace zok {

class QuembraDataMap;
class QuembraParameter;
class QuembraProcessor;
struct QuembraSablinkRecord;
struct SpeakerSection;

namespace processor_ui {

// One row of the Sablink settings: a preset section (ids 0-3) or the number of
// speakers in parallel (id 99), read-only as a label or chosen in a combo.
struct PresetOptionRow
{
    int id = 0;
    QLabel* title = nullptr;
    QComboBox* combo = nullptr;
    QLabel* value = nullptr;
    QWidget* container = nullptr;
};

// The parameters of one amplifier channel that say which speaker it drives and how.
struct ChannelPresetParams
{
    static constexpr int sectionCount = 4;

    QuembraParameter* speakerCount = nullptr;
    QuembraParameter* speakerId = nullptr;
    std::array<QuembraParameter*, sectionCount> sections{};
};

// The speaker model and its options on the selected channel of a Quembra amplifier:
// shown read-only until "Edit", then chosen in combos and assigned with "Apply",
// after a warning that lists what the assignment overwrites, resets and unlinks.
class PresetsWidgetQuembra : public ProcWidget,
                             public node::BaseNode::Listener,
                             public juce::ChangeListener,
                             public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int channelCount = 4;
    static constexpr int countOptionId = 99;
    // How long the section values wait behind the speaker assignment on a reachable
    // amplifier, so that it has loaded the speaker before.
    static constexpr int sectionSendDelayMs = 1200;

    // What a confirmed assignment also does: the channels to take out of their link
    // groups.
    struct Confirmation
    {
        bool accepted = false;
        std::vector<int> unlink;
    };

    PresetsWidgetQuembra(QuembraProcessor* processor, QWidget* parent);
    ~PresetsWidgetQuembra() override;

    virtual void setChannel(AudioChannelInfo channel);
    // Drops the row bindings while the dialog shows an output.
    void releaseChannel();
    AudioChannelInfo channel() const { return current; }
    // Whether channel 0-3 has a speaker model chosen (its speaker id is not 0).
    bool hasSpeakerModel(int channel) const;
    bool isEditing() const;

    void fillSpeakerModels();
    void refreshDisplay();
    void setEditHighlight(bool on);
    void showSpeakerOptions(const QuembraSablinkRecord* record, int countEntry);
    void assignRows(const QuembraSablinkRecord* record);
    void beginEdit();
    Confirmation confirmApply(const QuembraSablinkRecord* record);
    void unitsChanged();

    const std::array<PresetOptionRow, 5>& optionRows() const { return rows; }

    static QString optionTitleText(const QString& name);
    // The entry's text as the option's unit shows it, and the entry's item data.
    static QString optionValueText(const SpeakerSection& option, int entry, bool metric, QVariant* data);

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void valueChanged(int parameterId, const QVariant& value) override;

signals:
    void presetsDialogRequested();
    void requestChannelChange(zok::AudioChannelInfo channel);

public slots:
    void onEditAccept();
    void onEditCancelled();
    void onEditButtonClicked();
    void onSpeakerModelChanged(int index);
    void onSpeakerCountChanged(int count);

private:
    void buildForm();
    void detachProcessor();
    QuembraDataMap* dataMap() const;
    const QuembraSablinkRecord* recordOf(int channel) const;
    const QuembraSablinkRecord* selectedSpeaker() const;
    const SpeakerSection* optionOf(const QuembraSablinkRecord* record, int id) const;
    // The row's option when the record uses it: the count row only with a choice.
    const SpeakerSection* rowOption(const QuembraSablinkRecord* record, const PresetOptionRow& row) const;
    int storedValue(int channel, int id) const;
    void showRowValue(const PresetOptionRow& row, const SpeakerSection* option);
    void fillRowCombo(const PresetOptionRow& row, const SpeakerSection& option);
    QWidget* messageParent() const;

    QPointer<QuembraProcessor> processor;
    QuembraDataMap* map = nullptr;
    bool metric = true;
    AudioChannelInfo current = AudioChannelInfo::input(0);
    std::array<PresetOptionRow, 5> rows{};
    std::array<ChannelPresetParams, channelCount> params{};
    bool settingsRegistered = false;

    QLabel* labelTitle = nullptr;
    QComboBox* comboSpeakerModel = nullptr;
    QLabel* labelSpeakerModel = nullptr;
    QWidget* widgetWarn = nullptr;
    QLabel* labelWarnSym = nullptr;
    QLabel* labelWarnText = nullptr;
    QWidget* widgetPreset = nullptr;
    QLabel* labelSablinkSettings = nullptr;
    QWidget* editContainer = nullptr;
    QPushButton* buttonApply = nullptr;
    QPushButton* buttonCancel = nullptr;
};

} // namespace processor_ui
} // namespace zok
