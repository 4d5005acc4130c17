/*
 * Turns option commands into stored workspace settings or venue changes, and brings the window's
 * controls back in line when the settings change. Most choices are written with store(); venue
 * detection goes to the current model's venue instead. When the settings object reports a change,
 * changeListenerCallback() reads the values afresh and updates the check marks, the enabled state
 * and the design factor button. The frequency response window is created on first use and then
 * kept.
 */
#include "shell/Sonoplexis.h"

#include "core/WorkspaceSettings.h"
#include "gui/ThemedMessageBox.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "results/FreqRespWindow.h"
#include "shell/SonoplexisWindowUpdater.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace {

// From this design factor on the status-bar button no longer warns.
constexpr int designFactorWarningThreshold = 10;

// These numbers are what gets written under the "interpolation" key, so renumbering them would
// change the meaning of settings already stored.
enum Interpolation { fastest = 0, fast = 1, normal = 2, better = 3, best = 4 };

QVariant stored(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key));
}

// The SPL calculation and the undo history follow the venue's notice.
void setVenueDetection(zok::Model* model, int method)
{
    // Without a model or venue there is nothing to set. An unchanged method returns as well, so
    // choosing the current method again sends no notice.
    zok::Venue* venue = model ? model->venue() : nullptr;
    if (!venue || venue->venueDetection() == method)
        return;
    venue->setVenueDetection(method);
    venue->notifyChanged(false, true);
}

} // namespace

void Sonoplexis::applySplInterpolation(int value)
{
    // Normal, better and best pass through here and ask the SPL manager for the interpolation
    // sweep before storing; fastest and fast store their value alone.
    designSession->splManager().useInterpolationSweep();
    store("interpolation", value);
}

void Sonoplexis::optionsSplInterpFastest()
{
    store("interpolation", fastest);
}

void Sonoplexis::optionsSplInterpFast()
{
    store("interpolation", fast);
}

void Sonoplexis::optionsSplInterpNormal()
{
    applySplInterpolation(normal);
}

void Sonoplexis::optionsSplInterpBetter()
{
    applySplInterpolation(better);
}

void Sonoplexis::optionsSplInterpBest()
{
    applySplInterpolation(best);
}

void Sonoplexis::setInterpolation(int n)
{
    if (!interpolationGroup)
        return;
    // n is a position in the action group, so the order in which the actions were added decides
    // what it selects. With five actions, 0 to 4 trigger one and -1 or 5 does nothing. Triggering
    // runs the same path as a user's click.
    const QList<QAction*> actions = interpolationGroup->actions();
    if (n >= 0 && n < actions.size())
        actions.at(n)->trigger();
}

void Sonoplexis::setMaxFlatSPL(bool maximum)
{
    if (QAction* action = formAction(maximum ? "actionMax_SPL" : "actionFlat_SPL"))
        action->setChecked(true);
}

void Sonoplexis::setWithoutAirAbsorption(bool without)
{
    if (QAction* action = formAction("actionWithout_Air_Absorption"))
        action->setChecked(without);
}

void Sonoplexis::optionsMeasurementType(QAction* action)
{
    if (!action)
        return;
    const std::pair<const char*, const char*> words[] = {
        {"actionPolar", "polar"}, {"actionCartesian", "cartesian"}, {"actionLaser", "laser"}};
    // Actions are matched by object name, not by their visible text, so translation does not
    // matter; an action outside the table stores nothing.
    for (const auto& [name, word] : words)
        if (action->objectName() == QLatin1String(name))
            store("measurementType", QLatin1String(word));
}

void Sonoplexis::optionsThemeChanged(bool)
{
    // The checked state is ignored: the action that sent the signal says which theme is meant. A
    // call from elsewhere has no sender, and the null action is dropped by the overload.
    optionsThemeChanged(qobject_cast<QAction*>(sender()));
}

void Sonoplexis::optionsThemeChanged(QAction* action)
{
    if (!action)
        return;
    const QString current = stored("theme").toString();
    // The menu text is compared in its translated form and mapped to a fixed word, so the stored
    // theme does not depend on the language. A text that matches none of the three is stored as it
    // stands.
    QString chosen = action->text();
    if (chosen == tr("Windows Setting"))
        chosen = QStringLiteral("ZokAuto");
    else if (chosen == tr("Zok Dark"))
        chosen = QStringLiteral("ZokDark");
    else if (chosen == tr("Zok Light"))
        chosen = QStringLiteral("ZokLight");
    // Choosing the theme that is already stored neither writes the setting nor asks for a restart.
    if (chosen == current)
        return;
    store("theme", chosen);
    showThemedMessageBox(QMessageBox::Information, tr("Color Theme Change"),
                         tr("You must now restart Sonoplexis for theme changes to take effect."), QMessageBox::Ok,
                         this);
}

