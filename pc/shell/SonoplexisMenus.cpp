/*
 * Wires the actions and menus of the form to the window's slots and gives them their stored state
 * at start-up. Each builder looks actions up by object name and passes over those the form does
 * not have, so a renamed action loses its function without an error. Checkable actions are set
 * from the settings before their toggled signal is connected, so that restoring a state does not
 * run the slot as if the user had clicked. Groups of choices are exclusive, and several are stored
 * as an index whose meaning is the order of the entries in a table here. Menus for themes,
 * toolbars and debugging are filled in code.
 */
#include "shell/Sonoplexis.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteManager.h"
#include "devices/tarix/TarixManager.h"
#include "gui/Theme.h"
#include "shell/SonoplexisNetworkListener.h"

#include <QAction>
#include <QCoreApplication>
#include <QActionGroup>
#include <QDir>
#include <QDockWidget>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

namespace {

// The raw settings object, used here for writing and for the debug keys; plain reads elsewhere go
// through setting().
QSettings* mainStore()
{
    return WorkspaceSettings::instance()->settings;
}

// Form actions that only internal mode shows.
const char* const internalOnlyActions[] = {"actionOpen_GLO", "actionExport_GLO_File", "actionExport_Filter_Settings",
                                           "actionExport_KV_Settings", "actionSweepSettings"};

// Null actions are left out, so results of formAction can be passed in unchecked. The owner is the
// group's Qt parent and deletes it.
QActionGroup* exclusiveGroup(QObject* owner, std::initializer_list<QAction*> actions)
{
    auto* group = new QActionGroup(owner);
    group->setExclusive(true);
    for (QAction* action : actions)
        if (action)
            group->addAction(action);
    return group;
}

} // namespace

QIcon Sonoplexis::themedIcon(const char* name)
{
    return theme::icon(QLatin1String(name));
}

// A null action is accepted, which lets callers pass the result of formAction or connectAction
// straight in.
void Sonoplexis::setThemedIcon(QAction* action, const char* name)
{
    if (action)
        action->setIcon(themedIcon(name));
}


// Searches the form's whole object tree by object name and gives null when no action has that
// name.
QAction* Sonoplexis::formAction(const char* name) const
{
    return form->findChild<QAction*>(QLatin1String(name));
}

// Returns the action, or null when the form lacks it, so that a caller can go on to set its icon
// or enabled state. The slot's type is a template parameter, which lets slots with and without the
// checked flag be connected alike.
template <typename Signal, typename Slot>
QAction* Sonoplexis::connectAction(const char* name, Signal signal, Slot slot)
{
    QAction* action = formAction(name);
    if (action)
        connect(action, signal, this, slot);
    return action;
}

