/*
 * Builds widgets from form resources and readies and shows them as dialog windows; apart from
 * loading, the steps accept a null form.
 */
#include "gui/LoadedFormDialog.h"

#include "core/ShellState.h"
#include "gui/UiLoader.h"

#include "win/Dwm.h"

#include <QFile>
#include <QUiLoader>
#include <QWidget>

QWidget* loadForm(const QString& resourcePath, QWidget* parent)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return uiLoader()->load(&file, parent);
}

void prepareDialogWindow(QWidget* form, bool darkTitleBar)
{
    if (!form)
        return;
    // Flags come first: changing them hides a visible form and can recreate the native window that
    // the title bar attribute is set on.
    form->setWindowFlags(form->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (darkTitleBar)
        win::dwmSetWindowAttribute(form->winId(), win::dwmUseImmersiveDarkMode, 1);
}

LoadedFormDialog::LoadedFormDialog(QWidget* form, QObject* parent) : QObject(parent), form_(form) {}

void LoadedFormDialog::show()
{
    if (!form_)
        return;
    form_->show();
    form_->raise();
    form_->activateWindow();
}
