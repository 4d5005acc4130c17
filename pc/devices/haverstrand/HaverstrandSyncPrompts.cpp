/*
 * Keeps the one set of prompt callbacks that the whole process uses, filled with the real dialogs
 * until someone replaces them.
 */
#include "devices/haverstrand/HaverstrandSyncPrompts.h"

#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/processor/SynchroMessageBox.h"
#include "gui/ThemedMessageBox.h"

#include <QApplication>

namespace zok {

namespace {

void askWithDialog(const QString& title, const SynchroInfo& info, QObject* context, std::function<void(int)> answered)
{
    // Here the answer arrives before this function returns, so a caller must be ready for it at
    // the time of the call.
    if (!canAskAboutSync()) {
        answered(SynchroMessageBox::CancelChoice);
        return;
    }
    // Deletes itself once it is closed.
    auto* box = new SynchroMessageBox(SynchroMessageBox::HaverstrandKind, title, info);
    box->setWindowModality(Qt::ApplicationModal);
    applyThemedTitleBar(box);
    // With the context as receiver, Qt drops the connection when that object dies, and a late
    // answer is never delivered to it.
    QObject::connect(box, &QDialog::finished, context, std::move(answered));
    if (auto* capture = qobject_cast<HaverstrandDeviceState*>(context))
        QObject::connect(capture, &HaverstrandDeviceState::closeMessageBox, box, &QDialog::reject);
    box->show();
    box->raise();
    box->activateWindow();
}

bool mouseButtonsHeld()
{
    return canAskAboutSync() && QApplication::mouseButtons() != Qt::NoButton;
}

HaverstrandSyncPrompts& prompts()
{
    static HaverstrandSyncPrompts current{askWithDialog, tellAboutSync, mouseButtonsHeld};
    return current;
}

} // namespace

const HaverstrandSyncPrompts& haverstrandSyncPrompts()
{
    return prompts();
}

void setHaverstrandSyncPrompts(HaverstrandSyncPrompts replacement)
{
    // Changes the shared object in place, so references obtained earlier see the new callbacks
    // too. Passing a default-constructed set restores all three defaults.
    prompts().ask = replacement.ask ? std::move(replacement.ask) : askWithDialog;
    prompts().tell = replacement.tell ? std::move(replacement.tell) : tellAboutSync;
    prompts().buttonsHeld = replacement.buttonsHeld ? std::move(replacement.buttonsHeld) : mouseButtonsHeld;
}

} // namespace zok