void Sonoplexis::buildFileMenu()
{
    const std::pair<const char*, const char*> icons[] = {
        {"actionNew", "file-new"},
        {"actionOpen", "file-open"},
        {"actionOpen_GLO", "file-open"},
        {"actionOpen_State", "file-open"},
        {"actionSave", "file-save"},
        {"actionSave_As", "file-save-as"},
        {"actionSave_State", "file-save"},
        {"actionExport_EASE_File", "export"},
        {"actionExport_GLO_File", "export"},
        {"actionExport_EASE_xglc_File", "export"},
        {"actionExport_Filter_Settings", "export"},
        {"actionExport_KV_Settings", "export"},
        {"actionCreate_PDF", "export"},
        {"actionCreate_CSV", "export"},
    };
    // The icons are set apart from the connections below, and an action may appear in one list and
    // not in the other: actionClose and actionExit are connected but get no icon here.
    for (const auto& [name, icon] : icons)
        setThemedIcon(formAction(name), icon);

    connectAction("actionNew", &QAction::triggered, &Sonoplexis::fileNew);
    connectAction("actionOpen", &QAction::triggered, &Sonoplexis::fileOpen);
    connectAction("actionOpen_GLO", &QAction::triggered, &Sonoplexis::fileOpenGLO);
    connectAction("actionOpen_State", &QAction::triggered, &Sonoplexis::fileOpenState);
    // Closing starts a new document.
    connectAction("actionClose", &QAction::triggered, &Sonoplexis::fileNew);
    // The lambda swallows the checked flag that triggered carries, so fileSave is called without
    // arguments.
    if (QAction* save = formAction("actionSave"))
        connect(save, &QAction::triggered, this, [this] { fileSave(); });
    connectAction("actionSave_As", &QAction::triggered, &Sonoplexis::fileSaveAs);
    connectAction("actionSave_State", &QAction::triggered, &Sonoplexis::fileSaveState);
    connectAction("actionImport", &QAction::triggered, &Sonoplexis::fileImport);
    connectAction("actionExport_EASE_File", &QAction::triggered, &Sonoplexis::fileExportEASE);
    connectAction("actionExport_GLO_File", &QAction::triggered, &Sonoplexis::fileExportGLO);
    connectAction("actionExport_EASE_xglc_File", &QAction::triggered, &Sonoplexis::fileExportEaseXglc);
    connectAction("actionExport_Filter_Settings", &QAction::triggered, &Sonoplexis::fileExportFilterSettings);
    connectAction("actionExport_KV_Settings", &QAction::triggered, &Sonoplexis::fileExportKVSettings);
    connectAction("actionCreate_PDF", &QAction::triggered, &Sonoplexis::fileCreatePDF);
    connectAction("actionCreate_CSV", &QAction::triggered, &Sonoplexis::fileCreateCSV);
    connectAction("actionExit", &QAction::triggered, &Sonoplexis::fileExit);

    // The mode is read once, while the menu is built. The actions stay connected either way;
    // outside internal mode they are hidden.
    const bool internal = isInternalMode();
    for (const char* name : internalOnlyActions)
        if (QAction* action = formAction(name))
            action->setVisible(internal);

    if (auto* recent = form->findChild<QMenu*>(QStringLiteral("menuRecent_Files"))) {
        // A fixed number of entries is made up front, hidden and without text. They are kept by
        // index in recentFileActions, so updating the list need not create or connect actions
        // again.
        for (int i = 0; i < recentFileCount; ++i) {
            QAction* entry = recent->addAction(QString());
            entry->setVisible(false);
            connect(entry, &QAction::triggered, this, &Sonoplexis::openRecentFile);
            recentFileActions[i] = entry;
        }
    }
    // Has to come after the loop above, which creates the entries it works on.
    updateRecentFileActions();
}

void Sonoplexis::buildEditMenu()
{
    // connectAction hands back the action it connected, so the icon goes to the same one, or
    // nowhere when it is missing.
    setThemedIcon(connectAction("actionUndo", &QAction::triggered, &Sonoplexis::editUndo), "undo");
    setThemedIcon(connectAction("actionRedo", &QAction::triggered, &Sonoplexis::editRedo), "redo");
}

void Sonoplexis::buildViewMenu()
{
    // The group makes the two views exclude each other. As the slots hang on toggled, switching
    // views runs both of them: one for the action that goes off, one for the action that goes on.
    exclusiveGroup(this, {formAction("actionShowDesignView"), formAction("actionShowNetworkView")});
    connectAction("actionShowDesignView", &QAction::toggled, &Sonoplexis::viewShowDesignView);
    connectAction("actionShowNetworkView", &QAction::toggled, &Sonoplexis::viewShowNetworkView);
    buildToolbarsMenu();

    struct Toggle
    {
        const char* action;
        const char* setting;
        void (Sonoplexis::*slot)(bool);
    };
    // Each row ties a form action to the settings key that holds its state and to the slot that
    // follows it. The key must be the one under which the state is stored, or the menu starts out
    // showing something else.
    const Toggle toggles[] = {
        {"actionEnableCalculations", "enableCalculations", &Sonoplexis::viewEnableCalculations},
        {"actionSPL", "showSPL", &Sonoplexis::viewSPL},
        {"actionSPLmiconly", "showSPLmiconly", &Sonoplexis::viewSPLmiconly},
        {"actionSPL_Map", "showSPLmap", &Sonoplexis::viewSPLMap},
        {"actionArray_Names", "arrayNames", &Sonoplexis::viewArrayNames},
        {"actionAiming_Lines", "aimingLines", &Sonoplexis::viewAimingLines},
        {"actionAiming_Coverage_Lines", "coverageLines", &Sonoplexis::viewAimingCoverageLines},
        {"actionContour_Lines", "showContours", &Sonoplexis::viewContourLines},
        {"actionShowCoveragePattern", "showCoveragePattern", &Sonoplexis::viewShowCoveragePattern},
        {"actionShowExcludedSurfaces", "showExcludedSurfaces", &Sonoplexis::viewShowExcludedSurfaces},
        {"actionShowSweepLines", "showSweepLines", &Sonoplexis::viewSweepLines},
        {"actionShowVenueDetection", "showVenueDetection", &Sonoplexis::viewVenueDetection},
    };
    // Checked before they are connected, so that the stored state calls no slot.
    for (const Toggle& toggle : toggles) {
        // setCheckable comes first, because a checked state has no effect on an action that is not
        // checkable.
        if (QAction* action = formAction(toggle.action)) {
            action->setCheckable(true);
            action->setChecked(setting(toggle.setting).toBool());
            connect(action, &QAction::toggled, this, toggle.slot);
        }
    }
}

