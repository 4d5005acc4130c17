// The Haverstrand zone page in the running program: the demo KVQ7113 bound to the
// simulated amplifier; its window's "Zone" page shows each zone's restrictions,
// source, volume and compressor with the amplifier's values, and edits reach it.
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvRestrictButton.h"
#include "panels/haverstrand/HvZoneCompressorWidget.h"
#include "panels/haverstrand/HvZoneRestrictionsWidget.h"
#include "panels/haverstrand/HvZoneSourceWidget.h"
#include "panels/haverstrand/HvZoneVolumeWidget.h"
#include "shell/tests/HvProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

// The page number handed to showPage; the typed result that comes back is asserted, so a wrong
// number shows up as a failed cast and not as odd values later.
constexpr int hvZoneProgramPage = 2;

// Each test starts with the amplifier's values already in the data map, and finds panels and
// written lines through the helpers below.
class HvZonePageInTheProgram : public HvAmplifierInTheProgram
{
protected:
    // The amplifier's own values differ from the definitions' defaults here.
    void SetUp() override
    {
        // A failed ASSERT in the base returns only from the base's own function, so the failure
        // has to be asked for here before anything it prepares is used.
        HvAmplifierInTheProgram::SetUp();
        if (HasFatalFailure())
            return;
        // Two values are awaited because both must differ from the defaults before a page is
        // opened: source 100 and minimum gain -30 can only have come from the amplifier. A timeout
        // prints the simulator's output.
        ASSERT_TRUE(runEventLoopUntil(
            [this] {
                return value("ZONE-A.PRIMARY_SRC") == 100 && value("ZONE-A.GAIN_MIN") == -30;
            },
            hvProgramWaitMs))
            << sim.printed();
    }

    // A missing parameter reads as -1000, which equals neither awaited value, so the polling in
    // SetUp goes on instead of following a null pointer.
    double value(const char* name) const
    {
        const HvParameter* parameter = amplifier->dataMap()->getParameter(QLatin1String(name));
        return parameter ? parameter->value().toDouble() : -1000.0;
    }

    // The first panel of the asked type in column 0, which stands for zone A, or null, which
    // callers assert against. The type must be named in the call, since no argument gives it away.
    template <class Panel>
    static Panel* zoneAPanel(const processor_ui::HvZonePageWidget& page)
    {
        for (processor_ui::HvWidget* panel : page.columnAt(0)->panels())
            if (auto* found = qobject_cast<Panel*>(panel))
                return found;
        return nullptr;
    }

    // Looks for a line the simulator received at log position `from` or later. Taking `from`
    // before the edit keeps an equal line from earlier from counting; a negative answer means the
    // wait ran out.
    bool reached(const char* line, int from)
    {
        return sim.waitFor(QStringLiteral("rx"), QLatin1String(line), hvProgramWaitMs, from) >= 0;
    }
};

