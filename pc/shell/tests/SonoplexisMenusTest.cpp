#include "shell/Sonoplexis.h"

#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/tarix/TarixManager.h"
#include "gui/Theme.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "shell/ContextActionManager.h"
#include "shell/NetworkIndicators.h"
#include "shell/ObjectInspector.h"
#include "shell/SonoplexisNetworkListener.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/tests/EarlierStart.h"
#include "testing/QtTextPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeindex>

namespace {

// Runs the answer on every modal box the window shows while it lives.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer = {}) : answer(std::move(answer))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            if (this->answer)
                this->answer(modal);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        timer.start(5);
    }

    QStringList boxes;

private:
    std::function<void(QWidget*)> answer;
    QTimer timer;
};

QStringList texts(const QList<QAction*>& actions)
{
    QStringList shown;
    for (QAction* action : actions)
        shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return shown;
}

class MainWindowMenus : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->clear();
        WorkspaceSettings::instance()->keyMapping->clear();
        zok::testing::rememberEarlierStart();
        QDir(theme::themeFolder()).removeRecursively();
    }
    void TearDown() override { QDir(theme::themeFolder()).removeRecursively(); }

    std::unique_ptr<Sonoplexis> build()
    {
        auto window = std::make_unique<Sonoplexis>(&updater, QStringList());
        window->show();
        QApplication::processEvents();
        return window;
    }

    static void store(const char* key, const QVariant& value)
    {
        WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
    }
    static QVariant stored(const char* key)
    {
        return WorkspaceSettings::instance()->settings->value(QLatin1String(key));
    }
    static QAction* action(Sonoplexis& window, const char* name)
    {
        return window.findChild<QAction*>(QLatin1String(name));
    }
    static QMenu* menu(Sonoplexis& window, const char* name) { return window.findChild<QMenu*>(QLatin1String(name)); }

    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
};

TEST_F(MainWindowMenus, TheMenuBarShowsDebugAndTheInternalCommandsOnlyInInternalMode)
{
    const char* const internalOnly[] = {"actionOpen_GLO", "actionExport_GLO_File", "actionExport_Filter_Settings",
                                        "actionExport_KV_Settings", "actionSweepSettings"};
    const QStringList titles{"File", "Edit", "View", "Network", "Options", "Tools", "Window", "Help"};
    {
        auto window = build();
        EXPECT_EQ(texts(window->menuBar()->actions()), titles);
        for (const char* name : internalOnly)
            EXPECT_FALSE(action(*window, name)->isVisible()) << name;
        EXPECT_FALSE(action(*window, "actionExportKVQDiagnostics")->isVisible());
    }
    store("internal", true);
    auto window = build();
    EXPECT_EQ(texts(window->menuBar()->actions()), titles + QStringList{"Debug"});
    for (const char* name : internalOnly)
        EXPECT_TRUE(action(*window, name)->isVisible()) << name;
    // Internal mode is beta mode too.
    EXPECT_TRUE(action(*window, "actionExportKVQDiagnostics")->isVisible());
}

TEST_F(MainWindowMenus, TheViewMenuHoldsTheToolbarsRightAfterItsFirstSeparator)
{
    auto window = build();
    QMenu* view = menu(*window, "menuView");
    EXPECT_EQ(texts(view->actions()),
              (QStringList{"Venue Configuration", "Network Configuration", "-", "Toolbars", "Venue Views", "-",
                           "Enable Calculations", "SPL", "SPL (mic only)", "SPL Map", "-", "Array Names",
                           "Aiming Lines", "Aiming Coverage Lines", "-", "Contour Lines", "Show Coverage Pattern",
                           "Show Excluded Surfaces", "Show Sweep Lines", "Show Venue Detection", "-"}));
    QMenu* toolbars = menu(*window, "menuToolbars");
    ASSERT_TRUE(toolbars);
    EXPECT_EQ(texts(toolbars->actions()), (QStringList{"Main Toolbar", "File Toolbar", "Edit Toolbar"}));
    EXPECT_EQ(action(*window, "actionShowToolbarFile")->statusTip(), "Show the file toolbar.");
    // A themed image the program does not carry gives no icon, so the tool bars keep their texts.
    for (const auto& [name, image] : {std::pair{"actionNew", "file-new"}, std::pair{"actionUndo", "undo"}})
        EXPECT_EQ(action(*window, name)->icon().isNull(), !QFile::exists(theme::imagePath(QLatin1String(image))))
            << name;
}