void Sonoplexis::buildToolbarsMenu()
{
    auto* view = form->findChild<QMenu*>(QStringLiteral("menuView"));
    if (!view)
        return;
    // Owned by the View menu, which also shows it.
    auto* toolbars = new QMenu(tr("Toolbars"), view);
    toolbars->setObjectName(QStringLiteral("menuToolbars"));
    struct Entry
    {
        QToolBar* bar;
        const char* name;
        const char* text;
        const char* help;
    };
    // QT_TR_NOOP marks the texts for the translators without translating them; tr() does that in
    // the loop below, when the window's language is known.
    const Entry entries[] = {
        {toolBarMainWindow, "actionShowToolbarMain", QT_TR_NOOP("Main Toolbar"), QT_TR_NOOP("Show the main toolbar.")},
        {toolBarFile, "actionShowToolbarFile", QT_TR_NOOP("File Toolbar"), QT_TR_NOOP("Show the file toolbar.")},
        {toolBarEdit, "actionShowToolbarEdit", QT_TR_NOOP("Edit Toolbar"), QT_TR_NOOP("Show the edit toolbar.")},
    };
    for (const Entry& entry : entries) {
        if (!entry.bar)
            continue;
        // This is the toolbar's own action: Qt keeps its check mark in step with the bar's
        // visibility and shows or hides the bar when it is clicked, so no slot is connected here.
        QAction* toggle = entry.bar->toggleViewAction();
        toggle->setObjectName(QLatin1String(entry.name));
        toggle->setText(tr(entry.text));
        toggle->setToolTip(tr(entry.help));
        toggle->setStatusTip(tr(entry.help));
        toggle->setWhatsThis(tr(entry.help));
        toolbars->addAction(toggle);
    }
    // Right after the first separator, ahead of what follows it.
    const QList<QAction*> actions = view->actions();
    // With the actions A, separator, B, C the loop stops at the separator and picks B, so the
    // submenu lands between the two. With no separator, or one at the very end, before stays null
    // and insertMenu appends the submenu.
    QAction* before = nullptr;
    for (int i = 0; i + 1 < actions.size() && !before; ++i)
        if (actions.at(i)->isSeparator())
            before = actions.at(i + 1);
    view->insertMenu(before, toolbars);
}

