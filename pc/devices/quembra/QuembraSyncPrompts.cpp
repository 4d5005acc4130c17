#include "devices/quembra/QuembraSyncPrompts.h"

#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDeviceState.h"
#include "shell/services/ThemedMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace zok {

namespace {

// A program without widgets has nobody to ask.
bool canShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int askWithDialog(const QString& title, const SynchroInfo& info, QuembraDeviceState& state)
{
    if (!canShowWindows())
        return QuembraDeviceState::Cancelled;
    SynchroMessageBox box(SynchroMessageBox::QuembraKind, title, info);
    QObject::connect(&state, &QuembraDeviceState::closeMessageBox, &box, &QDialog::reject, Qt::DirectConnection);
    if (box.exec() != QDialog::Accepted)
        return QuembraDeviceState::Cancelled;
    const int choice = box.result();
    return choice == SynchroMessageBox::PushChoice || choice == SynchroMessageBox::PullChoice
               ? choice
               : int(QuembraDeviceState::InStep);
}

void tellWithMessageBox(const QString& title, const QString& text)
{
    if (!canShowWindows())
        return;
    showThemedMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
}

QuembraSyncPrompts& prompts()
{
    static QuembraSyncPrompts current{askWithDialog, tellWithMessageBox};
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
    prompts().tell = replacement.tell ? std::move(replacement.tell) : tellWithMessageBox;
}

} // namespace zok
