/*
 * Drives a LimitedTextEdit through every way text gets in here: keys, clipboard, drag and drop,
 * and input-method commits, then compares its plain text with the expected result. Cases refill
 * the editor through holding, so none depends on what the one before left behind. The clipboard
 * belongs to the whole application, so each test sets it before pasting.
 */
#include "panels/LimitedTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zok::processor_ui::LimitedTextEdit;

// setPlainText leaves the cursor at the start, so it has to be moved to the end: otherwise
// Backspace would find nothing to remove and pastes would go in front of the text.
void holding(LimitedTextEdit& edit, const QString& text)
{
    edit.setPlainText(text);
    edit.moveCursor(QTextCursor::End);
}

TEST(LimitedTextEdit, AFullEditorTakesOnlyKeysThatRemoveOrMove)
{
    LimitedTextEdit edit(10);
    edit.show();
    const QString full = "0123456789";
    // Gives Ctrl+V something to paste, as with an empty clipboard an unchanged text would prove
    // nothing.
    QApplication::clipboard()->setText("x");

    const struct {
        const char* what;
        std::function<void()> keys;
        QString after;
    } cases[] = {
        {"a letter", [&] { QTest::keyClick(&edit, Qt::Key_A); }, full},
        {"Ctrl+V", [&] { QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier); }, full},
        {"Return", [&] { QTest::keyClick(&edit, Qt::Key_Return); }, full},
        {"Backspace", [&] { QTest::keyClick(&edit, Qt::Key_Backspace); }, "012345678"},
        {"Home, Delete", [&] {
             QTest::keyClick(&edit, Qt::Key_Home);
             QTest::keyClick(&edit, Qt::Key_Delete);
         }, "123456789"},
        {"Left, Left, Backspace", [&] {
             // Two steps left of the end the cursor stands between 7 and 8, so Backspace takes the
             // 7.
             QTest::keyClick(&edit, Qt::Key_Left);
             QTest::keyClick(&edit, Qt::Key_Left);
             QTest::keyClick(&edit, Qt::Key_Backspace);
         }, "012345689"},
        {"Shift+Home, Ctrl+X", [&] {
             // Selects all ten digits back to the start. The cut must stay the last case, because
             // the clipboard is checked after the loop.
             QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
             QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
         }, ""},
    };
    for (const auto& c : cases) {
        holding(edit, full);
        c.keys();
        EXPECT_EQ(edit.toPlainText(), c.after) << c.what;
    }
    EXPECT_EQ(QApplication::clipboard()->text(), full) << "Ctrl+X cut the text";
}

TEST(LimitedTextEdit, PasteAndDropFitIntoTheRoomLeft)
{
    LimitedTextEdit edit(10);
    edit.show();
    holding(edit, "abcdefgh");
    // 8 + 2 characters meet the limit of 10 exactly, so the paste goes in whole; XYZ below would
    // make 11.
    QApplication::clipboard()->setText("XY");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), "abcdefghXY");

    holding(edit, "abcdefgh");
    QApplication::clipboard()->setText("XYZ");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), "abcdefgh") << "a paste key with too long a text is dropped";

    holding(edit, "abcdefgh");
    QMimeData dragged;
    dragged.setText("XYZ");
    // A point just inside the bottom right corner lies beyond the last character, so the dropped
    // text lands at the end.
    const QPoint end = edit.viewport()->rect().bottomRight() - QPoint(2, 2);
    QDragEnterEvent enter(end, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    QDragMoveEvent move(end, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &move);
    QDropEvent drop(end, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
    EXPECT_EQ(edit.toPlainText(), "abcdefghXY") << "a drop is cut to the limit";

    // What an input method commits, a composed letter or a word of an Asian script,
    // comes as no key press at all.
    const auto commit = [&edit](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&edit, &event);
    };
    holding(edit, "abcdefgh");
    commit(QStringLiteral("XYZ"));
    EXPECT_EQ(edit.toPlainText(), "abcdefghXY") << "a committed text is cut to the limit";
    commit(QString(QChar(0x00e9)));
    EXPECT_EQ(edit.toPlainText(), "abcdefghXY") << "a full editor takes no committed text";

    // A limit of 0 means no limit: twelve characters stay and a thirteenth is taken.
    LimitedTextEdit unlimited(0);
    holding(unlimited, "abcdefghijkl");
    QTest::keyClick(&unlimited, Qt::Key_A);
    EXPECT_EQ(unlimited.toPlainText(), "abcdefghijkla");
}

} // namespace
