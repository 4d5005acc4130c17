/*
 * Carries a speaker choice from the Edit click to the amplifier. beginEdit swaps the model label
 * for a combo and hands the stored options to showSpeakerOptions, while the combo handlers keep
 * the option rows in step with the model and the speaker count. onEditAccept reads the combos,
 * lets confirmApply ask about the consequences, and then unlinks, clears and assigns the channels
 * before it passes on the section values. A record may span several channels, so both methods work
 * from the first channel of its block, which can differ from the selected one.
 */
#include "panels/quembra/PresetsWidgetQuembra.h"

#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "gui/ThemedMessageBox.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QSignalBlocker>

// Choosing a speaker model for the channel and assigning it to the amplifier.

namespace zok::processor_ui {

namespace {

constexpr int presetsEditIconHeight = 32;
const char* const presetsPowerPath = "ampli/pwron_cmd/enable";
const char* const presetsEditWarningImage = ":/images/warningSymbol.png";

// The message boxes of this panel: a dialog window that only shows its title and a
// maximise button.
std::unique_ptr<QMessageBox> presetsMessageBox(QWidget* parent, const QString& title, const QString& text)
{
    // CustomizeWindowHint turns off Qt's default title bar hints, so the box gets just the buttons
    // named here and no close button.
    auto box = initThemedMessageBox(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                                                | Qt::CustomizeWindowHint);
    box->setWindowTitle(title);
    // Rich text makes the tags in the messages work, and it is why device and speaker names are
    // escaped before they are inserted.
    box->setTextFormat(Qt::RichText);
    box->setText(text);
    return box;
}

// Channels count from 0 and the user sees letters: 0 becomes A, 3 becomes D.
QChar presetsLetter(int channel)
{
    return QChar('A' + channel);
}

} // namespace

QWidget* PresetsWidgetQuembra::messageParent() const
{
    // The processor window's owner is the main window.
    QWidget* top = window();
    // A window without a parent serves as the message parent itself.
    return top && top->parentWidget() ? top->parentWidget()->window() : top;
}

void PresetsWidgetQuembra::onEditButtonClicked()
{
    // The button's text is the edit state, so this comparison has to use the same translated
    // string that beginEdit sets.
    if (buttonApply && buttonApply->text() == tr("Apply"))
        onEditAccept();
    else
        beginEdit();
}

void PresetsWidgetQuembra::onEditCancelled()
{
    // Writes nothing to the amplifier: the combos are read for writing in onEditAccept alone, so
    // showing the stored state again is enough.
    refreshDisplay();
}

void PresetsWidgetQuembra::beginEdit()
{
    if (!labelTitle)
        return;
    QuembraDataMap* data = dataMap();
    if (QuembraDevice* device = processor ? processor->device() : nullptr) {
        // A missing data map or power parameter counts as powered off, so editing is refused.
        // Without a device the whole check is skipped and the form can still be edited.
        const QuembraParameter* power = data ? data->getParameter(QLatin1String(presetsPowerPath)) : nullptr;
        if (!device->isConnected() || !power || power->value().toInt() == 0) {
            auto box = presetsMessageBox(
                messageParent(), tr("Amplifier Powered State"),
                tr("%1 must be powered on to edit sablink settings.\nAmplifier must not be in standby.")
                    .arg(device->displayName().toHtmlEscaped()));
            box->addButton(tr("Ok"), QMessageBox::AcceptRole);
            box->exec();
            return;
        }
    }
    const QuembraSablinkRecord* record = recordOf(current.index());
    labelSpeakerModel->hide();
    comboSpeakerModel->show();
    {
        // Blocked so that this selection does not pass for a user's choice: onSpeakerModelChanged
        // shows the options with count entry 0, not with the stored one.
        const QSignalBlocker blocker(comboSpeakerModel);
        // Id 0 stands for no speaker. A record the combo does not list falls back to the first
        // entry.
        const int found = comboSpeakerModel->findData(record ? record->id : 0);
        comboSpeakerModel->setCurrentIndex(found < 0 ? 0 : found);
    }
    showSpeakerOptions(record, storedValue(current.index(), countOptionId));
    buttonApply->setText(tr("Apply"));
    buttonApply->show();
    buttonCancel->show();
    setEditHighlight(false);
}

void PresetsWidgetQuembra::onSpeakerModelChanged(int)
{
    // A newly chosen model starts at count entry 0, since the stored count belongs to the assigned
    // speaker.
    showSpeakerOptions(selectedSpeaker(), 0);
}

void PresetsWidgetQuembra::onSpeakerCountChanged(int count)
{
    if (!selectedSpeaker())
        return;
    // Looks for the option by its untranslated name, not by the title on screen.
    for (const PresetOptionRow& row : rows) {
        const SpeakerSection* option = rowOption(selectedSpeaker(), row);
        if (!option || option->name != QLatin1String("Size"))
            continue;
        for (int i = 0; i < row.combo->count(); ++i) {
            // Both ends belong to the range: an entry holding QPoint(2, 4) is picked for a count
            // of 2, 3 or 4. The first match wins, and without a match the combo keeps its entry.
            const QPoint range = row.combo->itemData(i).toPoint();
            if (count >= range.x() && count <= range.y()) {
                row.combo->setCurrentIndex(i);
                return;
            }
        }
        return;
    }
}

// Works out which channels the assignment touches and asks the user only if a preset is
// overwritten or a link group is left. A null record means clearing the preset. The result tells
// onEditAccept whether to go on and which channels to unlink first.
PresetsWidgetQuembra::Confirmation PresetsWidgetQuembra::confirmApply(const QuembraSablinkRecord* record)
{
    QuembraDataMap* data = dataMap();
    const int channel = current.index();
    const QuembraSablinkRecord* currentRecord = recordOf(channel);
    // The same speaker as before, or none before and none now, needs no question and leaves the
    // link groups alone; onEditAccept still writes the options.
    if ((record ? record->id : 0) == (currentRecord ? currentRecord->id : 0))
        return {true, {}};
    const int count = record ? record->mode : 1;
    // Rounds down to the start of the record's block, which needs a power of two as count: channel
    // 3 with count 2 gives 3 - (3 & 1) = 2, so channels C and D are affected.
    const int first = count >= 2 ? channel - (channel & (count - 1)) : channel;
    Model* document = processor ? processor->findModel() : nullptr;
    LinkGroupManager* groups = document ? document->linkGroups() : nullptr;

    QString overwrite;
    QString reset;
    QString unlink;
    std::vector<int> unlinkChannels;
    auto add = [](QString& list, int c) {
        if (!list.isEmpty())
            list += QLatin1Char('/');
        list += presetsLetter(c);
    };
    for (int c = 0; c < channelCount; ++c) {
        QuembraChannelMap* channelMap = data ? data->channelAt(AudioChannelInfo::input(c)) : nullptr;
        if (!channelMap)
            continue;
        const bool inRange = c >= first && c < first + count;
        const QuembraSablinkRecord* held = recordOf(c);
        if (held && !inRange) {
            // Jumps over the other channels of a record outside the block: with mode 2 at channel
            // 0, c becomes 1 here and the loop goes on at 2.
            c += held->mode - 1;
            continue;
        }
        if (!inRange)
            continue;
        if (held)
            add(overwrite, c);
        add(reset, c);
        const LinkGroup* group = groups ? groups->findGroupOf(ProcessorLinkGroup::equalizerOf(channelMap)) : nullptr;
        // The cast also yields null when there is no document or group, so such channels are not
        // listed.
        if (dynamic_cast<const ProcessorLinkGroup*>(group)) {
            add(unlink, c);
            unlinkChannels.push_back(c);
        }
    }
    // The list is longer than one character as soon as it names two channels: "A" is singular,
    // "A/B" plural.
    const auto suffix = [](const QString& list) { return list.size() > 1 ? QStringLiteral("s") : QString(); };
    const QString name = record ? record->name.toHtmlEscaped() : QString();
    QString message;
    if (!overwrite.isEmpty())
        message = record ? tr("Applying the preset %1 <b>will overwrite existing presets</b> on channel%2 %3.<br/><br/>")
                               .arg(name, suffix(overwrite), overwrite)
                         : tr("Channel%1 %2 will be cleared of preset%1.<br/><br/>").arg(suffix(overwrite), overwrite);
    else if (!unlink.isEmpty())
        message = record ? tr("Applying the preset %1 will result in:<br/><br/>").arg(name)
                         : tr("Clearing the preset will result in:<br/><br/>");
    // A reset alone raises no question, so putting a speaker on empty, unlinked channels goes
    // through at once.
    if (message.isEmpty())
        return {true, unlinkChannels};
    if (!reset.isEmpty())
        message += tr("Channel%1 %2 <b>will be reset to default settings</b>.<br/><br/>").arg(suffix(reset), reset);
    if (!unlink.isEmpty())
        message += tr("Channel%1 %2 <b>will be removed from %3 link group%1</b> prior to being reset.<br/><br/>")
                       .arg(suffix(unlink), unlink, unlink.size() > 1 ? tr("their") : tr("its"));

    auto box = presetsMessageBox(messageParent(), tr("Preset Ovewrite Warning"),
                                 message + tr("Are you sure you want to Proceed?"));
    if (!unlink.isEmpty())
        box->setIconPixmap(QPixmap(QLatin1String(presetsEditWarningImage))
                               .scaledToHeight(int(dpiScale(presetsEditIconHeight)), Qt::SmoothTransformation));
    QAbstractButton* apply = box->addButton(tr("Apply"), QMessageBox::AcceptRole);
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->exec();
    // Leaving the box by anything but Apply returns a Confirmation whose accepted is false.
    if (box->clickedButton() != apply)
        return {};
    return {true, unlinkChannels};
}

void PresetsWidgetQuembra::onEditAccept()
{
    QuembraDataMap* data = dataMap();
    if (!data)
        return;
    const QuembraSablinkRecord* record = selectedSpeaker();
    // The id outlives the question, whereas the record pointer may not, so the record is looked up
    // again by this id afterwards.
    const int recordId = record ? record->id : 0;
    const QPointer<PresetsWidgetQuembra> self(this);
    const Confirmation confirmation = confirmApply(record);
    // The question ran an event loop: the window, the processor or the library may
    // have changed meanwhile.
    if (!self || !confirmation.accepted || !(data = dataMap()))
        return;
    record = recordId ? data->sablinkLibrary().find(recordId) : nullptr;
    // A speaker that has left the library meanwhile ends the assignment; going on with null would
    // clear the channel instead.
    if (recordId && !record)
        return;
    // Unlinking comes before the channels are changed, as the warning announced.
    if (Model* document = processor->findModel())
        if (LinkGroupManager* groups = document->linkGroups())
            for (int c : confirmation.unlink)
                if (QuembraChannelMap* channelMap = data->channelAt(AudioChannelInfo::input(c)))
                    groups->unlinkNode(ProcessorLinkGroup::equalizerOf(channelMap));

    const int channel = current.index();
    const int count = record ? record->mode : 1;
    // Same rounding as in confirmApply, so the channels written are the ones the user was asked
    // about.
    const int target = count >= 2 ? channel - (channel & (count - 1)) : channel;
    // Indexed by section id, not by row position; a section the speaker does not use stays at 0.
    std::vector<int> sections(ChannelPresetParams::sectionCount, 0);
    int speakers = 0;
    for (const PresetOptionRow& row : rows) {
        const SpeakerSection* option = rowOption(record, row);
        if (!option || row.combo->currentIndex() < 0)
            continue;
        if (row.id == countOptionId)
            speakers = row.combo->currentIndex();
        else if (row.id >= 0 && row.id < ChannelPresetParams::sectionCount)
            sections[std::size_t(row.id)] = row.combo->currentIndex();
    }
    // A record the project held for these channels gives way to the one chosen now.
    for (int c = target; c < target + count && c < channelCount; ++c)
        data->clearChannelSablink(AudioChannelInfo::input(c).bits);
    // The speaker goes first and its section values follow, since they refer to the options of
    // that speaker.
    data->setSpeakerOnChannel(target, record, speakers);
    QuembraDevice* device = processor->device();
    // An offline device, or none, needs no waiting time.
    const int delay = device && !device->isOffline() ? sectionSendDelayMs : 0;
    if (QuembraChannelMap* targetMap = data->channelAt(AudioChannelInfo::input(target)))
        data->selectPresets(targetMap, sections, delay);
    refreshDisplay();
    // The speaker may now sit on another channel than the selected one: chosen on channel 3 with
    // mode 2 it is assigned to channel 2, so the owner is asked to show that one.
    if (target != channel)
        emit requestChannelChange(AudioChannelInfo::input(target));
}

} // namespace zok::processor_ui
