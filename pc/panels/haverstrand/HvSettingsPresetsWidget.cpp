/*
 * Builds the settings page that sets the speaker presets packaged with the program beside those
 * held by the amplifier, and lets the user send or re-read the library. The constructor lays out
 * two sections and ends in updateTree, which runs again whenever the data map reports a changed
 * library. Send and Refresh both feed updateSendFile, a small state machine driven by one timer,
 * which disables the buttons while it waits. A changed library cuts that wait short, because
 * updateTree first puts the machine back to Idle.
 */
#include "panels/haverstrand/HvSettingsPresetsWidget.h"

#include "core/TextFunctions.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "gui/ThemedMessageBox.h"
#include "panels/haverstrand/HvSettingsButtonLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

constexpr int hvSettingsTitleWeight = 75;
constexpr int hvSettingsTitleGrowth = 2;
constexpr int hvPresetsRowStretch = 2;
constexpr int hvPresetsSpacerSide = 4;
constexpr int hvPresetsRowTopMargin = 9;
const char* const hvPresetsLibraryPath = "api/library";
const char* const hvPresetsHeaderStyle = "background-color:%1;padding:4px;font-size:9pt;font-weight:bold;";

// Finds the packaged definition by the map's model name. The result may be null, so both callers
// test it before they read networkData.
const ZokDefinitionFile* hvPresetsDefinition(const HaverstrandDataMap& map)
{
    return DefinitionLibrary::instance()->findByIdent(map.modelName());
}

QHBoxLayout* hvPresetsRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

QSpacerItem* hvPresetsSpacer()
{
    // The expanding width takes up the free space of a row, which pushes the button added after it
    // to the right edge.
    return new QSpacerItem(hvPresetsSpacerSide, hvPresetsSpacerSide, QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace

HvSettingsWidget::HvSettingsWidget(HaverstrandProcessor* processor, const QString& title, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(), parent, true)
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    // Plain text keeps QLabel from reading a title that contains tags as rich text.
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setWeight(hvSettingsTitleWeight);
    font.setPointSize(font.pointSize() + hvSettingsTitleGrowth);
    heading->setFont(font);
    layout->addWidget(heading);
}

QVBoxLayout* HvSettingsWidget::panelLayout() const
{
    // The cast relies on the constructor having installed a QVBoxLayout; a subclass that puts in
    // another layout breaks it.
    return static_cast<QVBoxLayout*>(layout());
}

HvSettingsPresetsWidget::HvSettingsPresetsWidget(HaverstrandProcessor* haverstrand, QWidget* parent)
    : HvSettingsWidget(haverstrand, tr("Speaker Library"), parent), timer(this)
{
    // The colour is worked out once, here, so a later palette change does not reach the section
    // headers.
    const QString headerStyle =
        QLatin1String(hvPresetsHeaderStyle).arg(colorToRgbString(palette().color(QPalette::Midlight)));
    QVBoxLayout* programSection = buildSection(tr("Sonoplexis Preset Library"), headerStyle, program);
    QVBoxLayout* amplifierSection = buildSection(tr("Amplifier Preset Library"), headerStyle, amplifier);

    send = new QPushButton(tr("Send"), this);
    QHBoxLayout* sendRow = hvPresetsRow();
    sendRow->addSpacerItem(hvPresetsSpacer());
    sendRow->addWidget(send);
    programSection->addLayout(sendRow);

    status = new QLabel(this);
    refresh = new QPushButton(tr("Refresh"), this);
    QHBoxLayout* refreshRow = hvPresetsRow();
    refreshRow->addWidget(status);
    refreshRow->addSpacerItem(hvPresetsSpacer());
    refreshRow->addWidget(refresh);
    amplifierSection->addLayout(refreshRow);

    QHBoxLayout* sections = hvPresetsRow();
    sections->setContentsMargins(0, hvPresetsRowTopMargin, 0, 0);
    sections->addLayout(programSection);
    sections->addLayout(amplifierSection);
    auto* note = new QLabel(tr("Note: A speaker preset, in the Sonoplexis library, can be selected as the current preset "
                               "on an output channel from the Output page. Doing so will send the preset to the "
                               "amplifier but will not add it to the amplifier library."),
                            this);
    note->setWordWrap(true);
    panelLayout()->addWidget(note);
    panelLayout()->addLayout(sections);

    styleButtons();
    new HvFontFollower(this, [this] { styleButtons(); });

    connect(send, &QPushButton::clicked, this, &HvSettingsPresetsWidget::sendLibrary);
    connect(refresh, &QPushButton::clicked, this, &HvSettingsPresetsWidget::refreshLibrary);
    // The overload without arguments leaves the stored state alone, so a timeout runs whichever
    // step the previous one left behind.
    connect(&timer, &QTimer::timeout, this, qOverload<>(&HvSettingsPresetsWidget::updateSendFile));
    // Without a processor or data map nothing is connected, and the trees then change only when
    // updateTree is called directly.
    if (HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr)
        libraryChanged =
            connect(map, &HaverstrandDataMap::sigPresetLibraryChanged, this, &HvSettingsPresetsWidget::updateTree);
    timer.setSingleShot(true);
    // Must come after the buttons, the status label and both sections exist, since updateTree
    // writes to all of them.
    updateTree();
}

HvSettingsPresetsWidget::~HvSettingsPresetsWidget()
{
    // Cuts the map's signal before the members that updateTree uses are destroyed. If no
    // connection was made, Qt does nothing here.
    disconnect(libraryChanged);
}

// Creates the widgets of one section and stores them in the given struct. They are children of the
// page from the start, while the returned layout has no parent until the constructor adds it to
// the row of sections.
QVBoxLayout* HvSettingsPresetsWidget::buildSection(const QString& title, const QString& headerStyle, Section& section)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(title, this);
    header->setStyleSheet(headerStyle);
    layout->addWidget(header);
    QHBoxLayout* row = hvPresetsRow();
    section.name = new QLineEdit(this);
    section.name->setReadOnly(true);
    section.version = new QLineEdit(this);
    section.version->setReadOnly(true);
    row->addWidget(new QLabel(tr("Name"), this));
    row->addWidget(section.name);
    row->addWidget(new QLabel(tr("Version"), this));
    row->addWidget(section.version);
    layout->addLayout(row, hvPresetsRowStretch);
    section.tree = new QTreeWidget(this);
    section.tree->setHeaderHidden(true);
    section.tree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    layout->addWidget(section.tree);
    return layout;
}

