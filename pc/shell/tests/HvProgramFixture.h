/*
 * Starts the program and a simulated amplifier for each test and brings them together before the
 * test body runs. SetUp prepares the simulator and the settings, opens the window, adds a
 * processor with the simulator's serial number and connects. It then runs the event loop until the
 * device is bound, its values are pulled and the first zone's name has arrived. Tests share the
 * sim and amplifier members: they open the processor's window, act on either side and wait for the
 * other. TearDown closes the program and then deletes the device manager.
 */
#pragma once

// The demo KVQ7113 in the running program, bound to the simulated amplifier with the
// channels the panels bind, whose window the explorer's "Processing" opens.
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/SynchroMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/ProcessorTabBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "shell/ObjectInspector.h"
#include "shell/tests/RowMenu.h"
#include "shell/tests/TarixProgramFixture.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace zok::testing {

// The limit for each single wait, 15 seconds; a wait ends as soon as its condition holds, so a
// passing test seldom comes near it.
constexpr int hvProgramWaitMs = 15000;
const QString hvProgramSerial = QStringLiteral("2226000001");

class HvAmplifierInTheProgram : public TarixProgramTest
{
protected:
    static void SetUpTestSuite()
    {
        // A static function hides the base class's one of the same name, so that is called
        // explicitly. The classes must be registered before bindAmplifier creates a processor by
        // its type name.
        TarixProgramTest::SetUpTestSuite();
        registerHaverstrandProcessorClasses();
    }

    // An ASSERT inside bindAmplifier returns from that function alone; this wrapper makes its
    // failure a failure of SetUp, and GoogleTest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(bindAmplifier()); }

    // The main window with the processor bound to the simulated amplifier, which takes
    // the control lines first, once its values were pulled.
    void bindAmplifier(const QStringList& simControls = {})
    {
        QSettings* settings = clearSettings();
        ASSERT_TRUE(sim.started());
        // The announced name has to agree with the one given to setDeviceFromTexts below.
        ASSERT_TRUE(sim.control(QStringLiteral("mdns txt device_name=Stage Left")));
        for (const QString& line : simControls)
            ASSERT_TRUE(sim.control(line)) << line.toStdString();
        settings->setValue(QStringLiteral("haverstrand/targets"), sim.mdnsTarget());
        settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);
        // The design takes the amplifier's values when they first meet.
        closeDialogs([this](QWidget* modal) {
            auto* synchro = qobject_cast<SynchroMessageBox*>(modal);
            // Returning false reports that the dialog was not handled here: it is of another kind,
            // not shown yet or without a pull button.
            if (!synchro || !synchro->isVisible() || !synchro->pullButton())
                return false;
            pulled = true;
            synchro->pullButton()->click();
            return true;
        });
        openWindow();
        window->resize(1400, 900);
        Model* document = window->currentModel();
        ASSERT_TRUE(document);
        amplifier = dynamic_cast<HaverstrandProcessor*>(createProcessor(QStringLiteral("KVQ7113"), document));
        ASSERT_TRUE(amplifier && amplifier->networkDevice() && amplifier->dataMap());
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(hvProgramSerial, QStringLiteral("Stage Left")));
        document->addProcessor(amplifier);
        trigger("actionConnect");
        // Being bound is not enough: the values come only after the pull was clicked. Zone A's
        // name serves as the sign that they did.
        ASSERT_TRUE(runEventLoopUntil(
            [&] { return amplifier->dataMap()->hasDevice() && pulled && zoneAName() == QLatin1String("Zone A"); },
            hvProgramWaitMs))
            << "bound " << amplifier->dataMap()->hasDevice() << " pulled " << pulled << " dialogs "
            << dialogTitles.join(", ").toStdString() << sim.printed();
    }

    void TearDown() override
    {
        closeProgram();
        HaverstrandDeviceManager::deleteInstance();
    }

    QString zoneAName() const
    {
        const HvParameter* name = amplifier->dataMap()->getParameter(QStringLiteral("ZONE-A.NAME"));
        return name ? name->value().toString() : QString();
    }

    // The processor's window as the explorer's "Processing" opens it.
    ProcessorDialog* openFromExplorer() const
    {
        // Without a row there is nothing to choose from, so callers must check for null.
        QTreeWidgetItem* row = explorerRowOf(*window, amplifier);
        if (!row)
            return nullptr;
        const QStringList entries =
            chooseFromExplorerRow(*row, QStringLiteral("Processing"), QStringLiteral("context-menu-haverstrand-amplifier"));
        EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
        return ProcessorDialog::openDialogFor(amplifier);
    }

    // The page of that kind of the processor's window, shown.
    template <class Page>
    Page* showPage(ProcessorDialog& dialog, int tab)
    {
        dialog.pageButtons()->clickTab(tab);
        QApplication::processEvents();
        // The page is looked up by its type after the tab was clicked and the events have run. A
        // missing page is a non-fatal failure and null is returned, so callers assert it.
        auto* page = dialog.findChild<Page*>();
        EXPECT_TRUE(page && page->isVisible());
        return page;
    }

    // As a member, the simulator is constructed before SetUp and destroyed after TearDown, so it
    // outlives the program that talks to it.
    SimAmplifierProcess sim{QStringLiteral("127.0.0.1"), {QStringLiteral("--strip-channels")}};
    HaverstrandProcessor* amplifier = nullptr;
    bool pulled = false;
};

} // namespace zok::testing