TEST_F(MainWindowMenus, TheNormalInterpolationIsTheDefaultAndSetsEverySplModel)
{
    auto window = build();
    QAction* normal = action(*window, "action3_Normal");
    EXPECT_EQ(normal->text(), "1 - Fastest");
    EXPECT_TRUE(normal->isChecked());
    EXPECT_EQ(stored("interpolation").toInt(), 2);
    const auto holdsTheSettings = [](const SweepSettings& sweep, const SmoothingSettings& step) {
        EXPECT_TRUE(sweep.sweepApplied);
        EXPECT_EQ(sweep.sweepType, 0);
        EXPECT_EQ(sweep.startFrequency, 10.0);
        EXPECT_EQ(sweep.stopFrequency, 23713.7370566166);
        EXPECT_EQ(sweep.pointsPerOctave, 12);
        EXPECT_EQ(sweep.frequencySpacing, 0.0);
        EXPECT_FALSE(sweep.applyBefore);
        EXPECT_TRUE(step.smoothingEnabled);
        EXPECT_EQ(step.smoothingOctaves, 0.75);
    };
    zok::SplCalcThreadManager* manager = window->splCalcManager();
    holdsTheSettings(manager->calculationSettings(), manager->smoothingSettings());
    for (zok::SplCalcThread* thread : manager->calcThreads())
        holdsTheSettings(thread->sweepSettings, thread->smoothingSettings);

    // The two fastest choices are in no menu and only change the setting.
    for (const char* name : {"action1_Fastest", "action2_Fast"})
        EXPECT_TRUE(action(*window, name)->associatedWidgets().isEmpty()) << name;
    window->optionsSplInterpFastest();
    EXPECT_EQ(stored("interpolation").toInt(), 0);
    holdsTheSettings(manager->calculationSettings(), manager->smoothingSettings());

    window->setInterpolation(4);
    EXPECT_TRUE(action(*window, "action5_Best")->isChecked());
    EXPECT_EQ(stored("interpolation").toInt(), 4);
    for (int outside : {5, -1}) {
        window->setInterpolation(outside);
        EXPECT_TRUE(action(*window, "action5_Best")->isChecked());
        EXPECT_EQ(stored("interpolation").toInt(), 4);
    }
}

