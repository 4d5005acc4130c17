/*
 * Sends Qt's messages to the debugger output, and selects a line edit's text when it gains focus
 * and deselects it on loss.
 */
#include "shell/ProcessServices.h"

#include "win/DebugOutput.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTimer>

namespace {

// The widget's own line edit, or the first one inside a spin box.
QLineEdit* lineEditOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->findChild<QLineEdit*>();
    return nullptr;
}

} // namespace

void debugMessageHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    win::outputDebugString(message.toLatin1().constData());
    win::outputDebugString("\n");
}

void selectLineEditTextOnFocus(QWidget* lost, QWidget* gained)
{
    // The zero timer waits until the current event is done, so that its own handling cannot undo
    // the change. With the edit as context, the call is dropped if the edit is destroyed first.
    if (QLineEdit* edit = lineEditOf(lost))
        QTimer::singleShot(0, edit, &QLineEdit::deselect);
    if (QLineEdit* edit = lineEditOf(gained))
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
}