void Sonoplexis::buildNetworkMenu()
{
    zok::DanteManager* dante = zok::DanteManager::instance();
    // A snapshot taken while the menu is built; it decides the starting state of the actions
    // below.
    const bool running = dante && dante->isWorkerRunning();
    struct Command
    {
        const char* action;
        void (Sonoplexis::*slot)();
        // -1 left as the form has it, else enabled exactly while the worker runs (1) or not (0).
        int enabledWhileRunning;
    };
    const Command commands[] = {
        {"actionConnect", &Sonoplexis::networkConnect, 0},
        {"actionRefreshNetwork", &Sonoplexis::networkRefresh, 1},
        {"actionDisconnect", &Sonoplexis::networkDisconnect, 1},
        {"actionConfigureDanteNetwork", &Sonoplexis::networkConfigure, -1},
        {"actionPresetManager", &Sonoplexis::networkPresetManager, 1},
        {"actionUploadArrayParameters", &Sonoplexis::uploadArrayParameters, -1},
        {"actionNetworkLog", &Sonoplexis::networkShowLogWindow, -1},
        {"actionUnifyProcNet", &Sonoplexis::networkUnify, -1},
    };
    for (const Command& command : commands) {
        QAction* action = connectAction(command.action, &QAction::triggered, command.slot);
        // With the worker stopped, a row marked 0 gives false == false and is enabled, while a row
        // marked 1 gives false == true and is disabled. A running worker reverses both.
        if (action && command.enabledWhileRunning >= 0)
            action->setEnabled(running == (command.enabledWhileRunning == 1));
    }
    // Starts out disabled whatever the form says; its row in the table is -1, so the loop has not
    // touched it.
    if (QAction* upload = formAction("actionUploadArrayParameters"))
        upload->setEnabled(false);
    if (QAction* identify = formAction("actionAutoIdentify")) {
        identify->setCheckable(true);
        identify->setChecked(setting("networkAutoIdentify").toBool());
        connect(identify, &QAction::toggled, this, &Sonoplexis::networkAutoIdentify);
    }
    if (QAction* diagnostics = formAction("actionExportKVQDiagnostics")) {
        // Outside beta mode the action is hidden and has no connection either, so triggering it
        // from code would do nothing.
        const bool beta = isBetaModeEnabled();
        diagnostics->setVisible(beta);
        if (beta)
            connect(diagnostics, &QAction::triggered, this, &Sonoplexis::networkExportKVQDiagnostics);
    }

    // The same chord has to be pressed twice in a row. The key text passes through the
    // translation, where the last argument is a hint that tells entries apart and is not shown to
    // the user.
    auto* chord = new QShortcut(
        QKeySequence(QCoreApplication::translate("Network", "Ctrl+Shift+Alt+D, Ctrl+Shift+Alt+D", "Diagnostics")), this);
    // Application-wide, so the chord also works while another window of the program has the focus.
    chord->setContext(Qt::ApplicationShortcut);
    connect(chord, &QShortcut::activated, this, &Sonoplexis::networkDiagnostics);

    // The updater is passed as a plain pointer and the window keeps ownership. The updater and the
    // two status members must therefore be set up before this method runs; an action missing from
    // the form goes in as null.
    networkListener = std::make_unique<SonoplexisNetworkListener>(
        windowUpdater.get(), networkSyncStatus, networkHealthStatus, formAction("actionConnect"),
        formAction("actionRefreshNetwork"), formAction("actionDisconnect"), formAction("actionPresetManager"));
    // Both device managers report outdated firmware to the same slot.
    connect(zok::DanteManager::instance(), &zok::DanteManager::deviceFirmwareOutOfDate, this,
            &Sonoplexis::deviceFirmwareOutOfDate);
    connect(zok::TarixManager::instance(), &zok::TarixManager::deviceFirmwareOutOfDate, this,
            &Sonoplexis::deviceFirmwareOutOfDate);
    registerDeviceSpecifics();
}

