#include "shell/UndoRedoDockWidget.h"
#include "shell/tests/DockTestSupport.h"

#include "model/LineArray.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "resources/Resources.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

TEST(UndoAge, CalendarDaysComeFirstThenHoursMinutesAndSeconds)
{
    const QDateTime noon(QDate(2023, 10, 11), QTime(12, 0));
    const struct
    {
        QDateTime taken;
        QDateTime now;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2023, 10, 10), QTime(23, 59)), QDateTime(QDate(2023, 10, 11), QTime(0, 1)), "1 day ago"},
        {noon.addDays(-3), noon, "3 days ago"},
        {noon.addSecs(-90 * 60), noon, "1 hour ago"},
        {noon.addSecs(-150 * 60), noon, "2 hours ago"},
        {noon.addSecs(-5 * 60), noon, "5 minutes ago"},
        {noon.addSecs(-119), noon, "1 minute ago"},
        {noon.addSecs(-5), noon, "5 seconds ago"},
        {noon.addSecs(-1), noon, "1 second ago"},
        {noon, noon, "0 second ago"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(UndoRedoDockWidget::ageText(row.taken, row.now).toStdString(), row.text)
            << row.taken.toString().toStdString();
}

// A document under undo with its history dock in a window.
class UndoHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initSonoplexisResources();
        auto* array = new LineArray();
        array->setName("Start");
        model.addArray(array);
        undo.setDocument(&model, nullptr);
        dock = new UndoRedoDockWidget(&window, &undo);
        window.setCentralWidget(new QWidget);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        window.resize(700, 420);
        window.resizeDocks({dock}, {330}, Qt::Horizontal);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { undo.setDocument(nullptr, nullptr); }

    LineArray& array() const { return *static_cast<LineArray*>(model.arrays().front()); }
    QTableWidget& table() const { return *dock->table(); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = table().item(row, column);
        return item ? item->text() : QString();
    }

    // An undo step that renames the array.
    void rename(const std::string& name)
    {
        array().setName(name);
        array().notifyChangedFlags(Notice::Undoable, "Rename array");
        undo.timerCallback();
    }

    void doubleClickRow(int row)
    {
        const QRect cellRect = table().visualItemRect(table().item(row, UndoRedoDockWidget::TimeColumn));
        // The first click of the two, then the second, which arrives as the double click.
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, cellRect.center());
        QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, cellRect.center());
    }

    Model model;
    UndoRedoManager undo;
    QMainWindow window;
    UndoRedoDockWidget* dock = nullptr;
};

TEST_F(UndoHistory, RowsRunNewestFirstWithTheCurrentBoldAndDescriptionsOnce)
{
    EXPECT_EQ(dock->objectName(), "UndoRedoDockWidget");
    EXPECT_EQ(dock->windowTitle(), "Undo/Redo Manager");
    const QStringList headers{"#", "Time", "Change Description"};
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(table().horizontalHeaderItem(column)->text(), headers[column]);
    EXPECT_EQ(table().columnWidth(0), 25);
    EXPECT_GE(table().columnWidth(1), 100);
    EXPECT_EQ(table().contextMenuPolicy(), Qt::CustomContextMenu);

    // A, A (from another node) and B.
    array().notifyChangedFlags(Notice::Undoable, "A");
    model.venue()->notifyChangedFlags(Notice::Undoable, "A");
    array().notifyChangedFlags(Notice::Undoable, "B");
    undo.timerCallback();
    // "Move" comes after "Move array" and is already in it.
    array().notifyChangedFlags(Notice::Undoable, "Move array");
    array().notifyChangedFlags(Notice::UndoableEdit, "Move");
    undo.timerCallback();

    ASSERT_EQ(table().rowCount(), 3);
    EXPECT_EQ(cell(0, 0), "3");
    EXPECT_EQ(cell(0, 2), "Move array");
    EXPECT_EQ(cell(1, 0), "2");
    EXPECT_EQ(cell(1, 2), "A, B");
    EXPECT_EQ(cell(2, 0), "1");
    EXPECT_EQ(cell(2, 2), "");
    EXPECT_EQ(cell(0, 1), "0 second ago");
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(table().item(row, column)->font().weight(), row == 0 ? 75 : QFont::Normal) << row;
            EXPECT_EQ(table().item(row, column)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }

    // The ages move on with the clock, not only with the history.
    undo.snapshots().front()->taken = QDateTime::currentDateTime().addSecs(-150);
    dock->setupUI();
    EXPECT_EQ(cell(2, 1), "2 minutes ago");
    QFont bold = table().font();
    bold.setWeight(QFont::Bold);
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance("59 minutes ago"), table().columnWidth(1));
    saveShot(*dock, QStringLiteral("undo-history-light"));
    {
        DarkLook dark;
        saveThemedShot(*dock, QStringLiteral("undo-history-dark"));
    }
}

TEST_F(UndoHistory, DoubleClickJumpsStraightToTheRowsStateAndTheCurrentRowDoesNothing)
{
    rename("One");
    rename("Two");
    ASSERT_EQ(table().rowCount(), 3);
    QSignalSpy steps(&undo, &UndoRedoManager::undoAvailable);

    doubleClickRow(2);
    EXPECT_EQ(steps.count(), 1);
    EXPECT_EQ(undo.index(), 0);
    EXPECT_EQ(array().name(), "Start");
    EXPECT_EQ(table().item(2, 0)->font().weight(), 75);
    EXPECT_EQ(table().item(0, 0)->font().weight(), QFont::Normal);

    doubleClickRow(0);
    EXPECT_EQ(steps.count(), 2);
    EXPECT_EQ(undo.index(), 2);
    EXPECT_EQ(array().name(), "Two");

    doubleClickRow(0);
    EXPECT_EQ(steps.count(), 2);
    EXPECT_EQ(array().name(), "Two");

    // A document without history shows none.
    undo.setDocument(nullptr, nullptr);
    EXPECT_EQ(table().rowCount(), 0);
}

TEST_F(UndoHistory, APendingChangeIsRecordedBeforeADoubleClickAndTheRedoRowsGoWithIt)
{
    rename("One");
    rename("Two");
    doubleClickRow(2);
    ASSERT_EQ(undo.index(), 0);
    // Row 0 still shows the redo state "Two" while an edit waits for its quiet time.
    array().setName("Pending");
    array().notifyChangedFlags(Notice::Undoable, "Rename array");
    ASSERT_TRUE(undo.isTimerRunning());
    const QRect later = table().visualItemRect(table().item(0, UndoRedoDockWidget::TimeColumn));
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, later.center());
    QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, later.center());
    // The edit became the newest snapshot, and the state it replaced is out of reach.
    EXPECT_FALSE(undo.isTimerRunning());
    ASSERT_EQ(undo.snapshots().size(), 2u);
    EXPECT_EQ(undo.index(), 1);
    EXPECT_EQ(array().name(), "Pending");
}

} // namespace
} // namespace zok::testing
