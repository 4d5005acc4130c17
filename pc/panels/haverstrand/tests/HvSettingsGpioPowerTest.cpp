// The settings page's GPIO pins and power settings.
#include "core/StartupTables.h"
#include "panels/TimeSlider.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvSettingsGpioWidget.h"
#include "panels/haverstrand/HvSettingsPowerWidget.h"
#include "panels/haverstrand/tests/HvSettingsFixture.h"
#include "testing/ModalWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cstdlib>

namespace zok::processor_ui {
namespace {

// A box answers a click on its mark or its text, which stand at its left.
void clickBox(QAbstractButton* box)
{
    // QTest clicks the middle of a widget by default, which in a wide box lies beyond the text.
    // For a box 20 high and 300 wide this clicks at 10, 10 instead of 150, 10.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

class HvSettingsGpio : public testing::HvSettingsFixture
{
protected:
    // The texts of the pin's box, in order: its header first.
    static QStringList texts(const QWidget& box)
    {
        QStringList found;
        // Children come in the order they were added, which makes the list comparable with the
        // table. Layouts are children too, but match neither cast.
        for (QObject* child : box.children()) {
            if (auto* label = qobject_cast<QLabel*>(child))
                found << label->text();
            else if (auto* check = qobject_cast<QCheckBox*>(child))
                found << QStringLiteral("[ ] ") + check->text();
        }
        return found;
    }

    const HvSettingsGPIOWidget::GpioPin& pin(const HvSettingsGPIOWidget& panel, int number) const
    {
        for (const auto& record : panel.pins())
            if (record->pin == number)
                return *record;
        // A missing pin fails the test, and the first record stands in so that the returned
        // reference is valid. This needs a panel with at least one pin.
        ADD_FAILURE() << "no pin " << number;
        return *panel.pins().front();
    }
};

TEST_F(HvSettingsGpio, EachKindShowsItsPinsWithTheTablesTextsWordForWord)
{
    // Watching starts before any panel exists, so a write during construction would be caught.
    // Pins 1 and 3 are left out because they have no parameter handle.
    watch({"SETUP.GPIO.PIN2", "SETUP.GPIO.PIN4", "SETUP.GPIO.PIN5", "SETUP.GPIO.PIN6", "SETUP.GPIO.PIN7",
           "SETUP.GPIO.PIN8"});
    const struct
    {
        int kind;
        // Kinds 1 to 3 are the three columns, and kind 0 puts the eight pins into one panel.
        std::vector<int> pins;
    } kinds[] = {{1, {1, 2, 3}}, {2, {4, 5, 6}}, {3, {7, 8}}, {0, {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const auto& kind : kinds) {
        HvSettingsGPIOWidget panel(amplifier.get(), nullptr, kind.kind);
        // Direct children only: these are the pins' boxes, without the labels and check boxes
        // inside them.
        const QList<QWidget*> boxes = panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(boxes.size(), int(kind.pins.size())) << kind.kind;
        for (size_t i = 0; i < kind.pins.size(); ++i) {
            // The table holds pin n at index n - 1, so its order must stay that of the pin
            // numbers.
            const GpioPin& entry = haverstrandGpioPins[size_t(kind.pins[i] - 1)];
            QStringList expected{QStringLiteral("PIN %1").arg(entry.pin)};
            // Each option adds its label and then its help text, the label marked when it can be
            // chosen. Pin 4 gives its header, \"[ ] Volume Control\", a help text, \"[ ] Off\" and
            // another help text.
            for (const GpioPinOption& option : entry.options)
                expected << (option.configurable ? QStringLiteral("[ ] ") : QString()) + option.label << option.help;
            EXPECT_EQ(texts(*boxes.at(int(i))), expected) << "pin " << entry.pin;
        }
    }
    EXPECT_TRUE(notices.ids.empty()) << "building writes nothing";
}

TEST_F(HvSettingsGpio, PinFoursBoxesCarryOptionTimes256PlusPinAndAClickWritesItsWord)
{
    HvSettingsGPIOWidget panel(amplifier.get(), nullptr, HvSettingsGPIOWidget::MiddlePins);
    // The simulated mouse click below needs a visible widget with its layout done, so the panel is
    // shown and waited for.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const HvSettingsGPIOWidget::GpioPin& four = pin(panel, 4);
    ASSERT_EQ(four.group.buttons().size(), 2);
    EXPECT_EQ(four.group.buttons().at(0)->text(), QStringLiteral("Volume Control"));
    EXPECT_EQ(four.group.buttons().at(1)->text(), QStringLiteral("Off"));
    // The option's index and the pin share one button id: 0 * 256 + 4 = 4 for the first option and
    // 1 * 256 + 4 = 260 for the second.
    EXPECT_EQ(four.group.id(four.group.buttons().at(0)), 4);
    EXPECT_EQ(four.group.id(four.group.buttons().at(1)), 260);
    EXPECT_TRUE(four.group.buttons().at(0)->isChecked()) << "the device's default";

    clickBox(four.group.buttons().at(1));
    EXPECT_TRUE(four.group.buttons().at(1)->isChecked());
    EXPECT_EQ(parameter("SETUP.GPIO.PIN4").itemText(), QStringLiteral("OFF"));
    // Pins 4 and 5 both offer this word, so a click handled with the wrong pin number would show
    // up here.
    EXPECT_EQ(parameter("SETUP.GPIO.PIN5").itemText(), QStringLiteral("VOLUME_CONTROL")) << "pin 5 untouched";
}

TEST_F(HvSettingsGpio, ADeviceChangeChecksTheMatchingBoxAlone)
{
    // Set before the panel is built, so the first check below tests what construction reads and
    // the later ones what a notice does.
    parameter("SETUP.GPIO.PIN6").applyFromDevice(QStringLiteral("OFF"));
    HvSettingsGPIOWidget panel(amplifier.get(), nullptr, HvSettingsGPIOWidget::MiddlePins);
    const QList<QAbstractButton*> six = pin(panel, 6).group.buttons();
    ASSERT_EQ(six.size(), 3);
    EXPECT_TRUE(six.at(2)->isChecked());
    watch({"SETUP.GPIO.PIN6"});
    parameter("SETUP.GPIO.PIN6").applyFromDevice(QStringLiteral("TRIGGER_12V_IN"));
    EXPECT_TRUE(six.at(0)->isChecked());
    EXPECT_FALSE(six.at(1)->isChecked());
    EXPECT_FALSE(six.at(2)->isChecked());
    // Checking a box on behalf of the device must not write back, as that could add a second
    // notice.
    EXPECT_EQ(notices.ids.size(), 1u) << "the device's change only";

    // A word the enumeration lacks changes nothing.
    parameter("SETUP.GPIO.PIN6").applyFromDevice(QStringLiteral("SOMETHING_ELSE"));
    EXPECT_TRUE(six.at(0)->isChecked());
}

TEST_F(HvSettingsGpio, FixedPinsShowBoldTextAndPinEightIsBoundButNeverWritten)
{
    HvSettingsGPIOWidget panel(amplifier.get(), nullptr, 0);
    for (const int number : {1, 3, 8}) {
        const HvSettingsGPIOWidget::GpioPin& fixed = pin(panel, number);
        EXPECT_TRUE(fixed.group.buttons().isEmpty()) << number;
        // Pin 8 has nothing to choose but still holds a handle to its parameter; pins 1 and 3 hold
        // none.
        EXPECT_EQ(bool(fixed.handle), number == 8) << number;
    }
    const QList<QLabel*> labels = panel.findChildren<QLabel*>();
    const auto bold = std::find_if(labels.begin(), labels.end(),
                                   [](QLabel* label) { return label->text() == QLatin1String("Power 3.3V"); });
    ASSERT_NE(bold, labels.end());
    EXPECT_TRUE((*bold)->font().bold());
    // Pin 8 alone is watched, since the clicks below may well change the configurable pins.
    watch({"SETUP.GPIO.PIN8"});
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        box->click();
    EXPECT_TRUE(notices.ids.empty()) << "no box writes pin 8";
}

TEST_F(HvSettingsGpio, TheGpioTabShowsThreeColumnsOfBoxesHeadedOnTheMidlightColour)
{
    HvSettingsPageWidget page(amplifier.get());
    page.resize(1300, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(page.tabButtons().button(1), Qt::LeftButton);
    QList<HvSettingsGPIOWidget*> shown;
    // The search also finds panels on tabs that are not in front, so only the visible ones are
    // kept.
    for (HvSettingsGPIOWidget* panel : page.findChildren<HvSettingsGPIOWidget*>())
        if (panel->isVisible())
            shown << panel;
    ASSERT_EQ(shown.size(), 3);
    // The panels must be found in column order, because the middle one is picked by its index
    // below.
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(page.columnAt(column)->panels().contains(shown.at(column)));
    QLabel* header = nullptr;
    for (QLabel* label : shown.at(1)->findChildren<QLabel*>())
        if (label->text() == QLatin1String("PIN 4"))
            header = label;
    ASSERT_TRUE(header);
    const QImage picture = header->grab().toImage();
    // Sampled two pixels from the right edge at half height, to meet the background rather than
    // the header's letters.
    const QColor pixel = picture.pixelColor(picture.width() - 2, picture.height() / 2);
    const QColor midlight = page.palette().color(QPalette::Midlight);
    // The differences of the three channels are added up. One step off in each of red, green and
    // blue gives 3 and still passes; 4 fails.
    EXPECT_LE(std::abs(pixel.red() - midlight.red()) + std::abs(pixel.green() - midlight.green())
                  + std::abs(pixel.blue() - midlight.blue()),
              3)
        << pixel.name().toStdString() << " against " << midlight.name().toStdString();
}

class HvSettingsPower : public testing::HvSettingsFixture
{
protected:
    void SetUp() override
    {
        // The base class checks the data map first, as the next line already needs it. Each test
        // then starts from AUDIO, a mode without a question, unless it sets another.
        HvSettingsFixture::SetUp();
        parameter("SETUP.POWER.POWER_ON").applyFromDevice(QStringLiteral("AUDIO"));
    }

    // Answers the next message box with the button of that text, remembering the box.
    void answerWith(const QString& button)
    {
        // Must be called before the click that opens the box: that click returns only once the box
        // is closed, so nothing after it could answer.
        testing::whenModal<QMessageBox>([this, button](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* choice : box->buttons()) {
                // The texts are appended, so a test that answers twice has to clear the list in
                // between.
                buttons << choice->text();
                if (choice->text() == button)
                    chosen = choice;
            }
            if (chosen)
                chosen->click();
        });
    }

    QString title;
    QString text;
    QStringList buttons;
};

TEST_F(HvSettingsPower, AnEcoModeAsksFirstAndCancelPutsTheCheckBackAfterAMillisecond)
{
    watch({"SETUP.POWER.POWER_ON", "SETUP.POWER.STANDBY_TIME", "SETUP.POWER.MUTE_TIME"});
    HvSettingsPowerWidget panel(amplifier.get(), nullptr);
    EXPECT_TRUE(notices.ids.empty()) << "building writes nothing";
    const auto box = [&](const char* name) { return panel.findChild<QCheckBox*>(QLatin1String(name)); };
    EXPECT_TRUE(box("checkBoxAudio")->isChecked());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    answerWith(QStringLiteral("Cancel"));
    clickBox(box("checkBoxTriggerEco"));
    EXPECT_EQ(title, QStringLiteral("Warning: Apply Power On Settings?"));
    EXPECT_EQ(text, QStringLiteral("All network activity is switched off in standby!\nYou might loose connection to the Amplifier!"));
    // The order of a message box's buttons can differ by platform, so the texts are sorted before
    // comparing.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Apply"), QStringLiteral("Cancel")}));
    // Cancel does not restore the check within the click. The refused mode stays checked until the
    // timer runs in the event loop.
    EXPECT_TRUE(box("checkBoxTriggerEco")->isChecked()) << "until the timer";
    // Waits for the restored check and goes on as soon as it is seen, after one second at the
    // latest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box("checkBoxAudio")->isChecked(); }, 1000));
    EXPECT_FALSE(box("checkBoxTriggerEco")->isChecked());
    EXPECT_EQ(parameter("SETUP.POWER.POWER_ON").itemText(), QStringLiteral("AUDIO"));
    // Neither the refused choice nor the return of the check to AUDIO may write a parameter.
    EXPECT_TRUE(notices.ids.empty());

    buttons.clear();
    answerWith(QStringLiteral("Apply"));
    // The same box again: the cancelled attempt must leave it able to ask once more, and now the
    // mode is written.
    clickBox(box("checkBoxTriggerEco"));
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_EQ(parameter("SETUP.POWER.POWER_ON").itemText(), QStringLiteral("TRIGGER_ECO"));
    ASSERT_TRUE(panel.standbyTimeSlider());
    EXPECT_TRUE(panel.standbyTimeSlider()->isVisible());
}

TEST_F(HvSettingsPower, TriggerAndNetworkApplyAtOnceAndHideTheStandbyTime)
{
    HvSettingsPowerWidget panel(amplifier.get(), nullptr);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const auto box = [&](const char* name) { return panel.findChild<QCheckBox*>(QLatin1String(name)); };
    struct Case
    {
        QCheckBox* box;
        const char* word;
        // Whether the standby time slider stays visible in this mode.
        bool standby;
    };
    // The mode with a standby time stands between two without, so the slider has to hide, come
    // back and hide again.
    const Case cases[] = {{box("checkBoxTrigger"), "TRIGGER", false},
                          {box("checkBoxAudioDSP"), "AUDIO_DSP", true},
                          {box("checkBoxNetwork"), "NETWORK", false}};
    for (const Case& c : cases) {
        clickBox(c.box);
        // A question still open would be the active modal window, so null shows that the mode was
        // applied without asking.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.word;
        EXPECT_EQ(parameter("SETUP.POWER.POWER_ON").itemText(), QLatin1String(c.word));
        EXPECT_EQ(panel.standbyTimeSlider()->isVisible(), c.standby) << c.word;
    }
}

TEST_F(HvSettingsPower, TheDevicesOwnModeDoesNothingEvenAnEcoOne)
{
    parameter("SETUP.POWER.POWER_ON").applyFromDevice(QStringLiteral("AUDIO_ECO"));
    HvSettingsPowerWidget panel(amplifier.get(), nullptr);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(panel.findChild<QCheckBox*>("checkBoxAudioEco")->isChecked());
    watch({"SETUP.POWER.POWER_ON"});
    // The box is already checked and its mode is the device's own, so the click must neither ask
    // nor write, although choosing an eco mode normally asks.
    clickBox(panel.findChild<QCheckBox*>("checkBoxAudioEco"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(notices.ids.empty());
    EXPECT_EQ(panel.indexOfMode(QStringLiteral("AUDIO_ECO")), 0);
    EXPECT_EQ(panel.indexOfMode(QStringLiteral("NETWORK")), 5);
    // A word that names no mode gives -1, so callers must test for it before using the result as
    // an index.
    EXPECT_EQ(panel.indexOfMode(QStringLiteral("SLEEP")), -1);

    // The device's change checks without writing; a word of no mode keeps the check.
    parameter("SETUP.POWER.POWER_ON").applyFromDevice(QStringLiteral("TRIGGER"));
    EXPECT_TRUE(panel.findChild<QCheckBox*>("checkBoxTrigger")->isChecked());
    // The one notice is the device's own change; moving the check added none.
    EXPECT_EQ(notices.ids.size(), 1u);
}

TEST_F(HvSettingsPower, TheTimeSlidersWriteAndFollowSeconds)
{
    HvSettingsPowerWidget panel(amplifier.get(), nullptr);
    TimeSlider* standby = panel.standbyTimeSlider();
    TimeSlider* mute = panel.muteTimeSlider();
    ASSERT_TRUE(standby && mute);
    EXPECT_EQ(standby->value(), 300);
    // The slider counts steps, while the parameter holds seconds: step 2 stands for 15 minutes,
    // and 15 * 60 = 900.
    standby->slider()->setValue(2);
    EXPECT_EQ(parameter("SETUP.POWER.STANDBY_TIME").value().toInt(), 900) << "the step \"15\"";
    parameter("SETUP.POWER.MUTE_TIME").applyFromDevice(120);
    // The way back: 120 seconds are 2 minutes, which is also position 2 here. The two sliders have
    // different steps, so a position means nothing without its slider.
    EXPECT_EQ(mute->slider()->value(), 2) << "the step \"2\"";
    EXPECT_EQ(mute->value(), 120);
}

TEST_F(HvSettingsPower, WithoutThePowerParametersNothingIsRegisteredOrCreated)
{
    // Without an amplifier the panel still builds and has its name, but both sliders are null, so
    // code that uses them has to check first.
    HvSettingsPowerWidget panel(nullptr, nullptr);
    EXPECT_TRUE(panel.modeGroup().buttons().isEmpty());
    EXPECT_EQ(panel.standbyTimeSlider(), nullptr);
    EXPECT_EQ(panel.muteTimeSlider(), nullptr);
    EXPECT_EQ(panel.objectName(), QStringLiteral("HvSettingsPowerWidget"));
}

} // namespace
} // namespace zok::processor_ui