void Sonoplexis::buildOptionsMenu()
{
    connectAction("actionTemperature_and_Humidity", &QAction::triggered, &Sonoplexis::optionsTempHumidity);
    if (QAction* air = formAction("actionWithout_Air_Absorption")) {
        air->setCheckable(true);
        air->setChecked(setting("modeWithoutAirAbsorption").toBool());
        connect(air, &QAction::toggled, this, &Sonoplexis::optionsWithoutAirAbsorption);
    }
    connectAction("actionAuto_adjust_SPL_Range", &QAction::triggered, &Sonoplexis::optionsAutoAdjustSplRange);

    // The stored setting is an index into this table, so the order of the rows is part of the
    // settings format: inserting a row in the middle would change what users have chosen.
    const std::pair<const char*, void (Sonoplexis::*)()> interpolation[] = {
        {"action1_Fastest", &Sonoplexis::optionsSplInterpFastest},
        {"action2_Fast", &Sonoplexis::optionsSplInterpFast},
        {"action3_Normal", &Sonoplexis::optionsSplInterpNormal},
        {"action4_Better", &Sonoplexis::optionsSplInterpBetter},
        {"action5_Best", &Sonoplexis::optionsSplInterpBest},
    };
    interpolationGroup = new QActionGroup(this);
    interpolationGroup->setExclusive(true);
    for (const auto& [name, slot] : interpolation) {
        QAction* action = formAction(name);
        if (!action)
            continue;
        action->setCheckable(true);
        interpolationGroup->addAction(action);
        // Connected to triggered, which fires when the user picks the entry but not on setChecked.
        connect(action, &QAction::triggered, this, slot);
    }
    const int chosen = setting("interpolation").toInt();
    // A stored index outside 0 to 4 checks nothing and calls no slot; a setting that cannot be
    // read as a number gives 0 and so the first entry.
    if (chosen >= 0 && chosen < int(std::size(interpolation)))
        if (QAction* action = formAction(interpolation[chosen].first)) {
            // Checking the action does not emit triggered, so the slot is called by hand to put
            // the stored choice into effect. A stored 2 checks action3_Normal and runs
            // optionsSplInterpNormal.
            action->setChecked(true);
            (this->*interpolation[chosen].second)();
        }

    if (QAction* nearest = formAction("actionNearestNeighbor")) {
        nearest->setCheckable(true);
        nearest->setChecked(setting("nearestn").toBool());
        connect(nearest, &QAction::triggered, this, &Sonoplexis::optionsNearestN);
    }

    struct Choice
    {
        const char* action;
        void (Sonoplexis::*slot)();
    };
    // Builds one exclusive group from a settings key and its actions in stored order. Unlike the
    // interpolation above, it marks the stored choice without calling its slot.
    const auto choiceGroup = [this](const char* settingKey, std::initializer_list<Choice> choices) {
        auto* group = new QActionGroup(this);
        group->setExclusive(true);
        const int stored = setting(settingKey).toInt();
        int index = 0;
        for (const Choice& choice : choices) {
            if (QAction* action = formAction(choice.action)) {
                action->setCheckable(true);
                group->addAction(action);
                action->setChecked(index == stored);
                connect(action, &QAction::triggered, this, choice.slot);
            }
            // Counted even when the form lacks the action, so that the later choices keep the
            // index under which they are stored. For sideviewcontour a stored 1 means
            // action0_2_4_dB in either case.
            ++index;
        }
    };
    choiceGroup("sideviewcontour", {{"action0_3_6_dB", &Sonoplexis::optionsSideViewContour036},
                                    {"action0_2_4_dB", &Sonoplexis::optionsSideViewContour024},
                                    {"action0_1_2_dB", &Sonoplexis::optionsSideViewContour012}});
    choiceGroup("topviewcontour", {{"action_1_2_3_dB", &Sonoplexis::optionsTopViewContour123},
                                   {"action_2_4_6_dB", &Sonoplexis::optionsTopViewContour246},
                                   {"action_3_6_9_dB", &Sonoplexis::optionsTopViewContour369}});
    connectAction("actionDesign_Factor", &QAction::triggered, &Sonoplexis::optionsDesignFactor);
    // An exclusive group of the form's actions, each checked as given.
    const auto checkedChoices = [this](std::initializer_list<std::pair<const char*, bool>> choices) {
        // Connects nothing: callers do that afterwards, so the checks made here reach no slot. The
        // group is returned for callers that want its own signal.
        auto* group = new QActionGroup(this);
        group->setExclusive(true);
        for (const auto& [name, checked] : choices)
            if (QAction* action = formAction(name)) {
                action->setCheckable(true);
                group->addAction(action);
                action->setChecked(checked);
            }
        return group;
    };
    const bool metric = setting("metric").toBool();
    // The two flags are opposites, so exactly one of the units starts out checked.
    checkedChoices({{"actionSI_Units", metric}, {"actionUS_Units", !metric}});
    connectAction("actionSI_Units", &QAction::triggered, &Sonoplexis::optionsUnitsSI);
    connectAction("actionUS_Units", &QAction::triggered, &Sonoplexis::optionsUnitsUS);

    QString measurement = setting("measurementType").toString();
    // The default is written back as well as used, so that others who read the key find a value. A
    // stored text that is none of the three names leaves the group without a check mark.
    if (measurement.isEmpty()) {
        measurement = QStringLiteral("polar");
        mainStore()->setValue(QStringLiteral("measurementType"), measurement);
    }
    QActionGroup* measurements = checkedChoices({{"actionPolar", measurement == QLatin1String("polar")},
                                                 {"actionCartesian", measurement == QLatin1String("cartesian")},
                                                 {"actionLaser", measurement == QLatin1String("laser")}});
    // One slot serves the whole group and is given the action that was picked.
    connect(measurements, &QActionGroup::triggered, this, &Sonoplexis::optionsMeasurementType);

    const bool maximum = setting("modeMaxSPL").toBool();
    checkedChoices({{"actionMax_SPL", maximum}, {"actionFlat_SPL", !maximum}});
    // Hung on toggled, so changing the choice runs both slots, one for the action that goes off
    // and one for the action that goes on.
    connectAction("actionMax_SPL", &QAction::toggled, &Sonoplexis::optionsMaxSpl);
    connectAction("actionFlat_SPL", &QAction::toggled, &Sonoplexis::optionsFlatSpl);
    connectAction("actionSweepSettings", &QAction::triggered, &Sonoplexis::optionsSweepSettings);

    // Not read from the settings: the menu starts at narrow on every run.
    checkedChoices({{"actionVenueDetectionNarrow", true}, {"actionVenueDetectionWide", false}});
    connectAction("actionVenueDetectionNarrow", &QAction::triggered, &Sonoplexis::optionsVenueDetectionNarrow);
    connectAction("actionVenueDetectionWide", &QAction::triggered, &Sonoplexis::optionsVenueDetectionWide);
    buildColorThemeMenu();
}

