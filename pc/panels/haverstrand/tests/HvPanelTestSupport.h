#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zok::testing {

// The panel's child of that object name; a missing one fails the test.
template <class Widget>
Widget* namedChild(QWidget* panel, const char* name)
{
    auto* found = panel->findChild<Widget*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Replaces the field's text key by key, as the user types it.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace zok::testing
