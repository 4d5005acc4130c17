// The Quembra processor window's "In/Out" and "Dante" tabs in the running program:
// the explorer's "Processing" opens the window of a processor bound to the simulated
// amplifier, whose Dante module and a mixing desk are peers on a simulated Dante hub
// in the test process (the module also as the stand-alone program the main job
// starts); what the tabs show and what a change there sends.
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/tests/HubFixture.h"
#include "devices/dante/tests/manager/ManagerFixture.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/DanteSelector.h"
#include "panels/ProcessorTabBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/DanteRoutingWidget.h"
#include "panels/quembra/DirectSource.h"
#include "panels/quembra/InOutSetupWidget.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "shell/ObjectInspector.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "shell/tests/RowMenu.h"
#include "sim/dante/SimDanteController.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zok;
using namespace zok::testing;

// Runs the program against a simulated amplifier and Dante hub and checks both directions: values
// stored in the amplifier or on the hub appear in a tab, and changes made in the tab are read back
// as the amplifier's last put or the hub's subscription list. The base fixture brings up hub,
// module, desk and amplifier in that order, because the amplifier is told the module's MAC
// address, known only once the module is on the hub. A test then binds a processor, opens its
// window and picks a tab by title. A derived fixture swaps in a separate module process for the
// same Dante check.
constexpr int tabsBindWaitMs = 15000;
// The name of the first analog input starts right after the device name.
constexpr int tabsNameOffset = 32;
// Bounds the indices showTab tries to 0 to 7; a tab at index 8 would not be found.
constexpr int tabsMostTabs = 8;

