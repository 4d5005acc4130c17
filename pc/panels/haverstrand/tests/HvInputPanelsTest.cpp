// The input page's "Mixer", "Generator" and "Dante" panels on the amplifier of
// tests/data, offscreen: what they bind, show and write.
#include "panels/AudioMeterWidget.h"
#include "panels/CollapseWidget.h"
#include "panels/DanteSelector.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvGeneratorWidget.h"
#include "panels/haverstrand/HvInputDanteWidget.h"
#include "panels/haverstrand/HvInputMixerWidget.h"
#include "panels/haverstrand/HvTitleWidget.h"
#include "panels/haverstrand/tests/HvInputPageFixture.h"
#include "testing/TestSupport.h"
#include "ui_HvGeneratorWidget.h"

#include "devices/dante/DanteDevice.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace zok::processor_ui {
namespace {

// Counts the notices of one parameter: a panel that writes it while it is built shows
// up here.
class HvInputNoticeCount : public ParamChangeListener
{
public:
    // Neither the id nor the value is looked at, so the count means something only while the
    // listener is attached to a single parameter.
    void valueChanged(int, const QVariant&) override { ++count; }
    int count = 0;
};

// Shared by the mixer tests and, as the base class, by the generator and Dante fixtures below.
class HvInputPanels : public testing::HvInputPageFixture
{
protected:
    // The index counts mixes from 0, so 0 binds MIX-1 and 1 binds MIX-2. A null processor falls
    // back to the fixture's amplifier; a test that wants a panel without any processor has to
    // construct the widget itself.
    std::unique_ptr<HvInputMixerWidget> mixer(int index, HaverstrandProcessor* processor = nullptr)
    {
        return std::make_unique<HvInputMixerWidget>(processor ? processor : amplifier,
                                                    HvChannelInfo(HvChannelInfo::Mix, index));
    }
    // The frame takes its ranges from the same map whose indexOfName() gives the strips their
    // meter indices, so a level set here by name is found by the strip of that input.
    HaverstrandMeterFrame frameOf(std::initializer_list<std::pair<const char*, float>> levels) const
    {
        HaverstrandMeterFrame frame;
        frame.setDefinitions(QVector<HvMeterRange>(map().meterTable().begin(), map().meterTable().end()));
        for (const auto& [name, level] : levels)
            frame.setLevel(QLatin1String(name), level);
        return frame;
    }
    // Takes the first label found inside each group as its title. The groups hold strips with
    // labels of their own, so the title label has to stay ahead of them in the search.
    static QStringList groupTitles(const HvInputMixerWidget& panel)
    {
        QStringList titles;
        for (const CollapseWidget* group : panel.groups())
            titles << group->findChild<QLabel*>()->text();
        return titles;
    }
};

TEST_F(HvInputPanels, AMixsStripsBindItsGainsTheInputsNamesAndTheirPair)
{
    // Names and gain are set before the panel exists, so what it shows must come from reading the
    // parameters while it is built and not from a later notice. The markup in the first name has
    // to appear literally.
    parameter("IN-100.NAME").setValue(QStringLiteral("Lectern <b>"));
    parameter("IN-101.NAME").setValue(QStringLiteral("Choir"));
    parameter("MIX-1.GAIN-101").setValue(-6.0);
    auto panel = mixer(0);
    EXPECT_EQ(groupTitles(*panel), QStringList({"Analog", "SPDIF", "Dante"}));
    // Four analog inputs (100 to 103), two SPDIF (200, 201) and two Dante (300, 301) in that
    // order, so strip 4 is input 200 and strip 7 is input 301.
    ASSERT_EQ(panel->strips().size(), 8);
    HvSingleMixerWidget* first = panel->strips().at(0);
    HvSingleMixerWidget* second = panel->strips().at(1);
    EXPECT_EQ(first->gainParameter()->name(), "MIX-1.GAIN-100");
    EXPECT_EQ(second->gainParameter()->name(), "MIX-1.GAIN-101");
    EXPECT_EQ(panel->strips().at(4)->gainParameter()->name(), "MIX-1.GAIN-200");
    EXPECT_EQ(panel->strips().at(7)->gainParameter()->name(), "MIX-1.GAIN-301");
    EXPECT_EQ(mixer(1)->strips().at(0)->gainParameter()->name(), "MIX-2.GAIN-100");
    EXPECT_EQ(first->nameLabel()->text(), "Lectern <b>");
    EXPECT_EQ(first->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(second->nameLabel()->text(), "Choir");
    EXPECT_DOUBLE_EQ(second->gainSlider()->readOut()->value(), -6.0);
    // Both strips of a pair follow the STEREO parameter of the pair's first input. Only the first
    // strip knows a partner meter, because it alone draws the second bar; the second strip's
    // partner index is -1.
    EXPECT_EQ(first->stereoParameter(), &parameter("IN-100.STEREO"));
    EXPECT_EQ(second->stereoParameter(), &parameter("IN-100.STEREO"));
    EXPECT_EQ(panel->strips().at(5)->stereoParameter(), &parameter("IN-200.STEREO"));
    EXPECT_EQ(first->sourceMeterIndex(), map().indexOfName("IN-100"));
    EXPECT_EQ(first->partnerMeterIndex(), map().indexOfName("IN-101"));
    EXPECT_GE(first->partnerMeterIndex(), 0);
    EXPECT_EQ(second->partnerMeterIndex(), -1);

    const AudioMeterSettings& meter = first->meter()->settings();
    // Bottom and rest are both -60, so a strip that has not received a level yet looks the same as
    // one at the bottom of its scale.
    EXPECT_EQ((std::vector<float>{meter.top, meter.redThreshold, meter.yellowThreshold, meter.bottom, meter.rest}),
              (std::vector<float>{3, 3, -3, -60, -60}));
    EXPECT_DOUBLE_EQ(first->gainSlider()->readOut()->minimum(), -80.0);
    EXPECT_DOUBLE_EQ(first->gainSlider()->readOut()->maximum(), 0.0);

    EXPECT_EQ(first->badge()->text(), "1");
    EXPECT_EQ(second->badge()->text(), "2");
    // One write has to reshape both strips: the first takes over the pair's badge and a dual bar,
    // the second disappears. Switching back is checked on the same panel, since the strips are
    // kept and not rebuilt.
    parameter("IN-100.STEREO").setValue(true);
    EXPECT_EQ(first->badge()->text(), "1+2");
    EXPECT_TRUE(first->meter()->hasOption(AudioMeterWidget::DualBar));
    EXPECT_TRUE(second->isHidden());
    EXPECT_FALSE(first->isHidden());
    parameter("IN-100.STEREO").setValue(false);
    EXPECT_EQ(first->badge()->text(), "1");
    EXPECT_FALSE(first->meter()->hasOption(AudioMeterWidget::DualBar));
    EXPECT_FALSE(second->isHidden());
}

TEST_F(HvInputPanels, AStripsMeterFollowsItsInputAndThePartnerWhilePaired)
{
    auto panel = mixer(0);
    HvSingleMixerWidget* first = panel->strips().at(0);
    HvSingleMixerWidget* second = panel->strips().at(1);
    // The frame carries the partner's level as well, so a first strip that read it while mono
    // would show -30 in its second bar.
    first->metersUpdated(frameOf({{"IN-100", -20.0f}, {"IN-101", -30.0f}}));
    EXPECT_DOUBLE_EQ(first->meter()->level(), -20.0);
    EXPECT_NE(first->meter()->secondLevel(), -30.0) << "mono: one bar";
    second->metersUpdated(frameOf({{"IN-101", -30.0f}}));
    EXPECT_DOUBLE_EQ(second->meter()->level(), -30.0);

    parameter("IN-100.STEREO").setValue(true);
    first->metersUpdated(frameOf({{"IN-100", -10.0f}, {"IN-101", -12.0f}}));
    EXPECT_DOUBLE_EQ(first->meter()->level(), -10.0);
    EXPECT_DOUBLE_EQ(first->meter()->secondLevel(), -12.0);
    // The second strip was hidden by the pairing and keeps the -30 from its last mono update. The
    // panel itself is never shown in this test, so the strip has to go by its own hidden state:
    // judged by isVisible(), the first strip would ignore its frames too.
    second->metersUpdated(frameOf({{"IN-101", -5.0f}}));
    EXPECT_DOUBLE_EQ(second->meter()->level(), -30.0) << "a hidden strip ignores meter tables";

    // The Dante inputs have no meter: their index reads the floor, drawn at the bottom.
    HvSingleMixerWidget* dante = panel->strips().at(6);
    ASSERT_EQ(dante->sourceMeterIndex(), -1);
    dante->resize(300, 80);
    dante->metersUpdated(frameOf({{"IN-100", -10.0f}}));
    EXPECT_DOUBLE_EQ(dante->meter()->level(), -144.0);
    // The level itself stays at -144 and only the drawing is clamped, so the check compares
    // pictures: one grabbed at -144 and one at -60 must be identical.
    const QImage floor = dante->meter()->grab().toImage();
    dante->meter()->setLevel(-60.0);
    EXPECT_EQ(dante->meter()->grab().toImage(), floor) << "clamped to the scale's bottom";
}

TEST_F(HvInputPanels, TheSliderWritesTheMixGainAndTheAmplifiersValueIsOnlyShown)
{
    auto panel = mixer(0);
    HvSingleMixerWidget* first = panel->strips().at(0);
    GainSlider* slider = first->gainSlider();
    // Moving the inner QSlider sends the change along the same path as a user's drag.
    // positionForValue() turns the gain into a slider position first, as the two use different
    // units.
    slider->slider()->setValue(slider->positionForValue(-12.0));
    EXPECT_FLOAT_EQ(parameter("MIX-1.GAIN-100").value().toFloat(), -12.0f);

    // Beyond the slider's top, and between its steps: shown, never written back.
    parameter("MIX-1.GAIN-100").applyFromDevice(6.0);
    // The read-out stops at its maximum of 0 while the parameter keeps 6. If the slider's own
    // adjustment were taken for a user's change, the amplifier's gain would drop from 6 to 0
    // merely by being displayed.
    EXPECT_DOUBLE_EQ(slider->readOut()->value(), 0.0);
    EXPECT_FLOAT_EQ(parameter("MIX-1.GAIN-100").value().toFloat(), 6.0f);
    parameter("MIX-1.GAIN-100").applyFromDevice(-20.04);
    EXPECT_NEAR(slider->readOut()->value(), -20.0, 1e-9);
    // The tolerance of 1e-4 is far below the 0.04 between the real and the shown value, so a
    // rounded -20.0 written back would fail here.
    EXPECT_NEAR(parameter("MIX-1.GAIN-100").value().toFloat(), -20.04f, 1e-4);
    EXPECT_TRUE(map().sendQueue().empty());
}

TEST_F(HvInputPanels, TheDanteGroupNeedsTheAmplifiersDanteInterface)
{
    Model other;
    // This amplifier gets its data map from the definition without the SYSTEM segment, which the
    // suite's setup installed.
    auto* plain = new AmplifierKVQ7111(&other);
    other.addProcessor(plain);
    ASSERT_TRUE(plain->dataMap());
    // Confirms that the Dante parameters are really gone from the map; otherwise the missing group
    // below would prove nothing.
    EXPECT_FALSE(plain->dataMap()->findParameter(QStringLiteral("SYSTEM.DANTE.MAC")));
    auto panel = mixer(0, plain);
    EXPECT_EQ(groupTitles(*panel), QStringList({"Analog", "SPDIF"}));
    // Four analog and two SPDIF strips remain of the eight.
    EXPECT_EQ(panel->strips().size(), 6);

    // Without a data map: no group at all, and a lone strip that writes nothing.
    auto empty = std::make_unique<HvInputMixerWidget>(nullptr, HvChannelInfo(HvChannelInfo::Mix, 0));
    EXPECT_TRUE(empty->groups().isEmpty());
    HvSingleMixerWidget lone(nullptr, HvChannelInfo(HvChannelInfo::Mix, 0), HvChannelInfo(HvChannelInfo::Analog, 0));
    // Called directly, as the slider would call it, with no gain parameter behind the strip: it
    // has to return without touching one.
    lone.onGainSliderChanged(-3.0);
    EXPECT_EQ(lone.badge()->text(), "1");
    EXPECT_TRUE(lone.nameLabel()->text().isEmpty());
    EXPECT_DOUBLE_EQ(lone.meter()->level(), -60.0);
}

TEST_F(HvInputPanels, TheMixerTabShowsCollapsibleGroupsOfStrips)
{
    HvInputPageWidget page(amplifier);
    page.resize(1200, 800);
    page.show();
    // The checks below use isVisible(), which is true only when the widget and its ancestors are
    // shown, so the page has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QAbstractButton* tab = nullptr;
    // The tab is found by its caption. If no button carries it, the pointer stays null and the
    // test ends at the assertion.
    for (QAbstractButton* button : page.tabButtons().buttons())
        if (button->text() == QLatin1String("Mixer"))
            tab = button;
    ASSERT_TRUE(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
    auto* panel = page.columnAt(0)->findChild<HvInputMixerWidget*>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(page.columnAt(0)->title()->meter()->isVisible()) << "the titles' meters are off on this tab";
    EXPECT_EQ(groupTitles(*panel), QStringList({"Analog", "SPDIF", "Dante"}));
    for (HvSingleMixerWidget* strip : panel->strips())
        EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(page.columnAt(1)->findChild<HvInputMixerWidget*>());
    // Column 0 holds the first mix and column 1 the second, so the third column has nothing to
    // show on this tab.
    EXPECT_FALSE(page.columnAt(2)->isVisible()) << "two mixes";

    // Strips 0 to 3 belong to the analog group and strip 4 is the first of SPDIF, so the loop and
    // the check after it lie on either side of the group's border. The second click opens the
    // group again.
    QTest::mouseClick(panel->groups().at(0)->button(), Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel->strips().at(i)->isVisible()) << i;
    EXPECT_TRUE(panel->strips().at(4)->isVisible()) << "the other groups stay open";
    QTest::mouseClick(panel->groups().at(0)->button(), Qt::LeftButton);
    EXPECT_TRUE(panel->strips().at(0)->isVisible());
}

class HvGeneratorPanel : public HvInputPanels
{
protected:
    // Unlike mixer(), this passes a null processor on unchanged, which the test without a data map
    // relies on.
    std::unique_ptr<HvGeneratorWidget> generator(HaverstrandProcessor* processor)
    {
        return std::make_unique<HvGeneratorWidget>(processor, HvChannelInfo(HvChannelInfo::Generator, 0));
    }
};

TEST_F(HvGeneratorPanel, OpeningShowsTheAmplifiersTypeAndWritesNothing)
{
    // The sine is the list's first item: a panel that chose by position would click
    // "Noise" here and switch the amplifier to noise.
    HvParameter& type = parameter("GENERATOR.TYPE");
    ASSERT_EQ(type.valueText(), "SINE");
    ASSERT_EQ(type.storedValue().toInt(), 0);
    // The listener is attached before the panel is built, so a write from the constructor would be
    // counted. Both assertions come before addListener(): a failing one returns at once and would
    // skip the removeListener() at the end.
    HvInputNoticeCount notices;
    type.addListener(&notices);
    auto panel = generator(amplifier);
    Ui::GeneratorWidget& form = panel->controls();
    EXPECT_EQ(notices.count, 0);
    EXPECT_EQ(type.valueText(), "SINE");
    EXPECT_TRUE(form.buttonSine->isChecked());
    EXPECT_FALSE(form.widgetSine->isHidden());
    EXPECT_TRUE(form.widgetPink->isHidden());

    type.setValue(QStringLiteral("PINK"));
    EXPECT_TRUE(form.buttonPink->isChecked());
    EXPECT_TRUE(form.widgetSine->isHidden());
    EXPECT_FALSE(form.widgetPink->isHidden());
    // The single notice is the test's own setValue(). Checking the button to match the new type
    // must not write the type a second time.
    EXPECT_EQ(notices.count, 1) << "the shown change writes nothing back";
    type.setValue(QStringLiteral("SINE"));
    EXPECT_TRUE(form.buttonSine->isChecked());
    EXPECT_FALSE(form.widgetSine->isHidden());

    // A panel opened on a pink amplifier.
    type.setValue(QStringLiteral("PINK"));
    // The first panel is still alive here, so two panels follow the same parameter. The new one
    // has to pick up PINK by reading it, as no change arrives after it is built.
    auto pink = generator(amplifier);
    EXPECT_TRUE(pink->controls().buttonPink->isChecked());
    EXPECT_TRUE(pink->controls().widgetSine->isHidden());
    // The counter is a local object, so it has to be detached before it goes out of scope while
    // the parameter lives on.
    type.removeListener(&notices);
}

TEST_F(HvGeneratorPanel, TheButtonsWriteTheTypesWordAndTheFrequenciesKeepTheirLimits)
{
    HvParameter& type = parameter("GENERATOR.TYPE");
    // Starting from PINK makes the click on "Sine" below a real change of type.
    type.setValue(QStringLiteral("PINK"));
    auto panel = generator(amplifier);
    // As wide as a column of a page 1200 pixels wide.
    panel->resize(300, 160);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    Ui::GeneratorWidget& form = panel->controls();
    // One segmented row: "Sine" and "Noise" side by side, as wide as each other.
    EXPECT_EQ(form.buttonSine->geometry().right() + 1, form.buttonPink->geometry().left());
    EXPECT_EQ(form.buttonSine->y(), form.buttonPink->y());
    EXPECT_EQ(form.buttonSine->width(), form.buttonPink->width());
    EXPECT_TRUE(form.buttonPink->isChecked());

    QTest::mouseClick(form.buttonSine, Qt::LeftButton);
    EXPECT_EQ(type.valueText(), "SINE");
    EXPECT_TRUE(form.widgetSine->isVisible());
    EXPECT_FALSE(form.widgetPink->isVisible());
    QTest::mouseClick(form.buttonPink, Qt::LeftButton);
    EXPECT_EQ(type.valueText(), "PINK");
    EXPECT_TRUE(form.widgetPink->isVisible());
    // The panel hides these two labels once it has a data map, even while the noise row is open;
    // without a map they stay, as the last generator test shows.
    EXPECT_FALSE(form.labelPinkLPFFreq->isVisible());
    EXPECT_FALSE(form.labelPinkHPFFreq->isVisible());

    // Each box is paired with the parameter it must be bound to and with its range. The loop
    // compares the box's value with that parameter, so a box bound to the wrong frequency shows up
    // as long as the two values differ.
    const struct
    {
        QDoubleSpinBox* box;
        const char* name;
        double minimum, maximum;
    } frequencies[] = {{form.doubleSpinBoxSineFreq, "GENERATOR.SINE.FREQ", 20, 20000},
                       {form.doubleSpinBoxPinkLPFFreq, "GENERATOR.PINK.LPF_FREQ", 100, 20000},
                       {form.doubleSpinBoxPinkHPFFreq, "GENERATOR.PINK.HPF_FREQ", 20, 2000}};
    for (const auto& frequency : frequencies) {
        EXPECT_EQ(frequency.box->decimals(), 1) << frequency.name;
        EXPECT_EQ(frequency.box->suffix(), "Hz") << frequency.name;
        EXPECT_DOUBLE_EQ(frequency.box->singleStep(), 0.1) << frequency.name;
        EXPECT_DOUBLE_EQ(frequency.box->minimum(), frequency.minimum) << frequency.name;
        EXPECT_DOUBLE_EQ(frequency.box->maximum(), frequency.maximum) << frequency.name;
        EXPECT_DOUBLE_EQ(frequency.box->value(), parameter(frequency.name).value().toDouble()) << frequency.name;
    }
    // 125.5 has one decimal, so the box keeps it unrounded, and it is exact in binary, so it comes
    // back from a float unchanged.
    form.doubleSpinBoxPinkHPFFreq->setValue(125.5);
    EXPECT_FLOAT_EQ(parameter("GENERATOR.PINK.HPF_FREQ").value().toFloat(), 125.5f);
    // A click toggles the box, so the expected true relies on the filter being off when the panel
    // opens.
    QTest::mouseClick(form.checkBoxPinkLPF, Qt::LeftButton);
    EXPECT_TRUE(parameter("GENERATOR.PINK.LPF_ENABLE").value().toBool());
}

TEST_F(HvGeneratorPanel, WithoutADataMapTheFormStaysAsDrawn)
{
    auto panel = generator(nullptr);
    Ui::GeneratorWidget& form = panel->controls();
    // With no type to read, nothing picks a row at opening: the button keeps the form's preset and
    // both rows stay open until the first click.
    EXPECT_TRUE(form.buttonPink->isChecked());
    EXPECT_FALSE(form.widgetSine->isHidden());
    EXPECT_FALSE(form.widgetPink->isHidden());
    EXPECT_FALSE(form.labelPinkLPFFreq->isHidden());
    QTest::mouseClick(form.buttonSine, Qt::LeftButton);
    EXPECT_TRUE(form.widgetPink->isHidden()) << "the rows follow the buttons, with nothing to write";
}

class HvDanteSourcePanel : public HvInputPanels
{
protected:
    // The index counts Dante inputs from 0 and doubles as the receive channel: 0 is IN-300 with
    // badge "1", 1 has badge "2".
    std::unique_ptr<HvDanteSelectorWidget> box(int index)
    {
        return std::make_unique<HvDanteSelectorWidget>(amplifier, HvChannelInfo(HvChannelInfo::Dante, index));
    }
};

TEST_F(HvDanteSourcePanel, TheFirstOfAPairLeadsASecondRowWhileStereo)
{
    auto pair = box(0);
    EXPECT_EQ(pair->firstBadge()->text(), "1");
    // The leading input has its second row from the start and only hides it while mono, so
    // switching to stereo shows the row and creates nothing.
    ASSERT_TRUE(pair->secondRow() && pair->secondBadge());
    EXPECT_EQ(pair->secondBadge()->text(), "2");
    EXPECT_EQ(pair->firstRow()->rxIndex(), 0);
    EXPECT_EQ(pair->secondRow()->rxIndex(), 1);
    EXPECT_TRUE(pair->secondRow()->isHidden());
    EXPECT_TRUE(pair->secondBadge()->isHidden());
    parameter("IN-300.STEREO").setValue(true);
    EXPECT_FALSE(pair->secondRow()->isHidden());
    EXPECT_FALSE(pair->secondBadge()->isHidden());
    parameter("IN-300.STEREO").setValue(false);
    EXPECT_TRUE(pair->secondRow()->isHidden());

    auto single = box(1);
    EXPECT_EQ(single->firstBadge()->text(), "2");
    EXPECT_EQ(single->firstRow()->rxIndex(), 1);
    // Here the row is a null pointer and not merely hidden, so code using secondRow() has to test
    // it first. The pair's stereo switch does not change that.
    EXPECT_FALSE(single->secondRow());
    parameter("IN-300.STEREO").setValue(true);
    EXPECT_FALSE(single->secondRow()) << "the second input never leads";
}

TEST_F(HvDanteSourcePanel, TheFieldShowsTheSourceInTheColoursOfItsState)
{
    auto pair = box(0);
    HvDanteChannelSelectorWidget* field = pair->firstRow();
    EXPECT_TRUE(field->isReadOnly());
    // An empty text means that no source was ever given; the "---" of the first case below means
    // that a source was given and has no device.
    EXPECT_TRUE(field->text().isEmpty()) << "no Dante device of the amplifier";

    // Black is the normal colour, red marks a missing source and light grey stands for Dante not
    // running. The last case checks that a device name with markup is shown literally.
    const struct
    {
        const char* device;
        const char* channel;
        bool running, missing;
        const char* text;
        const char* style;
    } cases[] = {
        {"", "", true, false, "---", "background-color:white;color:black;"},
        {"Stage-Rack", "03", true, false, "Stage-Rack => 03", "background-color:white;color:black;"},
        {"Gone", "01", true, true, "Gone => 01", "background-color:white;color:red;"},
        {"Stage-Rack", "03", false, false, "Stage-Rack => 03", "background-color:white;color:lightGray;"},
        {"<i>Rack</i>", "02", true, false, "<i>Rack</i> => 02", "background-color:white;color:black;"},
    };
    for (const auto& c : cases) {
        field->showSource(QLatin1String(c.device), QLatin1String(c.channel), c.running, c.missing);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->styleSheet(), c.style) << c.text;
        EXPECT_EQ(field->sourceDevice(), c.device);
        EXPECT_EQ(field->sourceChannel(), c.channel);
    }

    // The loop left "<i>Rack</i>" as the source, so it is set again: removal and return are
    // matched against the device currently shown. "Desk" going away therefore leaves the colour
    // alone, while "Stage-Rack" turns it red and, on its return, black.
    field->showSource(QStringLiteral("Stage-Rack"), QStringLiteral("03"), true, false);
    DanteDevice rack(QStringLiteral("Stage-Rack"), QStringLiteral("Stage-Rack"), QStringLiteral("00:1d:c1:00:00:09"));
    DanteDevice other(QStringLiteral("Desk"), QStringLiteral("Desk"), QStringLiteral("00:1d:c1:00:00:0a"));
    field->deviceRemoved(&other);
    EXPECT_NE(field->palette().color(QPalette::Text), QColor(Qt::red)) << "another device";
    field->deviceRemoved(&rack);
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::red));
    field->deviceAdded(&rack);
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));

    field->danteStopped();
    EXPECT_FALSE(field->isEnabled());
    field->danteStarted();
    EXPECT_TRUE(field->isEnabled());
}

TEST_F(HvDanteSourcePanel, APressOpensThePickerUnderTheFieldAfterThePress)
{
    auto pair = box(0);
    pair->resize(300, 80);
    pair->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pair.get()));
    HvDanteChannelSelectorWidget* field = pair->firstRow();
    field->showSource(QStringLiteral("Stage-Rack"), QStringLiteral("03"), true, false);
    QTest::mousePress(field, Qt::LeftButton);
    // The press only arranges for the picker to open later, so the pointer stays null until the
    // event loop has run. That is why the test waits, for up to 5000 ms, after the release.
    EXPECT_FALSE(field->selector()) << "not while the press is handled";
    QTest::mouseRelease(field, Qt::LeftButton);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return field->selector() != nullptr; }, 5000));
    DanteSelector* picker = field->selector();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    EXPECT_TRUE(picker->windowFlags() & Qt::Popup);
    const QPoint under = field->mapToGlobal(QPoint(0, field->height()));
    // The picker's corner may lie a few pixels off the field's lower left corner: 2 across and 2
    // down add up to 4 and pass, 3 and 2 do not.
    EXPECT_LE((picker->pos() - under).manhattanLength(), 4);
    picker->close();
}

} // namespace
} // namespace zok::processor_ui
