/*
 * Builds the pages of the amplifier's window by placing panels in a grid of columns and tabs. On
 * the channel pages the column number is the channel index, and the counts come from the processor
 * or its data map, so a null processor gives no channel columns. Tabs are added first because
 * placing a panel needs the tab's id, and each page constructor ends by applying the current tab
 * to the columns it has filled. On the input and output pages an EQ toggler also joins each
 * column's title to its panel.
 */
#include "panels/haverstrand/HaverstrandPages.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "panels/haverstrand/HvEqTogglers.h"
#include "panels/haverstrand/HvGeneratorWidget.h"
#include "panels/haverstrand/HvInputAudioWidget.h"
#include "panels/haverstrand/HvInputDanteWidget.h"
#include "panels/haverstrand/HvInputMixerWidget.h"
#include "panels/haverstrand/HvOutputWidget.h"
#include "panels/haverstrand/HvSettingsGpioWidget.h"
#include "panels/haverstrand/HvSettingsInfoWidgets.h"
#include "panels/haverstrand/HvSettingsNetLanWidget.h"
#include "panels/haverstrand/HvSettingsNetWIFIWidget.h"
#include "panels/haverstrand/HvSettingsOutputRouting.h"
#include "panels/haverstrand/HvSettingsPasswordWidget.h"
#include "panels/haverstrand/HvSettingsPowerWidget.h"
#include "panels/haverstrand/HvSettingsPresetsWidget.h"
#include "panels/haverstrand/HvTitleWidget.h"
#include "panels/haverstrand/HvZoneCompressorWidget.h"
#include "panels/haverstrand/HvZoneRestrictionsWidget.h"
#include "panels/haverstrand/HvZoneSourceWidget.h"
#include "panels/haverstrand/HvZoneVolumeWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

// The presence of this parameter in the data map decides whether the input page gets its Dante tab
// and the settings page its Dante information panel; its value is not read here.
const char* const hvDanteIdentity = "SYSTEM.DANTE.MAC";
constexpr int hvPagesColumns = 4;
constexpr int hvGpioCount = 3;

// Lets the pages treat a missing processor and a missing data map alike: both give null, which the
// callers read as no zones, no outputs and no Dante.
HaverstrandDataMap* hvPagesMap(HaverstrandProcessor* processor)
{
    return processor ? processor->dataMap() : nullptr;
}

QLabel* hvPanelHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    // Plain text keeps QLabel from guessing the format, so a heading that holds something like <b>
    // is shown as written.
    heading->setTextFormat(Qt::PlainText);
    // Working on a copy of the label's own font changes the weight and keeps the family and size.
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

} // namespace

// Columns without a title are passed over, so a position in the result equals the column number
// only while every column before it has a title.
QList<HvTitleWidget*> hvTitleStrips(const HvPageWidget& page)
{
    QList<HvTitleWidget*> titles;
    for (int i = 0; i < page.columnCount(); ++i)
        if (HvTitleWidget* title = page.columnAt(i)->title())
            titles.append(title);
    return titles;
}

HvMainPageWidget::HvMainPageWidget(HaverstrandProcessor* haverstrand) : HvPageWidget(haverstrand)
{
    setCurrentTabId(currentTab());
}

HvMainPageWidget::~HvMainPageWidget() = default;

HvSettingsPanel::HvSettingsPanel(HaverstrandProcessor* processor, const QString& heading, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(), parent, true)
{
    // Installing the layout with the heading as its first item puts whatever is added to this
    // layout later beneath the heading.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hvPanelHeading(heading, this));
}