void Sonoplexis::buildColorThemeMenu()
{
    auto* menu = form->findChild<QMenu*>(QStringLiteral("menuColorTheme"));
    if (!menu)
        return;
    const QString stored = setting("theme").toString().trimmed();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // Adds one checkable entry to the menu and the group. The check is set before the group's
    // signal is connected at the end of the method.
    const auto addTheme = [&](const QString& text, const QString& name, bool checked) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(checked);
        group->addAction(action);
        return action;
    };
    QAction* automatic = addTheme(tr("Windows Setting"), QStringLiteral("actionThemeWindowsSetting"),
                                  stored == QLatin1String("ZokAuto"));
    addTheme(tr("Zok Light"), QStringLiteral("actionThemeZokLight"), stored == QLatin1String("ZokLight"));
    addTheme(tr("Zok Dark"), QStringLiteral("actionThemeZokDark"), stored == QLatin1String("ZokDark"));
    // Gives bare file names without their folder, sorted by name, which is also the order in the
    // menu.
    const QStringList files =
        QDir(theme::themeFolder()).entryList({QStringLiteral("*.zokthm")}, QDir::Files, QDir::Name);
    if (!files.isEmpty())
        menu->addSeparator();
    // The length of .zokthm with its dot: Night.zokthm has 12 characters, and keeping 12 - 7 = 5
    // of them leaves Night.
    constexpr int suffixLength = 7;
    for (const QString& file : files) {
        const QString text = file.left(file.size() - suffixLength);
        // The stored theme may be written with or without the suffix; both forms match. These
        // entries get no object name, unlike the built-in ones.
        addTheme(text, QString(), stored == text || stored == file);
    }
    // Reached when the stored theme is unset or its file is gone: the menu falls back to the
    // Windows setting, and the stored value is left alone here.
    if (!group->checkedAction())
        automatic->setChecked(true);
    // optionsThemeChanged is overloaded, so qOverload picks the version that takes the action.
    connect(group, &QActionGroup::triggered, this, qOverload<QAction*>(&Sonoplexis::optionsThemeChanged));
}

void Sonoplexis::buildToolsMenu()
{
    connectAction("actionRecalculate", &QAction::triggered, &Sonoplexis::toolsRecalculate);
    connectAction("actionSPL_Distribution_Chart", &QAction::triggered, &Sonoplexis::viewSPLDistribution);
    connectAction("actionSetGlobalEarHeightFloor", &QAction::triggered, &Sonoplexis::optionsGlobalEarHeightFloor);
    connectAction("actionSetGlobalEarHeightSeated", &QAction::triggered, &Sonoplexis::optionsGlobalEarHeightSeated);
    connectAction("actionSetGlobalEarHeightStanding", &QAction::triggered,
                  &Sonoplexis::optionsGlobalEarHeightStanding);
    connectAction("actionFindMe", &QAction::triggered, &Sonoplexis::toolsFindMe);
    connectAction("actionInventory_Manager", &QAction::triggered, &Sonoplexis::toolsInventoryManager);
    connectAction("actionFirmware_Manager", &QAction::triggered, &Sonoplexis::toolsFirmwareUpgradeDialog);
    if (QAction* automatic = formAction("actionAutomatically_Check_for_Updates")) {
        automatic->setCheckable(true);
        // Set before the connection, so that restoring the stored choice does not pass for a click
        // by the user.
        automatic->setChecked(setting("checkForUpdates").toBool());
        connect(automatic, &QAction::toggled, this, &Sonoplexis::toolsAutoCheckForUpdates);
    }
    connectAction("actionCheck_for_Updates", &QAction::triggered, &Sonoplexis::toolsCheckForUpdates);
    connectAction("actionKeyboard_Shortcuts", &QAction::triggered, &Sonoplexis::toolsKeyboardShortcuts);
}