TEST_F(HvZonePageInTheProgram, TheZonePageShowsTheAmplifiersZonesAndWritesTheEdits)
{
    ProcessorDialog* dialog = openFromExplorer();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->resize(1300, 760);
    auto* page = showPage<processor_ui::HvZonePageWidget>(*dialog, hvZoneProgramPage);
    ASSERT_TRUE(page);
    // The tabs are clicked by index below: 0 Source, 1 Volume, 2 Restrictions, 3 Compressor. The
    // size is asserted first so that each at() stays in range.
    const QList<QAbstractButton*> tabs = page->tabButtons().buttons();
    ASSERT_EQ(tabs.size(), 4);
    QStringList tabTexts;
    for (QAbstractButton* tab : tabs)
        tabTexts << tab->text();
    EXPECT_EQ(tabTexts, (QStringList{"Source", "Volume", "Restrictions", "Compressor"}));

    // "Source": the amplifier's primary input and detector times.
    QTest::mouseClick(tabs.at(0), Qt::LeftButton);
    auto* source = zoneAPanel<processor_ui::HvZoneSourceWidget>(*page);
    ASSERT_TRUE(source && source->isVisible());
    // Controls are found by object name, so renaming one in a panel makes findChild return null
    // here.
    auto* primary = source->findChild<QComboBox*>(QStringLiteral("comboBoxPrimaryInput"));
    ASSERT_TRUE(primary);
    // This is the text for the source 100 awaited in SetUp: analogue codes here start at 100, so
    // 100 is "Analog 1" and 101 is "Analog 2".
    EXPECT_EQ(primary->currentText(), QStringLiteral("Analog 1"));
    // Every value the sim holds fits its control: opening the page wrote none back.
    for (const auto& line : sim.lines(QStringLiteral("rx")))
        for (const char* key : {".SRC-", ".PRIMARY_SRC", ".PRIORITY_SRC", ".DUCK.", ".COMPRESSOR.", ".GAIN_M", ".GPIO_VC"})
            EXPECT_FALSE(line.text.startsWith(QLatin1String("SET ZONE-")) && line.text.contains(QLatin1String(key)))
                << line.text.toStdString();
    // One mark serves both edits on this page, as the two awaited lines differ from each other.
    int from = sim.allLines().size();
    QTest::mouseClick(source->findChild<QPushButton*>(QStringLiteral("buttonPriorityPriority")), Qt::LeftButton);
    EXPECT_TRUE(reached("SET ZONE-A.DUCK.MODE OVERRIDE", from)) << sim.printed();
    // Manual comes before the attack box is used, because the box must be visible by then.
    QTest::mouseClick(source->findChild<QPushButton*>(QStringLiteral("buttonTAHRManual")), Qt::LeftButton);
    auto* attack = source->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxAttack"));
    ASSERT_TRUE(attack && attack->isVisible());
    EXPECT_EQ(attack->text(), QStringLiteral("5.000ms"));
    // The box counts in milliseconds and the amplifier in seconds: 12.0 is written as 0.012.
    attack->setValue(12.0);
    EXPECT_TRUE(reached("SET ZONE-A.DUCK.ATTACK 0.012", from)) << sim.printed();
    saveShot(dialog, QStringLiteral("hv-zone-page-source"));

    // "Restrictions": forbidding analogue input 2 takes it out of the primary list.
    QTest::mouseClick(tabs.at(2), Qt::LeftButton);
    auto* restrictions = zoneAPanel<processor_ui::HvZoneRestrictionsWidget>(*page);
    ASSERT_TRUE(restrictions && restrictions->isVisible());
    // The button is picked by its channel and not by its place in the row. The channel index
    // counts from 0, so index 1 is "Analog 2" and SRC-101; with no match the pointer stays null
    // and the ASSERT stops the test.
    processor_ui::HvRestrictButton* second = nullptr;
    for (processor_ui::HvRestrictButton* button : restrictions->buttons())
        if (button->channel() == HvChannelInfo(HvChannelInfo::Analog, 1))
            second = button;
    // Checked means the input is allowed, so one click forbids it and writes ENABLED 0.
    ASSERT_TRUE(second && second->isVisible() && second->isChecked());
    from = sim.allLines().size();
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(reached("SET ZONE-A.SRC-101.ENABLED 0", from)) << sim.printed();
    // The combo box found on the Source tab is read again without returning there; findText gives
    // -1 when no entry has the text.
    EXPECT_EQ(primary->findText(QStringLiteral("Analog 2")), -1);
    saveShot(dialog, QStringLiteral("hv-zone-page-restrictions"));

    // "Volume": the amplifier's gain and limits; a GPIO choice is written.
    QTest::mouseClick(tabs.at(1), Qt::LeftButton);
    auto* volume = zoneAPanel<processor_ui::HvZoneVolumeWidget>(*page);
    ASSERT_TRUE(volume && volume->isVisible());
    EXPECT_EQ(volume->findChild<QLabel*>(QStringLiteral("labelVolume"))->text(), QStringLiteral("-20.00 dB"));
    // The same -30 that SetUp waited for, now as the control formats it.
    EXPECT_EQ(volume->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxMin"))->text(), QStringLiteral("-30.0dB"));
    auto* gpio5 = volume->findChild<QCheckBox*>(QStringLiteral("checkBoxGPIO5"));
    ASSERT_TRUE(gpio5 && gpio5->isEnabled());
    EXPECT_FALSE(volume->findChild<QCheckBox*>(QStringLiteral("checkBoxGPIO7"))->isEnabled());
    from = sim.allLines().size();
    // On its box: a check box wider than its text takes clicks there only.
    QTest::mouseClick(gpio5, Qt::LeftButton, {}, QPoint(8, gpio5->height() / 2));
    EXPECT_TRUE(reached("SET ZONE-A.GPIO_VC 2", from)) << sim.printed();
    saveShot(dialog, QStringLiteral("hv-zone-page-volume"));

    // "Compressor": bypassed on the amplifier; Enable switches it on.
    QTest::mouseClick(tabs.at(3), Qt::LeftButton);
    auto* compressor = zoneAPanel<processor_ui::HvZoneCompressorWidget>(*page);
    ASSERT_TRUE(compressor && compressor->isVisible());
    auto* enable = compressor->findChild<QPushButton*>(QStringLiteral("buttonEnable"));
    // The button shows the opposite of the written parameter: unchecked is bypassed, and checking
    // it writes BYPASS 0.
    EXPECT_FALSE(enable->isChecked());
    from = sim.allLines().size();
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_TRUE(reached("SET ZONE-A.COMPRESSOR.BYPASS 0", from)) << sim.printed();
    // No line is awaited for this click; it only precedes reading the release time.
    QTest::mouseClick(compressor->findChild<QPushButton*>(QStringLiteral("buttonManual")), Qt::LeftButton);
    EXPECT_EQ(compressor->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxRelease"))->text(),
              QStringLiteral("250.0ms"));
    saveShot(dialog, QStringLiteral("hv-zone-page-compressor"));
}

} // namespace
