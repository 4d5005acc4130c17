// The zone's volume range, mute permission, GPIO volume control and compressor panels.
#include "panels/haverstrand/HvZoneCompressorWidget.h"
#include "panels/haverstrand/HvZoneVolumeWidget.h"
#include "panels/haverstrand/tests/HvZoneFixture.h"
#include "ui_HvZoneCompressorWidget.h"
#include "ui_HvZoneVolumeWidget.h"

#include <QTest>

namespace zok::processor_ui {
namespace {

// Each test gets a fresh panel for zone 0, whose parameters carry the prefix ZONE-A. The tests
// work from both ends: they edit a widget and read the parameter through value(), or push a
// parameter in with applyFromDevice() as the amplifier would and read the widget. As a member of
// the derived class the panel is destroyed before the members of HvZoneFixture.
class HvZoneVolume : public testing::HvZoneFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the panel is built on the fixture's amplifier.
        HvZoneFixture::SetUp();
        panel = std::make_unique<HvZoneVolumeWidget>(amplifier.get(), HvChannelInfo::zone(0));
    }

    Ui::HvZoneVolumeWidget& form() const { return panel->controls(); }
    float value(const char* name) const { return parameter(name).value().toFloat(); }

    std::unique_ptr<HvZoneVolumeWidget> panel;
};

TEST_F(HvZoneVolume, TheLimitsRestrictEachOtherAndPullTheGain)
{
    Ui::HvZoneVolumeWidget& f = form();
    // Row 1 is the maximum row, as the form names it.
    EXPECT_EQ(f.labelMin->text(), QStringLiteral("Max"));
    // The names of the two labels are crossed against their texts, but the spin boxes are not:
    // below, doubleSpinBoxMin edits GAIN_MIN and doubleSpinBoxMax edits GAIN_MAX.
    EXPECT_EQ(f.labelMax->text(), QStringLiteral("Min"));
    EXPECT_EQ(f.doubleSpinBoxMin->text(), QStringLiteral("-30.0dB"));
    // Each box's open end is the other limit. With a minimum of -30 and a maximum of 6, the
    // minimum box can go up to 6 and the maximum box down to -30.
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMin->maximum(), 6.0);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMax->minimum(), -30.0);
    EXPECT_EQ(f.labelVolume->text(), QStringLiteral("-20.00 dB"));

    // A minimum above the gain lifts the gain; the maximum box follows.
    f.doubleSpinBoxMin->setValue(-10.0);
    // The gain stood at -20, below the new minimum of -10, so editing one box changes two
    // parameters.
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MIN"), -10.0f);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN"), -10.0f);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMax->minimum(), -10.0);
    EXPECT_EQ(f.labelVolume->text(), QStringLiteral("-10.00 dB"));
    // A maximum below the gain lowers it; the minimum box follows.
    f.doubleSpinBoxMax->setValue(-12.0);
    // The maximum box now starts at -10, so the spin box clamps the -12 to -10.
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMax->value(), -10.0) << "never below the minimum";
    // Lowering the minimum to -40 first opens the maximum box's range, so that -15 is accepted
    // this time and pulls the gain down from -10.
    f.doubleSpinBoxMin->setValue(-40.0);
    f.doubleSpinBoxMax->setValue(-15.0);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MAX"), -15.0f);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN"), -15.0f);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMin->maximum(), -15.0);

    // The amplifier's limits: both boxes keep to each other, the gain moves in.
    parameter("ZONE-A.GAIN_MIN").applyFromDevice(-35.0f);
    // A limit from the amplifier has to move the range of the opposite box just as an edit does.
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMax->minimum(), -35.0);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMin->maximum(), -15.0) << "the minimum box keeps the maximum as its top";
    parameter("ZONE-A.GAIN_MAX").applyFromDevice(-20.0f);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMin->maximum(), -20.0);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMax->minimum(), -35.0);
    // The gain was still -15 from the edit above, so the new maximum of -20 pulls it down.
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN"), -20.0f);
    parameter("ZONE-A.GAIN_MIN").applyFromDevice(-18.0f);
    // The gain ends on the minimum just applied, although the maximum applied before it was -20.
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN"), -18.0f);
}