void Sonoplexis::buildWindowMenu()
{
    const std::pair<const char*, void (Sonoplexis::*)(bool)> toggles[] = {
        {"actionShowArrayView", &Sonoplexis::windowShowArrayView},
        {"actionShowObjectInspector", &Sonoplexis::windowShowObjectInspector},
        {"actionShowPropertyEditor", &Sonoplexis::windowShowPropertyEditor},
        {"actionShowSplModelsWindow", &Sonoplexis::windowShowSplModelsWindow},
        {"actionShowUndoRedoManager", &Sonoplexis::windowShowUndoRedoManager},
        {"actionFrequency_Response", &Sonoplexis::windowFrequencyResponse},
        {"actionLinkGroups", &Sonoplexis::windowLinkGroups},
        {"actionMonitor_Only", &Sonoplexis::windowMonitorOnly},
    };
    for (const auto& [name, slot] : toggles) {
        if (QAction* action = formAction(name)) {
            action->setCheckable(true);
            // The toggles start unchecked, whatever the form has, and are connected only after
            // that, so this reset does not run the slots.
            action->setChecked(false);
            connect(action, &QAction::toggled, this, slot);
        }
    }
    setThemedIcon(formAction("actionLinkGroups"), "chain-link");
    // Done after the toggles are connected, so that a check mark changed while a dock is set up
    // already reaches its slot.
    for (QDockWidget* dock : {objectInspectorDock, propertyEditorDock, splModelsDock, arrayViewDock})
        setUpDock(dock, true);
}

void Sonoplexis::buildHelpShortcuts()
{
    connectAction("actionHelp", &QAction::triggered, &Sonoplexis::helpDocs);
    connectAction("actionAbout_Sonoplexis", &QAction::triggered, &Sonoplexis::helpAboutSonoplexis);
    struct Chord
    {
        const char* keys;
        const char* meaning;
        void (Sonoplexis::*slot)();
    };
    // Hidden commands without a menu entry; each chord has to be pressed twice in a row.
    const Chord chords[] = {
        {"Ctrl+Shift+Alt+B, Ctrl+Shift+Alt+B", "Beta Program", &Sonoplexis::betaModeDialog},
        {"Ctrl+Shift+Alt+H, Ctrl+Shift+Alt+H", "Hide Warnings", &Sonoplexis::hideWarnings},
    };
    for (const Chord& entry : chords) {
        // The second text helps translators tell the entries apart. The keys themselves are the
        // text that is translated.
        auto* chord = new QShortcut(QKeySequence(QCoreApplication::translate("Help", entry.keys, entry.meaning)), this);
        chord->setContext(Qt::ApplicationShortcut);
        connect(chord, &QShortcut::activated, this, entry.slot);
    }
}