HvInputPageWidget::HvInputPageWidget(HaverstrandProcessor* haverstrand) : HvPageWidget(haverstrand)
{
    setColumnsPerView(hvPagesColumns);
    // The map is used only for the Dante test; the channel counts below come from the processor
    // itself.
    HaverstrandDataMap* map = hvPagesMap(haverstrand);
    const bool dante = map && map->findParameter(QLatin1String(hvDanteIdentity));
    const int analogTab = addTab(tr("Analog"), TabFirst);
    const int spdifTab = addTab(tr("SPDIF"), TabMiddle);
    // The -1 is never used as a tab id: the Dante panels below are placed under the same flag. The
    // tab ids are kept in variables because the later ones depend on whether this tab exists.
    const int danteTab = dante ? addTab(tr("Dante"), TabMiddle) : -1;
    const int mixerTab = addTab(tr("Mixer"), TabMiddle);
    const int generatorTab = addTab(tr("Generator"), TabLast);
    // The EQ view is created once for the page, starting at the first analogue input, and before
    // any toggler is added.
    createEqView(HvChannelInfo(HvChannelInfo::Analog, 0));
    const auto count = [haverstrand](int bank) { return haverstrand ? haverstrand->inputCount(bank) : 0; };
    const int analogs = count(HvChannelInfo::Analog);
    // The analogue inputs set the number of columns, and the other banks are fitted into them by
    // index. With four analogue inputs and two mixes, columns 0 and 1 get a mixer panel and
    // columns 2 and 3 get none.
    for (int i = 0; i < analogs; ++i) {
        const HvChannelInfo analog(HvChannelInfo::Analog, i);
        auto* title = new HvTitleWidget(haverstrand, analog, HvTitleWidget::inputParts);
        addTitleToColumn(i, title);
        // The title and the panel both report nextChannel to the same slot of the page, so either
        // can move on to the next channel.
        connect(title, &HvTitleWidget::nextChannel, this, &HvPageWidget::onNextChannelClicked);
        auto* panel = new HvInputAudioWidget(haverstrand, analog, this);
        connect(panel, &HvInputAudioWidget::nextChannel, this, &HvPageWidget::onNextChannelClicked);
        addWidgetToColumn(i, panel, analogTab, analog, 1, true);
        // The toggler takes both the title and the panel, so it can only be made once the two
        // exist.
        addEqToggler(new HvInputEqToggler(title, panel));
        // An S/PDIF input only rebinds the column's title.
        if (i < count(HvChannelInfo::Spdif))
            addWidgetToColumn(i, nullptr, spdifTab, HvChannelInfo(HvChannelInfo::Spdif, i), 1, true);
        if (dante && i < count(HvChannelInfo::Dante)) {
            const HvChannelInfo danteInput(HvChannelInfo::Dante, i);
            addWidgetToColumn(i, new HvInputDanteWidget(haverstrand, danteInput, this), danteTab, danteInput, 1, true);
        }
        if (i < count(HvChannelInfo::Mix)) {
            const HvChannelInfo mix(HvChannelInfo::Mix, i);
            addWidgetToColumn(i, new HvInputMixerWidget(haverstrand, mix, this), mixerTab, mix, 1, false);
        }
        // There is a single generator panel, in column 0. It is made inside the loop and so
        // appears only when there is at least one analogue input.
        if (i == 0) {
            const HvChannelInfo generator(HvChannelInfo::Generator, 0);
            addWidgetToColumn(0, new HvGeneratorWidget(haverstrand, generator, this), generatorTab, generator, 1, false);
        }
    }
    setCurrentTabId(currentTab());
}

HvInputPageWidget::~HvInputPageWidget() = default;

HvZonePageWidget::HvZonePageWidget(HaverstrandProcessor* haverstrand) : HvPageWidget(haverstrand)
{
    setColumnsPerView(hvPagesColumns);
    const int sourceTab = addTab(tr("Source"), TabFirst);
    const int volumeTab = addTab(tr("Volume"), TabMiddle);
    const int restrictionsTab = addTab(tr("Restrictions"), TabMiddle);
    const int compressorTab = addTab(tr("Compressor"), TabLast);
    HaverstrandDataMap* map = hvPagesMap(haverstrand);
    // Without a data map the count is 0: the four tabs are still there, but no column is filled.
    const int zones = map ? int(map->zones().size()) : 0;
    for (int z = 0; z < zones; ++z) {
        const HvChannelInfo zone = HvChannelInfo::zone(z);
        addTitleToColumn(z, new HvTitleWidget(haverstrand, zone, HvTitleWidget::zoneParts));
        // Kept in a variable because it is linked to the restrictions panel of the same zone at
        // the end of the pass.
        auto* source = new HvZoneSourceWidget(haverstrand, zone, this);
        addWidgetToColumn(z, source, sourceTab, zone, 1, true);
        addWidgetToColumn(z, new HvZoneVolumeWidget(haverstrand, zone, this), volumeTab, zone, 1, true);
        auto* restrictions = new HvZoneRestrictionsWidget(haverstrand, zone, this);
        // The restrictions panel is filled by a separate build() call, made here before the panel
        // goes into its column.
        restrictions->build();
        restrictions->setFocus();
        addWidgetToColumn(z, restrictions, restrictionsTab, zone, 1, true);
        addWidgetToColumn(z, new HvZoneCompressorWidget(haverstrand, zone, this), compressorTab, zone, 1, true);
        // Has to wait until both panels exist. Each source panel is given the restrictions panel
        // of its own zone, never that of another column.
        source->setRestrictionsWidget(restrictions);
    }
    setCurrentTabId(currentTab());
}

