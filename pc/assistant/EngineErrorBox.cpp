#include "assistant/EngineErrorBox.h"

#include "gui/ThemedMessageBox.h"
#include "gui/ThemedMessageBoxInit.h"

#include <QMessageBox>

namespace zok {

std::unique_ptr<QMessageBox> makeEngineErrorBox(QWidget* page, const QString& title)
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(page);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowFlags(themedBoxFlags);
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
