/*
 * Lets one message box per page serve repeated errors: a report that arrives while exec() still
 * runs only swaps the text, so a second modal loop is never nested.
 */
#include "assistant/EngineErrorBox.h"

#include "gui/ThemedMessageBox.h"

#include <QMessageBox>

namespace zok {

std::unique_ptr<QMessageBox> makeEngineErrorBox(QWidget* page, const QString& title)
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, page);
    box->setTextFormat(Qt::PlainText);
    box->hide();
    return box;
}

void showEngineError(QMessageBox& box, const QString& message)
{
    box.setText(message);
    if (box.isVisible())
        return;
    applyThemedTitleBar(&box);
    box.exec();
}

} // namespace zok