void Sonoplexis::buildDebugMenu()
{
    const QString group = QStringLiteral("debug/SurfaceDetection/");
    // Captures the group by value, because copies of this lambda live on inside the slots below
    // after this method has returned.
    const auto key = [group](const char* name) { return group + QLatin1String(name); };
    // The overrides never outlive a run, with or without the menu that sets them.
    for (const char* name : {"SPLTypeOverride", "WideDetectionFix", "ShadowingOverride"})
        mainStore()->setValue(key(name), false);
    // The return comes after the reset above, so the overrides are cleared outside internal mode
    // as well.
    if (!isInternalMode())
        return;
    auto* debug = new QMenu(tr("Debug"), form->menuBar());
    debug->setObjectName(QStringLiteral("menuDebug"));
    form->menuBar()->addMenu(debug);
    QMenu* detection = debug->addMenu(tr("Surface Detection"));

    constexpr double defaultStepSize = 5.0;
    connect(detection->addAction(tr("Set Sweep Step Size")), &QAction::triggered, this, [this, key] {
        const QString stepKey = key("stepSize");
        const double current = mainStore()->value(stepKey, defaultStepSize).toDouble();
        constexpr double smallest = 1.0, largest = 45.0;
        constexpr int decimals = 1;
        // A cancelled dialog returns the value it was opened with, so storing the result without
        // asking for the outcome keeps the current step size; cancelling at the first use stores
        // the default of 5.0.
        const double chosen = QInputDialog::getDouble(this, tr("Set sweep step size"), tr("Enter a step size in degrees:"),
                                                      current, smallest, largest, decimals);
        mainStore()->setValue(stepKey, chosen);
    });
    detection->addSeparator();
    // A check mark backed by a settings key. The slot copies key and name, as it outlives this
    // call; name points to a string literal and so stays valid.
    const auto storedToggle = [&](const QString& text, const char* name) {
        QAction* action = detection->addAction(text);
        action->setCheckable(true);
        action->setChecked(mainStore()->value(key(name), false).toBool());
        connect(action, &QAction::toggled, this, [key, name](bool on) { mainStore()->setValue(key(name), on); });
        return action;
    };
    storedToggle(tr("Show Original"), "showOrig");
    storedToggle(tr("Show Sweep Averages"), "showAverages");
    storedToggle(tr("Show Sweep Averages Extended"), "showAveragesExtended");
    storedToggle(tr("Show Sweep Min/Max"), "showMinMax");
    detection->addSeparator();

    struct Choice
    {
        QString text;
        const char* value;
    };
    // Adds a submenu of exclusive choices that are stored by their text value. firstAlso lists
    // further stored values that also stand for the first choice.
    const auto choiceMenu = [&](const QString& title, const char* objectName, const char* name, const QString& stored,
                                std::initializer_list<Choice> choices, const QStringList& firstAlso) {
        QMenu* menu = detection->addMenu(title);
        menu->setObjectName(QLatin1String(objectName));
        // Starts disabled, in step with the override toggles, which start unchecked on each run.
        menu->setEnabled(false);
        auto* choicesGroup = new QActionGroup(menu);
        choicesGroup->setExclusive(true);
        bool first = true;
        for (const Choice& choice : choices) {
            QAction* action = menu->addAction(choice.text);
            action->setCheckable(true);
            choicesGroup->addAction(action);
            // With firstAlso holding narrow, a stored narrow checks Original although no choice
            // has that value. The check is set before the connection, so the stored text is not
            // rewritten.
            action->setChecked(stored == QLatin1String(choice.value) || (first && firstAlso.contains(stored)));
            const QString value = QLatin1String(choice.value);
            // When the choice changes, the action that goes off emits toggled too; the test for on
            // keeps it from writing its own value over the new one.
            connect(action, &QAction::toggled, this, [key, name, value](bool on) {
                if (on)
                    mainStore()->setValue(key(name), value);
            });
            first = false;
        }
        return menu;
    };

    // Not a storedToggle: this action has a slot of its own and starts unchecked, which agrees
    // with SPLTypeOverride having been cleared above.
    QAction* typeOverride = detection->addAction(tr("Override Venue/Venue Detection Property"));
    typeOverride->setCheckable(true);
    connect(typeOverride, &QAction::toggled, this, &Sonoplexis::debugSurfaceDetectionOverride);
    choiceMenu(tr("Venue Detection for SPL"), "menuDebugSPLType", "SPLType", mainStore()->value(key("SPLType"), QString()).toString(),
               {{tr("Original"), ""}, {tr("Average"), "avg"}, {tr("Average Extended"), "avgext"}, {tr("Min/Max"), "minmax"}},
               {QString(), QStringLiteral("narrow")});
    detection->addSeparator();
    // Unlike the show toggles above, this one starts unchecked on every run, because its key was
    // cleared at the top.
    storedToggle(tr("Apply Wide Detection Fix"), "WideDetectionFix");
    QAction* shadowingOverride = detection->addAction(tr("Override Default Shadowing"));
    shadowingOverride->setCheckable(true);
    connect(shadowingOverride, &QAction::toggled, this, &Sonoplexis::debugSurfaceDetectionShadowingOverride);
    // With nothing stored the default none checks No Shadowing. No further values stand for the
    // first choice here, so an unknown stored text leaves the submenu without a check mark.
    choiceMenu(tr("Surface Shadowing Method"), "menuDebugShadowing", "shadowing",
               mainStore()->value(key("shadowing"), QStringLiteral("none")).toString(),
               {{tr("No Shadowing"), "none"}, {tr("Old Shadowing"), "old"}, {tr("Sonoplexis Shadowing"), "new"},
                {tr("New Shadowing (experimental)"), "experimental"}},
               {});
}