// Subclasses change what plays the module by overriding addModule, which has to leave the module's
// address in moduleMac.
class QuembraTabsInTheProgram : public QuembraProgramTest
{
protected:
    // A fatal assertion ends only the function it stands in, so the helpers are wrapped to stop
    // the set-up as well.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        // With the in-process module peers.front() is the module afterwards; with the stand-alone
        // program it becomes the desk. Commands sent through it therefore name the device they
        // mean.
        ASSERT_NO_FATAL_FAILURE(addModule());
        ASSERT_FALSE(moduleMac.isEmpty());
        peers.push_back(std::make_unique<sim::SimDanteController>(hub.port(), "Desk"));
        ASSERT_TRUE(peers.back()->connected());
        // The desk offers two channels so that a subscription can move from 01 to 02. rfind with
        // position 0 is a prefix test: it gives 0 only when the reply begins with "ok".
        for (const char* line : {"module Desk tx-channels 48000 01 02", "module Desk manufacturer OtherAudio"})
            ASSERT_EQ(peers.front()->command(line).rfind("ok", 0), 0u) << line;
        ASSERT_NO_FATAL_FAILURE(startAmplifiers(pullOnFirstMeeting));
        // The amplifier reports its Dante module by the module's MAC address.
        ASSERT_TRUE(quembra->command(
            QStringLiteral("store system/dante_mod 01%1").arg(QString(moduleMac).remove(QLatin1Char(':')))));
    }

    // The amplifier's Dante module "Amp-Module" with eight receive channels, and its MAC.
    virtual void addModule()
    {
        peers.push_back(std::make_unique<sim::SimDanteController>(hub.port(), "Amp-Module"));
        ASSERT_TRUE(peers.back()->connected());
        ASSERT_EQ(peers.back()->command("routing Amp-Module rx-channels 48000 01 02 03 04 05 06 07 08").rfind("ok", 0),
                  0u);
        moduleMac = managertest::listedMacText(peers.back()->command("devices"), "Amp-Module");
    }

    // GoogleTest calls this after a failed SetUp too, so peers may be empty here. The peers go
    // before the hub they are connected to.
    void TearDown() override
    {
        AmplifiersProgramTest::TearDown();
        peers.clear();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    QByteArray lastPutBytes(const QString& path) const { return QByteArray::fromHex(lastPut(path).toLatin1()); }

    // Gives an empty string while the hub lists no line for the channel, so callers can poll it.
    QString subscriptionOf(int channel)
    {
        // Both %1 take the channel: 3 gives "3 03 ", and a line "3 03 01@Desk ..." yields "01@Desk
        // ...". The fixed zero limits this to channels 1 to 9.
        const QString prefix = QStringLiteral("%1 0%1 ").arg(channel);
        const QStringList lines =
            QString::fromStdString(peers.front()->command("routing Amp-Module subscriptions")).split('\n');
        for (const QString& line : lines)
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return QString();
    }

    // The processor bound to the simulated amplifier, its window opened from the
    // explorer's menu.
    ProcessorDialog* openWindowOfBoundAmplifier()
    {
        Model* document = window->currentModel();
        amplifier = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document));
        // Fatal assertions need a function returning void, so failures here are passed on as null,
        // which the callers assert.
        EXPECT_TRUE(amplifier && amplifier->networkDevice());
        if (!amplifier)
            return nullptr;
        EXPECT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(quembraProgramUid, QStringLiteral("Delay Tower")));
        document->addProcessor(amplifier);
        trigger("actionConnect");
        // Bound and in step: the comparison with the amplifier's values is over.
        if (!runEventLoopUntil(
                [&] {
                    return amplifier->device() && amplifier->device()->isConnected() && !amplifier->deviceState();
                },
                tabsBindWaitMs))
            return nullptr;
        runEventLoopFor(300);
        return chooseProcessing();
    }

    // The explorer's "Processing" of the amplifier's row: its window, shown.
    ProcessorDialog* chooseProcessing()
    {
        QTreeWidgetItem* row = explorerRowOf(*window, amplifier);
        if (!row)
            return nullptr;
        const QStringList entries =
            chooseFromExplorerRow(*row, QStringLiteral("Processing"), QStringLiteral("context-menu-quembra-amplifier"));
        EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
        ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
        // A window that exists but is hidden counts as not opened.
        return control && control->isVisible() ? control : nullptr;
    }

    // Shows the tab of that title.
    template <class Page>
    Page* showTab(ProcessorDialog* control, const QString& title)
    {
        auto* bar = control->findChild<ProcessorTabBar*>(QStringLiteral("tabBar"));
        if (!bar)
            return nullptr;
        // An index without a button is skipped and does not end the search.
        for (int i = 0; i < tabsMostTabs; ++i) {
            QPushButton* button = bar->tabButton(i);
            if (button && button->text() == title) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        // The page is found by its type, whether or not a button matched. With no button of that
        // title a hidden page stays hidden, and the wait ends in null after 5 s.
        Page* page = control->findChild<Page*>();
        return page && runEventLoopUntil([&] { return page->isVisible(); }, 5000) ? page : nullptr;
    }

    // "Dante" shows the module's subscription made on the hub, and its pop-up
    // re-routes the channel there.
    void expectDanteTabRoutesOnTheHub(const QString& shot)
    {
        ProcessorDialog* control = openWindowOfBoundAmplifier();
        ASSERT_TRUE(control);
        // The comparison is exact, so moduleMac must agree in colons and letter case.
        ASSERT_TRUE(
            runEventLoopUntil([&] { return amplifier->device()->danteDeviceName() == moduleMac; }, tabsBindWaitMs));
        DanteManager* dante = DanteManager::instance();
        // Both channel lists must be complete before rxChannels()[2] is indexed below. The devices
        // are looked up afresh on each poll, as they may be listed at different times.
        ASSERT_TRUE(runEventLoopUntil(
            [&] {
                const DanteDevice* module = dante->getDevice(QStringLiteral("Amp-Module"));
                const DanteDevice* desk = dante->getDevice(QStringLiteral("Desk"));
                return module && module->rxChannels().size() == 8 && desk && desk->txChannels().size() == 2;
            },
            tabsBindWaitMs));
        // Index 2 is channel 3: this list and the tab's rows count from 0, the hub's lines from 1.
        dante->getDevice(QStringLiteral("Amp-Module"))
            ->rxChannels()[2]
            ->subscribe(QStringLiteral("Desk"), QStringLiteral("01"));
        // The space after "Desk" ends the name, so "Desk2" would not match.
        ASSERT_TRUE(runEventLoopUntil([&] { return subscriptionOf(3).startsWith("01@Desk "); }, tabsBindWaitMs));

        auto* tab = showTab<processor_ui::DanteRoutingWidget>(control, QStringLiteral("Dante"));
        ASSERT_TRUE(tab);
        QLineEdit* third = tab->row(2).routingEdit;
        EXPECT_TRUE(runEventLoopUntil([&] { return third->text() == QLatin1String("Desk => 01"); }, tabsBindWaitMs))
            << third->text().toStdString();
        EXPECT_EQ(tab->row(0).routingEdit->text(), "---");
        runEventLoopFor(200);
        saveShot(control, shot);

        QTest::mouseClick(tab->row(2).editButton, Qt::LeftButton);
        processor_ui::DanteSelector* selector = tab->openSelector();
        ASSERT_TRUE(selector);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(selector));
        EXPECT_EQ(selector->sourceList()->currentItem()->text(), "Desk");
        // value(0) gives null for an empty result, which the next line turns into a test failure.
        QListWidgetItem* second = selector->channelList()->findItems(QStringLiteral("02"), Qt::MatchExactly).value(0);
        ASSERT_TRUE(second);
        // List entries are not widgets, so the click goes to the viewport at the centre of the
        // entry's rectangle.
        QTest::mouseClick(selector->channelList()->viewport(), Qt::LeftButton, {},
                          selector->channelList()->visualItemRect(second).center());
        // The hub is asked first, which shows that the choice was sent; the tab's text then has to
        // follow.
        EXPECT_TRUE(runEventLoopUntil([&] { return subscriptionOf(3).startsWith("02@Desk "); }, tabsBindWaitMs))
            << subscriptionOf(3).toStdString();
        EXPECT_TRUE(runEventLoopUntil([&] { return third->text() == QLatin1String("Desk => 02"); }, tabsBindWaitMs));
    }

    // Declared before peers, so it is destroyed after them.
    sim::SimDanteHub hub;
    std::vector<std::unique_ptr<sim::SimDanteController>> peers;
    // Text with colons, as danteDeviceName() is compared with it; SetUp strips the colons for the
    // amplifier's stored value.
    QString moduleMac;
    // Null until openWindowOfBoundAmplifier creates it; the fixture hands it to the document and
    // does not delete it.
    QuembraProcessor* amplifier = nullptr;
};