void HvSettingsPresetsWidget::styleButtons()
{
    clearStyles({send, refresh});
    styleButtonGroup({send, refresh}, SegmentFixedWidth, tr("Refresh"), 1, false);
    fadeWhenDisabled({send, refresh});
}

void HvSettingsPresetsWidget::updateTree()
{
    // Runs before the data map is tested, so the buttons come back and the status is cleared even
    // when there is no map. In that case the trees keep their old content.
    updateSendFile(Idle);
    HaverstrandProcessor* haverstrand = processor();
    HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr;
    if (!map)
        return;
    const ZokDefinitionFile* definition = hvPresetsDefinition(*map);
    // Null when the product has no definition, no network data or no packaged library; name and
    // version are then shown empty.
    const HaverstrandPresetLibrary* packaged =
        definition && definition->networkData ? definition->networkData->haverstrandPresets.get() : nullptr;
    program.name->setText(packaged ? packaged->name() : QString());
    program.version->setText(packaged ? packaged->version() : QString());

    QColor background = palette().color(QPalette::Highlight).lighter(backgroundLighter);
    background.setAlpha(backgroundAlpha);
    program.tree->clear();
    amplifier.tree->clear();
    // Walks one merged library, in which the source bits of a preset tell which side holds it.
    for (const HvPresetCategory& group : map->presetLibrary().categories()) {
        QTreeWidgetItem* programGroup = nullptr;
        QTreeWidgetItem* amplifierGroup = nullptr;
        // Makes the group's item at its first preset, so a group with nothing on one side adds no
        // empty heading to that tree. The pointer is taken by reference because later presets of
        // the group must find the item again.
        const auto child = [&group](QTreeWidgetItem*& top, const HvPreset& preset) {
            if (!top)
                top = new QTreeWidgetItem(QStringList{group.name});
            auto* item = new QTreeWidgetItem(top, QStringList{preset.name});
            return item;
        };
        for (const HvPreset& preset : group.presets) {
            const int where = preset.source & HvPreset::sourceBits;
            // Both bits set means that the preset is on both sides, so it goes into both trees
            // unmarked. With the device bit alone it is marked in the amplifier tree; whatever
            // remains, including no bit at all, is marked in the program tree.
            if (where == HvPreset::sourceBits) {
                child(programGroup, preset);
                child(amplifierGroup, preset);
            } else if (where == HvPreset::fromDevice) {
                child(amplifierGroup, preset)->setBackground(0, background);
            } else {
                child(programGroup, preset)->setBackground(0, background);
            }
        }
        for (const auto& [tree, top] : {std::pair{program.tree, programGroup}, std::pair{amplifier.tree, amplifierGroup}})
            if (top) {
                tree->addTopLevelItem(top);
                // Expanding works only for an item that is already in a tree, so it follows
                // addTopLevelItem.
                top->setExpanded(true);
            }
    }
    amplifier.name->setText(map->devicePresetLibrary().name());
    amplifier.version->setText(map->devicePresetLibrary().version());
}