HvZonePageWidget::~HvZonePageWidget() = default;

HvOutputPageWidget::HvOutputPageWidget(HaverstrandProcessor* haverstrand) : HvPageWidget(haverstrand)
{
    setColumnsPerView(hvPagesColumns);
    // As on the input page, the EQ view comes before the togglers; here it starts at the first
    // output.
    createEqView(HvChannelInfo::output(0));
    HaverstrandDataMap* map = hvPagesMap(haverstrand);
    const int outputs = map ? int(map->outputs().size()) : 0;
    for (int o = 0; o < outputs; ++o) {
        const HvChannelInfo output = HvChannelInfo::output(o);
        auto* title = new HvTitleWidget(haverstrand, output, HvTitleWidget::outputParts);
        addTitleToColumn(o, title);
        connect(title, &HvTitleWidget::nextChannel, this, &HvPageWidget::onNextChannelClicked);
        auto* panel = new HvOutputWidget(haverstrand, output, this);
        // This page adds no tabs of its own, so its panels are placed under the literal tab id 0.
        addWidgetToColumn(o, panel, 0, output, 1, true);
        connect(panel, &HvOutputWidget::nextChannel, this, &HvPageWidget::onNextChannelClicked);
        addEqToggler(new HvOutputEqToggler(title, panel));
    }
    setCurrentTabId(currentTab());
}

HvOutputPageWidget::~HvOutputPageWidget() = default;

HvSettingsPageWidget::HvSettingsPageWidget(HaverstrandProcessor* haverstrand) : HvPageWidget(haverstrand)
{
    setColumnsPerView(hvPagesColumns);
    const int information = addTab(tr("Information"), TabFirst);
    const int gpio = addTab(tr("GPIO"), TabMiddle);
    const int routing = addTab(tr("Routing"), TabMiddle);
    const int network = addTab(tr("Network"), TabMiddle);
    const int power = addTab(tr("Power"), TabMiddle);
    const int library = addTab(tr("Library"), TabLast);
    HaverstrandDataMap* map = hvPagesMap(haverstrand);
    // Settings panels belong to no channel, so one default channel info is passed for all of them.
    const HvChannelInfo none;
    addWidgetToColumn(0, new HvSettingsDeviceInfoWidget(haverstrand, this), information, none, 1, true);
    // Shares column 0 of the Information tab with the device panel, and is left out when the map
    // is missing or has no Dante parameter.
    if (map && map->findParameter(QLatin1String(hvDanteIdentity)))
        addWidgetToColumn(0, new HvSettingsDanteInfoWidget(haverstrand, this), information, none, 1, true);
    addWidgetToColumn(1, new HvSettingsSysInfoWidget(haverstrand, this), information, none, 1, true);
    addWidgetToColumn(1, new HvSettingsPasswordWidget(haverstrand, this), information, none, 1, true);
    // Columns count from 0 and the GPIO panels from 1: columns 0, 1 and 2 get panels 1, 2 and 3.
    for (int i = 0; i < hvGpioCount; ++i)
        addWidgetToColumn(i, new HvSettingsGPIOWidget(haverstrand, this, i + 1), gpio, none, 1, true);
    // One class serves both routing panels; the bank passed in tells them apart. Unlike the Dante
    // information panel, the Dante routing panel does not depend on the data map.
    addWidgetToColumn(0, new HvSettingsOutputRoutingWidget(haverstrand, HvChannelInfo::Spdif, this), routing, none, 1,
                      true);
    addWidgetToColumn(1, new HvSettingsOutputRoutingWidget(haverstrand, HvChannelInfo::Dante, this), routing, none, 1,
                      true);
    addWidgetToColumn(0, new HvSettingsNetWIFIWidget(haverstrand, this), network, none, 2, true);
    addWidgetToColumn(1, new HvSettingsNetLanWidget(haverstrand, this), network, none, 2, true);
    addWidgetToColumn(0, new HvSettingsPowerWidget(haverstrand, this), power, none, 3, true);
    // A null widget gives column 1 an entry under the Power tab without a panel.
    addWidgetToColumn(1, nullptr, power, none, 1, true);
    HvWidget* presets = new HvSettingsPresetsWidget(haverstrand, this);
    addWidgetToColumn(0, presets, library, none, 4, false);
    // The expanding vertical policy lets the presets panel take up spare height, while its width
    // stays at the preferred size.
    presets->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setCurrentTabId(currentTab());
}

HvSettingsPageWidget::~HvSettingsPageWidget() = default;

} // namespace zok::processor_ui
