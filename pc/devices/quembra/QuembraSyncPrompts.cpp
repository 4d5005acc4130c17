/*
 * Holds one program-wide pair of prompt functions; setQuembraSyncPrompts() changes that object in
 * place, so references taken earlier see the new functions. The default question runs a modal
 * dialog and turns its outcome into a choice number.
 */
#include "devices/quembra/QuembraSyncPrompts.h"

#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDeviceState.h"

#include <QDialog>

namespace zok {

namespace {

int askWithDialog(const QString& title, const SynchroInfo& info, QuembraDeviceState& state)
{
    if (!canAskAboutSync())
        return QuembraDeviceState::Cancelled;
    SynchroMessageBox box(SynchroMessageBox::QuembraKind, title, info);
    // When closeMessageBox comes during exec(), reject() ends the dialog and the answer is
    // Cancelled.
    QObject::connect(&state, &QuembraDeviceState::closeMessageBox, &box, &QDialog::reject, Qt::DirectConnection);
    if (box.exec() != QDialog::Accepted)
        return QuembraDeviceState::Cancelled;
    const int choice = box.result();
    return choice == SynchroMessageBox::PushChoice || choice == SynchroMessageBox::PullChoice
               ? choice
               : int(QuembraDeviceState::InStep);
}

QuembraSyncPrompts& prompts()
{
    // Built on first use, so it exists before a replacement is stored.
    static QuembraSyncPrompts current{askWithDialog, tellAboutSync};
    return current;
}

} // namespace

const QuembraSyncPrompts& quembraSyncPrompts()
{
    return prompts();
}

void setQuembraSyncPrompts(QuembraSyncPrompts replacement)
{
    prompts().ask = replacement.ask ? std::move(replacement.ask) : askWithDialog;
    prompts().tell = replacement.tell ? std::move(replacement.tell) : tellAboutSync;
}

} // namespace zok
