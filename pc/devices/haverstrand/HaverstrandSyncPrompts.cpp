#include "devices/haverstrand/HaverstrandSyncPrompts.h"

#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/processor/SynchroMessageBox.h"
#include "shell/services/ThemedMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace zok {

namespace {

// A program without widgets has nobody to ask.
bool canShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void askWithDialog(const QString& title, const SynchroInfo& info, QObject* context, std::function<void(int)> answered)
{
    if (!canShowWindows()) {
        answered(SynchroMessageBox::CancelChoice);
        return;
    }
    // Deletes itself once it is closed.
    auto* box = new SynchroMessageBox(SynchroMessageBox::HaverstrandKind, title, info);
    box->setWindowModality(Qt::ApplicationModal);
    applyThemedTitleBar(box);
    QObject::connect(box, &QDialog::finished, context, std::move(answered));
    if (auto* capture = qobject_cast<HaverstrandDeviceState*>(context))
        QObject::connect(capture, &HaverstrandDeviceState::closeMessageBox, box, &QDialog::reject);
    box->show();
    box->raise();
    box->activateWindow();
}

void tellWithMessageBox(const QString& title, const QString& text)
{
    if (!canShowWindows())
        return;
    showThemedMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
}

bool mouseButtonsHeld()
{
    return canShowWindows() && QApplication::mouseButtons() != Qt::NoButton;
}

HaverstrandSyncPrompts& prompts()
{
    static HaverstrandSyncPrompts current{askWithDialog, tellWithMessageBox, mouseButtonsHeld};
    return current;
}

} // namespace

const HaverstrandSyncPrompts& haverstrandSyncPrompts()
{
    return prompts();
}

void setHaverstrandSyncPrompts(HaverstrandSyncPrompts replacement)
{
    prompts().ask = replacement.ask ? std::move(replacement.ask) : askWithDialog;
    prompts().tell = replacement.tell ? std::move(replacement.tell) : tellWithMessageBox;
    prompts().buttonsHeld = replacement.buttonsHeld ? std::move(replacement.buttonsHeld) : mouseButtonsHeld;
}

} // namespace zok