TEST_F(MainWindowMenus, StartStatesComeFromTheSettings)
{
    store("metric", false);
    store("showSPL", false);
    store("debug/SurfaceDetection/SPLTypeOverride", true);
    store("debug/SurfaceDetection/WideDetectionFix", true);
    store("debug/SurfaceDetection/ShadowingOverride", true);
    auto window = build();
    struct Case
    {
        const char* action;
        bool checked;
    };
    const Case cases[] = {
        {"action0_3_6_dB", true},  {"action0_2_4_dB", false}, {"action_3_6_9_dB", true}, {"action_1_2_3_dB", false},
        {"actionPolar", true},     {"actionLaser", false},    {"actionUS_Units", true},  {"actionSI_Units", false},
        {"actionSPL", false},      {"actionSPL_Map", true},   {"actionMax_SPL", true},   {"actionAutoIdentify", true},
        {"actionVenueDetectionNarrow", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(action(*window, c.action)->isChecked(), c.checked) << c.action;
    EXPECT_EQ(stored("measurementType").toString(), "polar");
    // The stored state was set before the slot was connected.
    EXPECT_FALSE(stored("showSPL").toBool());
    EXPECT_FALSE(stored("showSPLmiconly").isValid());
    for (const char* key : {"SPLTypeOverride", "WideDetectionFix", "ShadowingOverride"})
        EXPECT_FALSE(stored(QByteArray("debug/SurfaceDetection/").append(key).constData()).toBool()) << key;
}

TEST_F(MainWindowMenus, AStoredDisplayStateCallsNoSlot)
{
    // Had the start state run the slot, the one SPL display would have switched off the other.
    store("showSPL", true);
    store("showSPLmiconly", true);
    auto window = build();
    EXPECT_TRUE(action(*window, "actionSPL")->isChecked());
    EXPECT_TRUE(action(*window, "actionSPLmiconly")->isChecked());
    EXPECT_TRUE(stored("showSPL").toBool());
    EXPECT_TRUE(stored("showSPLmiconly").toBool());
}

TEST_F(MainWindowMenus, TheDebugChoicesAreStoredAndCheckedAtTheNextStart)
{
    store("internal", true);
    const auto entry = [](Sonoplexis& window, const char* menuTitle, const char* text) -> QAction* {
        for (QMenu* submenu : window.findChildren<QMenu*>())
            if (submenu->title() == QLatin1String(menuTitle))
                for (QAction* action : submenu->actions())
                    if (action->text() == QLatin1String(text))
                        return action;
        return nullptr;
    };
    {
        auto window = build();
        QMenu* types = menu(*window, "menuDebugSPLType");
        ASSERT_TRUE(types);
        EXPECT_FALSE(types->isEnabled());
        EXPECT_TRUE(entry(*window, "Venue Detection for SPL", "Original")->isChecked());
        entry(*window, "Surface Detection", "Override Venue/Venue Detection Property")->trigger();
        EXPECT_TRUE(types->isEnabled());
        EXPECT_TRUE(stored("debug/SurfaceDetection/SPLTypeOverride").toBool());
        entry(*window, "Venue Detection for SPL", "Average Extended")->trigger();
        EXPECT_EQ(stored("debug/SurfaceDetection/SPLType").toString(), "avgext");
        entry(*window, "Surface Shadowing Method", "Old Shadowing")->trigger();
    }
    auto window = build();
    EXPECT_TRUE(entry(*window, "Venue Detection for SPL", "Average Extended")->isChecked());
    EXPECT_FALSE(entry(*window, "Venue Detection for SPL", "Original")->isChecked());
    EXPECT_TRUE(entry(*window, "Surface Shadowing Method", "Old Shadowing")->isChecked());
    EXPECT_FALSE(stored("debug/SurfaceDetection/SPLTypeOverride").toBool());

    // The step size box offers 1 to 45 degrees with one decimal; cancelling keeps the value.
    store("debug/SurfaceDetection/stepSize", 7.5);
    QString offered;
    ModalAnswerer answerer([&offered](QWidget* modal) {
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            offered = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(input->windowTitle(), input->labelText())
                          .arg(input->doubleMinimum())
                          .arg(input->doubleMaximum())
                          .arg(input->doubleDecimals());
            input->reject();
        }
    });
    entry(*window, "Surface Detection", "Set Sweep Step Size")->trigger();
    EXPECT_EQ(offered, "Set sweep step size|Enter a step size in degrees:|1|45|1");
    EXPECT_EQ(stored("debug/SurfaceDetection/stepSize").toDouble(), 7.5);
}

TEST_F(MainWindowMenus, TheColorThemeMenuListsTheThemeFilesAndAsksForARestart)
{
    QDir().mkpath(theme::themeFolder());
    for (const char* name : {"b.zokthm", "My Room.zokthm", "A.zokthm"}) {
        QFile file(QDir(theme::themeFolder()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto checked = [this](const QVariant& theme) {
        store("theme", theme);
        auto window = build();
        QAction* found = nullptr;
        for (QAction* entry : menu(*window, "menuColorTheme")->actions())
            if (entry->isChecked())
                found = entry;
        return found ? found->text() : QString();
    };
    EXPECT_EQ(checked("My Room"), "My Room");
    EXPECT_EQ(checked("My Room.zokthm"), "My Room");
    EXPECT_EQ(checked(" ZokDark "), "Zok Dark");
    EXPECT_EQ(checked("ZokLight"), "Zok Light");
    EXPECT_EQ(checked("Gone"), "Windows Setting");
    EXPECT_EQ(checked(QString()), "Windows Setting");

    store("theme", "ZokDark");
    auto window = build();
    EXPECT_EQ(texts(menu(*window, "menuColorTheme")->actions()),
              (QStringList{"Windows Setting", "Zok Light", "Zok Dark", "-", "A", "My Room", "b"}));
    ModalAnswerer answerer;
    action(*window, "actionThemeZokDark")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(answerer.boxes.isEmpty());
    action(*window, "actionThemeWindowsSetting")->trigger();
    EXPECT_EQ(stored("theme").toString(), "ZokAuto");
    EXPECT_EQ(answerer.boxes,
              QStringList{"Color Theme Change|You must now restart Sonoplexis for theme changes to take effect."});
}

TEST_F(MainWindowMenus, TheSettingsBroadcastFollowsTheCalculationAndViewSettings)
{
    auto window = build();
    QPushButton* button = nullptr;
    for (QPushButton* candidate : window->findChildren<QPushButton*>())
        if (candidate->text().startsWith(QLatin1String("Design Factor:")))
            button = candidate;
    ASSERT_TRUE(button);
    window->updateDesignFactorButton(9);
    EXPECT_EQ(button->text(), "Design Factor: 9:1");
    EXPECT_TRUE(button->property("belowWarningThreshold").toBool());
    window->updateDesignFactorButton(10);
    EXPECT_FALSE(button->property("belowWarningThreshold").toBool());

    QAction* venueViews = menu(*window, "menuVenue_Views")->menuAction();
    for (bool designView : {true, false}) {
        store("enableCalculations", !designView);
        store("designViewVisible", designView);
        WorkspaceSettings::instance()->sendSynchronousChangeMessage();
        for (const char* name : {"actionSPL", "actionSPLmiconly", "actionSPL_Map"})
            EXPECT_EQ(action(*window, name)->isEnabled(), !designView) << name;
        EXPECT_EQ(action(*window, "actionEnableCalculations")->isChecked(), !designView);
        EXPECT_EQ(venueViews->isVisible(), designView);
    }
    // Showing the venue stores that it shows, which the broadcast follows.
    action(*window, "actionShowNetworkView")->trigger();
    EXPECT_FALSE(stored("designViewVisible").toBool());
    action(*window, "actionShowDesignView")->trigger();
    WorkspaceSettings::instance()->sendSynchronousChangeMessage();
    EXPECT_TRUE(stored("designViewVisible").toBool());
    EXPECT_TRUE(venueViews->isVisible());
}

TEST_F(MainWindowMenus, TheFrequencyResponseNeedsAResponsePoint)
{
    auto window = build();
    ASSERT_TRUE(window->currentModel()->venue()->spotMeasures().empty());
    ModalAnswerer answerer;
    QAction* response = action(*window, "actionFrequency_Response");
    response->trigger();
    ASSERT_EQ(answerer.boxes.size(), 1);
    EXPECT_TRUE(answerer.boxes.front().startsWith("No Frequency Response Points Defined|To View the frequency"));
    EXPECT_FALSE(response->isChecked());
}

TEST_F(MainWindowMenus, TheNetworkMenuFollowsTheDanteWorkerAndTheWindowOwnsThePrototypes)
{
    {
        auto window = build();
        EXPECT_TRUE(action(*window, "actionConnect")->isEnabled());
        for (const char* name : {"actionRefreshNetwork", "actionDisconnect", "actionPresetManager"})
            EXPECT_FALSE(action(*window, name)->isEnabled()) << name;

        const std::type_index expected[] = {
            typeid(zok::DanteDeviceSpecificsMIRT),     typeid(zok::DanteDeviceSpecificsMIRT2),
            typeid(zok::DanteDeviceSpecificsDrup),     typeid(zok::DanteDeviceSpecificsLosk),
            typeid(zok::DanteDeviceSpecificsDornetHP), typeid(zok::DanteDeviceSpecificsKestor),
            typeid(zok::DanteDeviceSpecificsQuembra),  typeid(zok::DanteDeviceSpecificsHaverstrand),
        };
        const auto registered = zok::registeredCreators();
        ASSERT_EQ(registered.size(), std::size(expected));
        for (size_t i = 0; i < registered.size(); ++i)
            EXPECT_EQ(std::type_index(typeid(*registered[i])), expected[i]) << i;
        EXPECT_FALSE(zok::registerPrototype<zok::DanteDeviceSpecificsMIRT>());

        QShortcut* diagnostics = nullptr;
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(QStringLiteral("Ctrl+Shift+Alt+D, Ctrl+Shift+Alt+D")))
                diagnostics = shortcut;
        ASSERT_TRUE(diagnostics);
        QSignalSpy activated(diagnostics, &QShortcut::activated);
        // The chord runs the diagnostic query, whose report then waits for its Close.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* report = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                if (report->windowTitle() == "Network Diagnostic Information")
                    report->accept();
        });
        closer.start(10);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        QTest::keyClick(window.get(), Qt::Key_D, chord);
        EXPECT_EQ(activated.count(), 0);
        QTest::keyClick(window.get(), Qt::Key_D, chord);
        EXPECT_EQ(activated.count(), 1);
    }
    EXPECT_TRUE(zok::registeredCreators().empty());
}

TEST_F(MainWindowMenus, TheProjectExplorerGetsTheContextEntriesOfEachKindOfNode)
{
    auto window = build();
    auto* inspector = window->findChild<ObjectInspector*>();
    ASSERT_TRUE(inspector);
    const auto entries = [inspector](std::type_index nodeClass) {
        QStringList shown;
        for (ObjectInspector::ValidatableAction* entry : inspector->actionSlots(nodeClass))
            shown << (entry ? entry->action()->text() : QString());
        return shown;
    };
    const auto node = [](zok::node::BaseNode* node) { return QVariant::fromValue(node); };
    EXPECT_EQ(entries(typeid(zok::Venue)),
              (QStringList{"Add surface", "Load a venue preset", "Save venue preset", QString()}));
    ObjectInspector::ValidatableAction* save = inspector->actionSlots(typeid(zok::Venue)).at(2);
    EXPECT_EQ(save->action()->statusTip(), "Save venue preset");
    zok::Venue* venue = window->currentModel()->venue();
    EXPECT_EQ(save->accepts(node(venue)), !venue->surfaces().empty());
    zok::Venue empty(nullptr);
    EXPECT_FALSE(save->accepts(node(&empty)));

    EXPECT_EQ(entries(typeid(zok::LineArrayItem)), (QStringList{QString(), "Remove", "Element Processing", QString()}));
    EXPECT_EQ(entries(typeid(ObjectInspector::LineArrayList)), (QStringList{"Add array", "Load an array preset"}));

    zok::LineArrayGroup group;
    zok::LineArray grouped(&group);
    zok::LineArray alone;
    ObjectInspector::ValidatableAction* edit = inspector->actionSlots(typeid(zok::LineArray)).front();
    EXPECT_EQ(edit->action()->text(), "Edit the array");
    EXPECT_FALSE(edit->accepts(node(&grouped)));
    EXPECT_TRUE(edit->accepts(node(&alone)));
    EXPECT_TRUE(inspector->actionSlots(typeid(zok::LineArrayGroup)).front()->accepts(node(&group)));
}

} // namespace