void Sonoplexis::setOptionsVenueDetectionMethod(int method)
{
    const char* name = method == zok::Narrow ? "actionVenueDetectionNarrow"
                       : method == zok::Wide ? "actionVenueDetectionWide"
                                             : nullptr;
    if (!name)
        return;
    if (QAction* action = formAction(name))
        action->setChecked(true);
}

void Sonoplexis::optionsVenueDetectionNarrow()
{
    setVenueDetection(currentModel(), zok::Narrow);
}

void Sonoplexis::optionsVenueDetectionWide()
{
    setVenueDetection(currentModel(), zok::Wide);
}

void Sonoplexis::windowFrequencyResponse(bool show)
{
    if (!show) {
        if (freqRespWindow)
            freqRespWindow->hide();
        return;
    }
    // Checked at every request to show, even when the window already exists, since the points may
    // have been deleted in the meantime.
    if (!currentModel() || !currentModel()->venue() || currentModel()->venue()->spotMeasures().empty()) {
        showThemedMessageBox(
            QMessageBox::Warning, tr("No Frequency Response Points Defined"),
            tr("To View the frequency response curve you need to have at least one frequency response point defined "
               "in the venue.\n\nTo add a response point, double click on a location within the venue.\nTo remove a "
               "response point, double click it or click it and press the delete key."),
            QMessageBox::Ok, this);
        // The click has already checked the menu entry; as no window opens, the mark is taken
        // back. The sender may be something other than an action, hence the cast.
        if (auto* action = qobject_cast<QAction*>(sender()); action && action->isChecked())
            action->toggle();
        return;
    }
    if (!freqRespWindow) {
        // Created once, with this window as its Qt parent and so as its owner. The model is handed
        // over directly because modelSet reports only later changes; the connection covers those.
        freqRespWindow = new FreqRespWindow(designSession->splManager().currentCalcThread(), this);
        freqRespWindow->setModel(currentModel());
        connect(this, &Sonoplexis::modelSet, freqRespWindow, &FreqRespWindow::setModel);
        freqRespWindow->installEventFilter(this);
    }
    freqRespWindow->show();
    applyThemedTitleBar(freqRespWindow);
}

void Sonoplexis::updateDesignFactorButton(int factor)
{
    designFactorButton->setText(tr("Design Factor: %1:1").arg(factor));
    // A factor of 9 gives true and a factor of 10 gives false.
    designFactorButton->setProperty("belowWarningThreshold", factor < designFactorWarningThreshold);
    // Qt does not apply a style sheet again when a dynamic property changes; unpolishing and
    // polishing makes the button pick up the new value.
    designFactorButton->style()->unpolish(designFactorButton);
    designFactorButton->style()->polish(designFactorButton);
}

void Sonoplexis::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != WorkspaceSettings::existingInstance())
        return;
    updateDesignFactorButton(stored("designFactor").toInt());
    const bool calculations = stored("enableCalculations").toBool();
    const std::pair<const char*, const char*> checks[] = {
        {"actionEnableCalculations", "enableCalculations"},
        {"actionSPL", "showSPL"},
        {"actionSPLmiconly", "showSPLmiconly"},
        {"actionShowExcludedSurfaces", "showExcludedSurfaces"},
        {"actionShowCoveragePattern", "showCoveragePattern"},
    };
    for (const auto& [name, key] : checks)
        if (QAction* action = formAction(name))
            action->setChecked(stored(key).toBool());
    // The SPL entries can be used only while calculations are on. actionEnableCalculations is left
    // out of this list, as disabling it would leave no way to switch them on again from the menu.
    for (const char* name : {"actionSPL", "actionSPLmiconly", "actionSPL_Map"})
        if (QAction* action = formAction(name))
            action->setEnabled(calculations);
    // The menu bar is the window's own by now, no longer the form's.
    if (auto* venueViews = findChild<QMenu*>(QStringLiteral("menuVenue_Views")))
        venueViews->menuAction()->setVisible(stored("designViewVisible").toBool());
    windowUpdater->triggerAsyncUpdate(0, 0);
}