void HvSettingsPresetsWidget::sendLibrary()
{
    HaverstrandProcessor* haverstrand = processor();
    HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr;
    const ZokDefinitionFile* definition = map ? hvPresetsDefinition(*map) : nullptr;
    // Leaves without a message when there is nothing to send; the file is named by the definition,
    // not by the library object that updateTree shows.
    if (!definition || !definition->networkData || definition->networkData->presets_file.isEmpty())
        return;
    const QByteArray content = definition->readPackageEntryText(definition->networkData->presets_file);
    // Tested before the question is asked, so that the user is not asked to confirm a send that
    // cannot start.
    if (content.isEmpty() || !haverstrand->device())
        return;
    auto box = initThemedMessageBox(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                                              | Qt::CustomizeWindowHint);
    box->setWindowTitle(tr("Send Preset Library"));
    box->setText(tr("Are you sure you want to send the Sonoplexis preset library to the amplifier?") + QLatin1String("\n\n")
                 + tr("This will overwrite all presets on the amplifier."));
    box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    if (box->exec() != QMessageBox::Ok)
        return;
    // The device may have gone while the question was open.
    if (HaverstrandDevice* device = haverstrand->device()) {
        device->connection().postJson(content, QLatin1String(hvPresetsLibraryPath));
        // Starts the timed wait right after the post; the step that follows depends on the timer
        // and not on a reply.
        updateSendFile(Sent);
    }
}

void HvSettingsPresetsWidget::refreshLibrary()
{
    // Enters the same sequence as a send, but at its second step.
    updateSendFile(Refreshing);
}

void HvSettingsPresetsWidget::updateSendFile()
{
    // The value -1 lies outside Idle to Sent, so the range check ignores it and the stored step
    // runs.
    updateSendFile(-1);
}

void HvSettingsPresetsWidget::enableButtons(bool enabled)
{
    send->setEnabled(enabled);
    refresh->setEnabled(enabled);
}

// Runs one step and stores the next, so between calls the state names what the timeout will do,
// not what is on screen. After Sent it shows "Updating ..." for 6500 ms while the state is already
// Refreshing; the timeout then shows "Refreshing ..." for 2400 ms with Idle stored. Without a
// library change the buttons return after about 8900 ms.
void HvSettingsPresetsWidget::updateSendFile(int newState)
{
    if (newState >= Idle && newState <= Sent)
        state = newState;
    // A new step replaces the pending one. When a library change brings Idle, the old timeout must
    // not start another step.
    timer.stop();
    switch (state) {
    case Sent:
        enableButtons(false);
        status->setText(tr("Updating ..."));
        timer.start(updatingMs);
        state = Refreshing;
        break;
    case Refreshing: {
        enableButtons(false);
        status->setText(tr("Refreshing ..."));
        HaverstrandProcessor* haverstrand = processor();
        HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr;
        // With no device nothing is requested, but the timer below still brings the page back to
        // Idle.
        if (map && map->hasDevice())
            map->getPresetLibraryFromDevice(fetchDelayMs);
        // Has to stay longer than the fetch delay: 2400 against 1600 ms leaves 800 ms for the
        // library to arrive. A later arrival still fills the trees through updateTree.
        timer.start(refreshingMs);
        state = Idle;
        break;
    }
    default:
        status->clear();
        enableButtons(true);
        break;
    }
}

} // namespace zok::processor_ui
