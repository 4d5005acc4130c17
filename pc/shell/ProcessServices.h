#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// Qt's message handler for the whole program: every message goes to the debugger
// output as Latin-1 text, then a line end; type and context are not shown.
void debugMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Connected to the application's focusChanged: a line edit that gains focus, or the
// line edit of a spin box, gets its text selected, one that loses focus its
// selection cleared. Both happen after the focus change has been delivered, and not
// at all when the widget is gone by then.
void selectLineEditTextOnFocus(QWidget* lost, QWidget* gained);
