#include "gui/ScrollBarRoom.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window with a side panel of buttons in a scroll area that takes its content's
// width, as the program's processing and air-loss panels do.
struct Panel {
    Panel()
    {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(new QWidget(&window), 1);
        area = new QScrollArea(&window);
        area->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(true);
        content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (int i = 0; i < 12; ++i)
            column->addWidget(new QPushButton(QStringLiteral("A button with a long text %1").arg(i)));
        area->setWidget(content);
        row->addWidget(area);
    }

    // The window at that height once its layouts have settled.
    void showAtHeight(int height)
    {
        window.resize(600, height);
        window.show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QWidget window;
    QScrollArea* area = nullptr;
    QWidget* content = nullptr;
};

TEST(ScrollBarRoom, TheBarWidensThePanelInsteadOfCoveringItsContent)
{
    Panel panel;
    ScrollBarRoom::keep(panel.area);
    panel.showAtHeight(900);
    ASSERT_FALSE(panel.area->verticalScrollBar()->isVisible());
    const int whole = panel.content->width();
    EXPECT_GE(whole, panel.content->minimumSizeHint().width());

    panel.showAtHeight(150);
    ASSERT_TRUE(panel.area->verticalScrollBar()->isVisible());
    EXPECT_GE(panel.content->width(), panel.content->minimumSizeHint().width());
    EXPECT_EQ(panel.area->viewport()->width(), panel.content->width());

    // Tall again: the bar goes and so does its room.
    panel.showAtHeight(900);
    ASSERT_FALSE(panel.area->verticalScrollBar()->isVisible());
    EXPECT_EQ(panel.content->width(), whole);
}

} // namespace