TEST_F(HvZoneVolume, ResetOpensTheLimitsAndSetTakesTheGain)
{
    Ui::HvZoneVolumeWidget& f = form();
    f.doubleSpinBoxMin->setValue(-20.0);
    f.doubleSpinBoxMax->setValue(0.0);
    QTest::mouseClick(f.buttonResetMax, Qt::LeftButton);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MAX"), 12.0f);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MIN"), -20.0f) << "only the maximum";
    // The minimum box's top has to follow the reset, or it would stay at the former maximum of 0.
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMin->maximum(), 12.0);
    // The maximum is moved off 12 again so that the full reset has both limits to change.
    f.doubleSpinBoxMax->setValue(0.0);
    QTest::mouseClick(f.buttonReset, Qt::LeftButton);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MIN"), -80.0f);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MAX"), 12.0f);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMax->minimum(), -80.0);
    // The minimum is moved off -80 again, otherwise the check after the single reset would hold
    // without the click.
    f.doubleSpinBoxMin->setValue(-20.0);
    QTest::mouseClick(f.buttonResetMin, Qt::LeftButton);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MIN"), -80.0f);

    // With the limits open from -80 to 12, -12.5 stays as it is and differs from both, so the
    // minimum found after the click can only come from the gain.
    parameter("ZONE-A.GAIN").applyFromDevice(-12.5f);
    EXPECT_EQ(f.labelVolume->text(), QStringLiteral("-12.50 dB"));
    QTest::mouseClick(f.buttonSetMin, Qt::LeftButton);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MIN"), -12.5f);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxMin->value(), -12.5);
    // The gain has to lie above the new minimum of -12.5 to stay unchanged; -2 does, and it then
    // replaces the maximum of 12.
    parameter("ZONE-A.GAIN").applyFromDevice(-2.0f);
    QTest::mouseClick(f.buttonSetMax, Qt::LeftButton);
    EXPECT_FLOAT_EQ(value("ZONE-A.GAIN_MAX"), -2.0f);
}

// The button ids double as the values of GPIO_VC: 0 is Off and 1 to 4 stand for pins 4 to 7. A box
// is enabled only while its pin's function is VOLUME_CONTROL, so the test changes the pins and the
// selection separately.
TEST_F(HvZoneVolume, TheGpioBoxesFollowTheVolumeControlAndThePins)
{
    Ui::HvZoneVolumeWidget& f = form();
    const struct
    {
        QCheckBox* box;
        int id;
    } ids[] = {{f.checkBoxGPIOOff, 0}, {f.checkBoxGPIO4, 1}, {f.checkBoxGPIO5, 2}, {f.checkBoxGPIO6, 3},
               {f.checkBoxGPIO7, 4}};
    // The ids are checked first because the later steps rely on them. The object name in the
    // message tells which box has the wrong one.
    for (const auto& entry : ids)
        EXPECT_EQ(f.buttonGroupGPIO->id(entry.box), entry.id) << entry.box->objectName().toStdString();
    EXPECT_TRUE(f.checkBoxGPIOOff->isChecked());
    EXPECT_TRUE(f.checkBoxGPIO4->isEnabled());
    EXPECT_TRUE(f.checkBoxGPIO5->isEnabled());
    EXPECT_FALSE(f.checkBoxGPIO6->isEnabled()) << "pin 6 is the 12 V trigger input";
    EXPECT_FALSE(f.checkBoxGPIO7->isEnabled()) << "pin 7 is the 12 V trigger output";

    parameter("SETUP.GPIO.PIN6").applyFromDevice(QStringLiteral("VOLUME_CONTROL"));
    // This is an ASSERT because a disabled box ignores the click that follows.
    ASSERT_TRUE(f.checkBoxGPIO6->isEnabled());
    QTest::mouseClick(f.checkBoxGPIO6, Qt::LeftButton);
    EXPECT_EQ(parameter("ZONE-A.GPIO_VC").value().toInt(), 3);
    // The other direction: the value 2 from the amplifier checks the box with id 2, which is pin
    // 5.
    parameter("ZONE-A.GPIO_VC").applyFromDevice(2);
    EXPECT_TRUE(f.checkBoxGPIO5->isChecked());
    parameter("SETUP.GPIO.PIN7").applyFromDevice(QStringLiteral("VOLUME_CONTROL"));
    EXPECT_TRUE(f.checkBoxGPIO7->isEnabled());
    parameter("SETUP.GPIO.PIN4").applyFromDevice(QStringLiteral("OFF"));
    // Losing the function has to disable a box that started enabled, not just leave new ones off.
    EXPECT_FALSE(f.checkBoxGPIO4->isEnabled());

    // Allow Mute is the zone's mute permission.
    EXPECT_TRUE(f.checkBoxAllowMute->isChecked());
    QTest::mouseClick(f.checkBoxAllowMute, Qt::LeftButton);
    EXPECT_FALSE(parameter("ZONE-A.MUTE_ENABLE").value().toBool());
}

