/*
 * Shows the health model it was last given and turns one click into exclusions in the design.
 * setHealth stores a copy and passes it to the widget; the widget's healClicked leads to
 * handleHealClicked, which counts the problems, asks through the replaceable ask function, and
 * writes the exclusions into the design nodes the model points to. When something was changed, the
 * health light in the parent's window is looked up by name and told.
 */
#include "service/dialogs/NetworkHealthStatusDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArrayItem.h"
#include "service/dialogs/SystemHealthWidget.h"
#include "service/services/HealthIndicatorInputs.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace zok {

namespace {

constexpr int healthDialogWidth = 700;
constexpr int healthDialogHeight = 400;
const char* const healthLightName = "networkHealthStatus";

template <class Visit>
void forEachHealedModule(const SystemHealth& health, Visit visit)
{
    for (const auto& array : health.arrays)
        for (const auto& column : array.second.columns)
            for (const auto& module : column.second.modules)
                visit(module.second);
}

// The themed question whose last button, "Cancel", is also what closing the box or
// Escape means: nothing is excluded unless a button said so.
int askHealQuestion(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& button1,
                    const QString& button2, const QString& button3, QWidget* parent)
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    std::vector<QPushButton*> buttons;
    // Empty labels are left out, so an answer is the index among the buttons shown: with "Yes",
    // "Cancel" and an empty third label, Cancel is 1; with three labels it is 2. At least one
    // label must have text, because front and back need a button.
    for (const QString& label : {button1, button2, button3})
        if (!label.isEmpty())
            buttons.push_back(box->addButton(label, QMessageBox::AcceptRole));
    box->setDefaultButton(buttons.front());
    box->setEscapeButton(buttons.back());
    QPointer<QMessageBox> guard(box.get());
    box->exec();
    // The box may go with its parent while it runs.
    if (!guard) {
        (void)box.release();
        // Only the number of buttons is used here, since the pointers died with the box. The
        // release before it keeps the unique_ptr from deleting the box a second time.
        return int(buttons.size()) - 1;
    }
    const auto clicked = std::find(buttons.begin(), buttons.end(), box->clickedButton());
    return clicked == buttons.end() ? int(buttons.size()) - 1 : int(clicked - buttons.begin());
}

} // namespace

NetworkHealthStatusDialog::NetworkHealthStatusDialog(QWidget* parent)
    : QDialog(parent), systemWidget(new SystemHealthWidget(this)), ask(askHealQuestion)
{
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMaximizeButtonHint);
    prepareDialogWindow(this, theme::darkTitleBar);
    resize(healthDialogWidth, healthDialogHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(systemWidget);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    setWindowTitle(tr("System Health"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(systemWidget, &SystemHealthWidget::healClicked, this, &NetworkHealthStatusDialog::handleHealClicked);
    // Gives the widget the default-built model, so it has one to show before the first setHealth.
    systemWidget->setHealth(health_);
}

void NetworkHealthStatusDialog::setHealth(const SystemHealth& model)
{
    health_ = model;
    systemWidget->setHealth(health_);
}

SystemHealthOverviewWidget* NetworkHealthStatusDialog::overview() const
{
    return systemWidget->overviewWidget();
}

void NetworkHealthStatusDialog::handleHealClicked()
{
    // Twelve included modules of which ten respond make 2 offline. With faulty modules as well,
    // the question has three buttons: 0 excludes both kinds, 1 only the faulty cells, 2 is Cancel.
    // With one kind there are two buttons and Cancel is 1, the starting value of cancel.
    const int offline = health_.includedModuleCount() - health_.includedRespondingModuleCount();
    const int faulty = health_.faultyModuleCount();
    int answer = 0;
    int cancel = 1;
    if (offline > 0 && faulty > 0) {
        answer = ask(QMessageBox::Question, tr("Exclude Unhealthy Modules and Cells"),
                     tr("Are you sure you want to exclude faulty cells and offline modules?"), tr("Yes, exclude all"),
                     tr("Only exclude faulty cells"), tr("Cancel"), this);
        cancel = 2;
    } else if (offline > 0) {
        answer = ask(QMessageBox::Question, tr("Exclude Offline Modules"),
                     tr("Are you sure you want to exclude offline modules?"), tr("Yes"), tr("Cancel"), QString(), this);
    } else if (faulty > 0) {
        answer = ask(QMessageBox::Question, tr("Exclude Faulty Cells"),
                     tr("Are you sure you want to exclude faulty cells?"), tr("Yes"), tr("Cancel"), QString(), this);
    } else {
        return;
    }
    // Compares locals only, so nothing of the dialog is read if it was destroyed while the
    // question was open.
    if (answer == cancel)
        return;

    // The copy stays as it is while the design hears of the changes.
    const SystemHealth snapshot = health_;
    int changes = 0;
    forEachHealedModule(snapshot, [&changes](const ModuleHealth& module) {
        // Silent modules are left to the pass below, so a module is handled by one of the two
        // passes at most.
        if (!module.moduleNode || !module.responding || !module.hasFaultyIncludedCell())
            return;
        module.moduleNode->setExcludedCells(module.faultyCellNumbers());
        ++changes;
    });
    if (answer == 0) {
        forEachHealedModule(snapshot, [&changes](const ModuleHealth& module) {
            if (!module.moduleNode || module.responding)
                return;
            // A module already excluded in the design is not announced again, yet it counts as a
            // change, so the light is still told.
            if (!module.moduleNode->excluded) {
                module.moduleNode->excluded = true;
                module.moduleNode->notifyChanged(false, true);
            }
            ++changes;
        });
    }
    if (changes == 0)
        return;
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent, a widget of that name or the right interface the cast yields null and only
    // the light's refresh is skipped; the exclusions stay made.
    QWidget* light = window ? window->findChild<QWidget*>(QString::fromLatin1(healthLightName)) : nullptr;
    if (auto* inputs = dynamic_cast<HealthIndicatorInputs*>(light)) {
        // Each clears its flag and has the light recomputed.
        inputs->setFilterSettingsReady(false);
        inputs->setModelCalculating(false);
    }
}

} // namespace zok