TEST_F(QuembraTabsInTheProgram, InOutShowsTheAmplifiersNamesAndSourcesAndWritesAName)
{
    // 352 zero bytes, with the first input's 16-byte name at offset 32. Only six characters of
    // "Lectern" are taken, hence the "Lecter" expected below, and replacing six bytes by six keeps
    // later fields in place.
    QByteArray labels(96 + 16 * 16, '\0');
    labels.replace(tabsNameOffset, 6, QByteArray("Lectern", 6));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/dev_labels %1").arg(QString::fromLatin1(labels.toHex()))));
    // D1 routed from A2, D3 from N1; no priority input.
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/routing_mtx 0000000000000000" "01000800" "00")));

    ProcessorDialog* control = openWindowOfBoundAmplifier();
    ASSERT_TRUE(control);
    auto* tab = showTab<processor_ui::InOutSetupWidget>(control, QStringLiteral("In/Out"));
    ASSERT_TRUE(tab);
    auto* a1 = tab->findChild<QLineEdit*>(QStringLiteral("lineEditA1"));
    ASSERT_TRUE(a1);
    EXPECT_TRUE(runEventLoopUntil([&] { return a1->text() == QLatin1String("Lecter"); }, tabsBindWaitMs))
        << a1->text().toStdString();
    auto* d1 = tab->findChild<processor_ui::DirectBtn*>(QStringLiteral("directBtnD1"));
    auto* d3 = tab->findChild<processor_ui::DirectBtn*>(QStringLiteral("directBtnD3"));
    ASSERT_TRUE(d1 && d3);
    // In the stored bytes 01 00 08 00 the first belongs to D1 and shows as A2, the third to D3 and
    // shows as N1.
    EXPECT_TRUE(runEventLoopUntil([&] { return d1->sourceText() == "A2" && d3->sourceText() == "N1"; }, tabsBindWaitMs));
    runEventLoopFor(200);
    saveShot(control, QStringLiteral("quembra-processor-inout"));

    a1->setFocus();
    a1->setText(QStringLiteral("Pulpit"));
    // setText does not count as a user's edit; Return makes the line edit report a finished one.
    QTest::keyClick(a1, Qt::Key_Return);
    // The whole 16-byte field is compared: six letters and ten zeros, so no rest of an older name
    // may remain.
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return lastPutBytes(QStringLiteral("ampli/dev_labels")).mid(tabsNameOffset, 16) == QByteArray("Pulpit") + QByteArray(10, '\0'); },
        5000));
}

