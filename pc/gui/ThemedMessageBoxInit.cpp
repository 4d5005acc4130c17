/*
 * Makes a bare message box with the themed title bar already applied, owned by the caller.
 */
#include "gui/ThemedMessageBoxInit.h"

#include "gui/ThemedMessageBox.h"

#include <QMessageBox>

std::unique_ptr<QMessageBox> initThemedMessageBox(QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    applyThemedTitleBar(box.get());
    return box;
}