TEST_F(HvZoneVolume, AVolumeControlOutsideTheBoxesLeavesThemAsTheyAre)
{
    // A second panel on zone 1 listens to ZONE-B, so the fixture's own panel for ZONE-A plays no
    // part here.
    HvZoneVolumeWidget zoneB(amplifier.get(), HvChannelInfo::zone(1));
    Ui::HvZoneVolumeWidget& f = zoneB.controls();
    // The value 4 selects pin 7 without the pin being given VOLUME_CONTROL in this test: a
    // selection from the amplifier is shown whether or not the user could have clicked the box.
    parameter("ZONE-B.GPIO_VC").applyFromDevice(4);
    EXPECT_TRUE(f.checkBoxGPIO7->isChecked());
    // No button has the id 7, so the last valid choice stays checked instead of falling back to
    // Off.
    parameter("ZONE-B.GPIO_VC").applyFromDevice(7);
    EXPECT_TRUE(f.checkBoxGPIO7->isChecked());
    EXPECT_FALSE(f.checkBoxGPIOOff->isChecked());
}

TEST_F(HvZoneVolume, WithoutADataMapNothingIsBound)
{
    // With a null amplifier the form keeps its own contents, such as the placeholder text of the
    // volume label, and pin 7 stays enabled because no pin parameter disables it.
    HvZoneVolumeWidget bare(nullptr, HvChannelInfo::zone(0));
    EXPECT_EQ(bare.controls().labelVolume->text(), QStringLiteral("TextLabel"));
    EXPECT_TRUE(bare.controls().checkBoxGPIOOff->isChecked());
    EXPECT_TRUE(bare.controls().checkBoxGPIO7->isEnabled());
    // The click has no gain to copy and must neither crash nor move the box.
    QTest::mouseClick(bare.controls().buttonSetMin, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bare.controls().doubleSpinBoxMin->value(), bare.controls().doubleSpinBoxMin->minimum());
}

class HvZoneCompressor : public testing::HvZoneFixture
{
protected:
    void SetUp() override
    {
        HvZoneFixture::SetUp();
        panel = std::make_unique<HvZoneCompressorWidget>(amplifier.get(), HvChannelInfo::zone(0));
    }

    Ui::HvZoneCompressorWidget& form() const { return panel->controls(); }
    // The panel itself is not shown in these tests, so isVisible() would be false for all its
    // children. isVisibleTo() tells whether the widget would appear if the panel did.
    bool shows(QWidget* widget) const { return widget->isVisibleTo(panel.get()); }

    std::unique_ptr<HvZoneCompressorWidget> panel;
};

TEST_F(HvZoneCompressor, EnableIsTheBypassTheOtherWayRound)
{
    // The button starts unchecked because the bypass starts on. One click clears the bypass, and a
    // bypass set by the amplifier unchecks the button again.
    ASSERT_TRUE(parameter("ZONE-A.COMPRESSOR.BYPASS").value().toBool());
    EXPECT_FALSE(form().buttonEnable->isChecked());
    QTest::mouseClick(form().buttonEnable, Qt::LeftButton);
    EXPECT_FALSE(parameter("ZONE-A.COMPRESSOR.BYPASS").value().toBool());
    parameter("ZONE-A.COMPRESSOR.BYPASS").applyFromDevice(true);
    EXPECT_FALSE(form().buttonEnable->isChecked());
}