namespace {

TEST(NetworkListener, TheProgramIsOnlineWhileAnyDeviceLayerRuns)
{
    QAction connect, refresh, disconnect, presets;
    // Offline, as the window starts them without a running worker.
    for (QAction* action : {&refresh, &disconnect, &presets})
        action->setEnabled(false);
    NetworkSyncStatus sync(nullptr);
    NetworkHealthStatus health(nullptr);
    auto listener = std::make_unique<SonoplexisNetworkListener>(nullptr, &sync, &health, &connect, &refresh,
                                                                &disconnect, &presets);
    const auto online = [&] {
        EXPECT_EQ(connect.isEnabled(), !listener->isOnline());
        for (QAction* action : {&refresh, &disconnect, &presets})
            EXPECT_EQ(action->isEnabled(), listener->isOnline());
        EXPECT_EQ(sync.isNetworkRunning(), listener->isOnline());
        EXPECT_EQ(health.state().networkRunning, listener->isOnline());
        return listener->isOnline();
    };
    zok::TarixManager* tarix = zok::TarixManager::instance();
    EXPECT_FALSE(online());
    listener->danteListener().danteStarted();
    listener->danteListener().danteStarted();
    EXPECT_TRUE(online());
    // The Tarix manager's own notices reach the listener.
    tarix->networkStarted();
    listener->danteListener().danteStopped();
    EXPECT_TRUE(online());
    tarix->shutdown();
    EXPECT_FALSE(online());

    // A Tarix stop while only Dante is up stays online.
    listener->danteListener().danteStarted();
    tarix->shutdown();
    EXPECT_TRUE(online());

    // Only the first offline resets the indicators: what they hear afterwards stays.
    listener->danteListener().danteStopped();
    EXPECT_FALSE(online());
    sync.setShownForDocument(true);
    health.state().shownForDocument = true;
    listener->tarixListener().stopped();
    listener->danteListener().danteStopped();
    EXPECT_TRUE(sync.isShownForDocument());
    EXPECT_TRUE(health.state().shownForDocument);

    const auto listed = zok::DanteManager::instance()->listeners();
    EXPECT_NE(std::find(listed.begin(), listed.end(), &listener->danteListener()), listed.end());
    zok::DanteManagerListener* dante = &listener->danteListener();
    listener.reset();
    const auto left = zok::DanteManager::instance()->listeners();
    EXPECT_EQ(std::find(left.begin(), left.end(), dante), left.end());
    // A manager with no listener left tells nobody.
    tarix->networkStarted();
    tarix->shutdown();
}

} // namespace
