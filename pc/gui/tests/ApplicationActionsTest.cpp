/*
 * Checks that an action is found by object name even in a nested child of a parentless widget, and
 * that an unknown name gives null.
 */
#include "gui/ApplicationActions.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationActions, FoundByObjectNameInTopLevelWidgets)
{
    QWidget first;
    QWidget second;
    auto* inner = new QWidget(&second);
    auto* action = new QAction("Open", inner);
    action->setObjectName("actionOpen");
    EXPECT_EQ(findApplicationAction("actionOpen"), action);
    EXPECT_EQ(findApplicationAction("actionMissing"), nullptr);
}

} // namespace