// Default and Manual are the two states of the AUTO parameter: Default is true and hides
// widgetManual, Manual is false and shows it. The threshold lies outside that section and is
// visible at the start, in Default.
TEST_F(HvZoneCompressor, ManualAddsTheTimesRatioAndKnee)
{
    Ui::HvZoneCompressorWidget& f = form();
    EXPECT_TRUE(f.buttonDefault->isChecked());
    EXPECT_TRUE(shows(f.doubleSpinBoxThreshold));
    EXPECT_FALSE(shows(f.widgetManual));
    QTest::mouseClick(f.buttonManual, Qt::LeftButton);
    EXPECT_FALSE(parameter("ZONE-A.COMPRESSOR.AUTO").value().toBool());
    EXPECT_TRUE(shows(f.widgetManual));
    const QStringList labels{"Attack Time", "Release Time", "Hold Time", "Ratio", "Knee"};
    const QList<QLabel*> shown{f.labelAttack, f.labelRelease, f.labelHold, f.labelRatio, f.labelKnee};
    // The two lists are paired by index, so a label added to one needs its text at the same place
    // in the other.
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(shown.at(i)->text(), labels.at(i));
        EXPECT_TRUE(shows(shown.at(i)));
    }
    QTest::mouseClick(f.buttonDefault, Qt::LeftButton);
    EXPECT_TRUE(parameter("ZONE-A.COMPRESSOR.AUTO").value().toBool());
    EXPECT_FALSE(shows(f.widgetManual));

    // The amplifier switches the mode and the section at once.
    parameter("ZONE-A.COMPRESSOR.AUTO").applyFromDevice(false);
    EXPECT_TRUE(f.buttonManual->isChecked());
    EXPECT_TRUE(shows(f.widgetManual));
    parameter("ZONE-A.COMPRESSOR.AUTO").applyFromDevice(true);
    EXPECT_TRUE(f.buttonDefault->isChecked());
    EXPECT_FALSE(shows(f.widgetManual));
}

TEST_F(HvZoneCompressor, TheReleaseShowsInMillisecondsAndStepsByTen)
{
    Ui::HvZoneCompressorWidget& f = form();
    EXPECT_EQ(f.doubleSpinBoxRelease->text(), QStringLiteral("250.0ms"));
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxRelease->singleStep(), 10.0);
    f.doubleSpinBoxRelease->stepUp();
    // The parameter holds seconds while the box shows milliseconds: 0.25 reads as 250.0ms, and one
    // step of 10 makes it 260, written as 0.26. The tolerance allows for rounding in the
    // conversion.
    EXPECT_NEAR(parameter("ZONE-A.COMPRESSOR.RELEASE").value().toDouble(), 0.26, 1e-6);
    EXPECT_EQ(f.doubleSpinBoxAttack->text(), QStringLiteral("10.0ms"));
    EXPECT_EQ(f.doubleSpinBoxRatio->text(), QStringLiteral("4.0"));
    EXPECT_EQ(f.doubleSpinBoxKnee->text(), QStringLiteral("6.0dB"));
}

TEST_F(HvZoneCompressor, WithoutADataMapTheDefaultsStayAndTheManualSectionIsHidden)
{
    HvZoneCompressorWidget bare(nullptr, HvChannelInfo::zone(0));
    EXPECT_TRUE(bare.controls().buttonDefault->isChecked());
    EXPECT_FALSE(bare.controls().buttonEnable->isChecked());
    // Visibility is asked relative to this panel, not through shows(), which measures against the
    // fixture's own.
    EXPECT_FALSE(bare.controls().widgetManual->isVisibleTo(&bare));
    // A zone without a compressor mode shows everything, Manual checked.
    HvZoneCompressorWidget zoneless(amplifier.get(), HvChannelInfo::zone(5));
    // Here the amplifier exists but zone index 5 has no mode to bind, which ends the opposite way
    // from the panel without an amplifier above.
    EXPECT_TRUE(zoneless.controls().buttonManual->isChecked());
    EXPECT_TRUE(zoneless.controls().widgetManual->isVisibleTo(&zoneless));
}

} // namespace
} // namespace zok::processor_ui
