/*
 * Checks that context menu builders come from an installed factory, which receives the widget, and
 * that none is made without a factory. The factory is state shared beyond the test, which
 * therefore expects none at its start.
 */
#include "gui/ContextMenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace zok {
namespace {

class RecordingBuilder : public ContextMenuBuilder
{
public:
    explicit RecordingBuilder(QWidget* parent)
        : dialogParent(parent)
    {
    }
    void buildContextMenu(QMenu* menu, node::BaseNode*) override { menu->addAction("Copy"); }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor) const override { return nullptr; }
    bool executeAction(QAction*) override { return false; }

    // Kept only so that the test can see which widget the factory was given.
    QWidget* dialogParent;
};

TEST(ContextMenuBuilder, MadeByTheInstalledFactoryForItsWidgetAndAbsentWithoutOne)
{
    QWidget widget;
    EXPECT_EQ(createContextMenuBuilder(&widget), nullptr);

    setContextMenuBuilderFactory([](QWidget* parent) { return std::make_unique<RecordingBuilder>(parent); });
    std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(&widget);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(static_cast<RecordingBuilder*>(builder.get())->dialogParent, &widget);

    // An empty factory uninstalls the last one and leaves the shared state as it was found.
    setContextMenuBuilderFactory({});
    EXPECT_EQ(createContextMenuBuilder(&widget), nullptr);
}

} // namespace
} // namespace zok
