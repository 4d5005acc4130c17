/*
 * Filters three ways for text to reach the editor: keys, pasted or dropped data, and input
 * methods. A key press is passed on or dropped whole, while the other two hand the base class a
 * copy cut to what room() allows. A limit of 0 or less leaves it all to the base class.
 */
#include "panels/LimitedTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace zok::processor_ui {

LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent)
    : QPlainTextEdit(parent)
    , maximum(limit)
{
}

// With a limit of 10 and 8 characters, 3 of them selected, 10 - (8 - 3) leaves 5. The result is
// negative when code has set a longer text, so callers raise it to 0.
int LimitedTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    return maximum - (toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart()));
}

bool LimitedTextEdit::passesWhenFull(const QKeyEvent* event) const
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_C:
    case Qt::Key_Insert:
    case Qt::Key_X:
        return modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (maximum > 0) {
        const int length = toPlainText().size();
        bool drop = false;
        // At 7 of 10 characters Ctrl+V passes with 3 on the clipboard and is dropped whole with 4.
        if (length >= maximum)
            drop = !passesWhenFull(event);
        else if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier)
            drop = QApplication::clipboard()->text().size() > maximum - length;
        if (drop) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (maximum <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData trimmed;
    trimmed.setText(source->text().left(std::max(0, room())));
    QPlainTextEdit::insertFromMimeData(&trimmed);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // The text the event replaces around the cursor makes room as well.
    const int allowed = std::max(0, room() + event->replacementLength());
    if (maximum <= 0 || event->commitString().size() <= allowed) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The preedit text stays whole, because only the commit string enters the document.
    QInputMethodEvent trimmed(event->preeditString(), event->attributes());
    trimmed.setCommitString(event->commitString().left(allowed), event->replacementStart(),
                            event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&trimmed);
    // The base class saw only the copy, so the original event is accepted here.
    event->accept();
}

} // namespace zok::processor_ui