TEST_F(QuembraTabsInTheProgram, AReopenedWindowShowsItsFirstTabAndABusyAmplifierTradesItForItsDiagnostics)
{
    ProcessorDialog* control = openWindowOfBoundAmplifier();
    ASSERT_TRUE(control);
    // Leaves a tab other than the first in front, so that finding "Main/EQ" checked after
    // reopening proves a reset.
    ASSERT_TRUE(showTab<processor_ui::InOutSetupWidget>(control, QStringLiteral("In/Out")));
    control->close();
    // The same pointer, visible again: closing must hide the window without deleting it.
    EXPECT_EQ(chooseProcessing(), control) << "one window per processor";
    auto* bar = control->findChild<ProcessorTabBar*>(QStringLiteral("tabBar"));
    ASSERT_TRUE(bar && bar->tabButton(0));
    EXPECT_EQ(bar->tabButton(0)->text(), "Main/EQ");
    EXPECT_TRUE(bar->tabButton(0)->isChecked());
    EXPECT_FALSE(control->findChild<processor_ui::InOutSetupWidget*>()->isVisible());

    // An amplifier that asks not to be disturbed (it reboots, say) closes its window;
    // its diagnostics window tells the user what it is doing.
    emit amplifier->deviceBusyForDuration(5000);
    // Checked without running the event loop, so the window has to close during the emit itself.
    EXPECT_FALSE(control->isVisible());
    const auto isDiagnostics = [](QWidget* w) { return w->isVisible() && qobject_cast<DiagnosticViewDialog*>(w); };
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(), isDiagnostics), 1);
}

TEST_F(QuembraTabsInTheProgram, DanteShowsTheModulesSubscriptionsAndThePopUpRoutesOnTheHub)
{
    expectDanteTabRoutesOnTheHub(QStringLiteral("quembra-processor-dante"));
}

// The module as the stand-alone program the main job starts beside the amplifier.
class QuembraTabsWithTheModuleProgram : public QuembraTabsInTheProgram
{
protected:
    // Uses the same name and eight receive channels as the in-process module, so the shared check
    // holds unchanged. Adds nothing to peers.
    void addModule() override
    {
        moduleProgram.start(QString::fromUtf8(SIM_DANTE_MODULE_APP),
                            {QStringLiteral("--hub=127.0.0.1:%1").arg(hub.port()), QStringLiteral("--name=Amp-Module"),
                             QStringLiteral("--rx=8")});
        ASSERT_TRUE(moduleProgram.waitForStarted());
        QByteArray line;
        // Output may arrive in pieces, so it is gathered up to a newline; the loop also ends when
        // nothing comes for 15 s.
        while (!line.endsWith('\n') && moduleProgram.waitForReadyRead(tabsBindWaitMs))
            line += moduleProgram.readAllStandardOutput();
        const QList<QByteArray> words = line.trimmed().split(' ');
        // An empty or unfinished line fails here with the program's error output, before its third
        // and last words are used.
        ASSERT_EQ(words.size(), 7) << line.toStdString() << moduleProgram.readAllStandardError().toStdString();
        EXPECT_EQ(words.value(2), "registered");
        // Lower case, for the exact comparison with danteDeviceName().
        moduleMac = QString::fromLatin1(words.last()).toLower();
    }

    void TearDown() override
    {
        QuembraTabsInTheProgram::TearDown();
        // A program that never started or has already ended has nothing to terminate, and its exit
        // is not judged.
        if (moduleProgram.state() == QProcess::NotRunning)
            return;
        // On Unix this sends SIGTERM, so a normal exit with code 0 requires the program to handle
        // the signal and leave by itself.
        moduleProgram.terminate();
        EXPECT_TRUE(moduleProgram.waitForFinished());
        EXPECT_EQ(moduleProgram.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(moduleProgram.exitCode(), 0);
    }

    // QProcess kills a process still running when it is destroyed, so a program that ignores
    // terminate does not outlive the test.
    QProcess moduleProgram;
};

TEST_F(QuembraTabsWithTheModuleProgram, DanteShowsTheModulesSubscriptionsAndThePopUpRoutesOnTheHub)
{
    expectDanteTabRoutesOnTheHub(QStringLiteral("quembra-processor-dante-module-program"));
}

} // namespace
