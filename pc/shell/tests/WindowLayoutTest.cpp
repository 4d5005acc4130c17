/*
 * Checks on the demo's window that tool bars, menus and trees show their commands and names uncut.
 * The tool bars are judged by widget geometry. The menus are judged by their pixels: a grabbed
 * picture goes through textStart(), which finds the ink with inkRuns() and reckons back to where
 * the text begins. The two tree tests compare a text's width in the tree's font with the room its
 * row has in the first column. Sizes and pictures count only once the window system and the layout
 * have caught up, hence the waits before each measurement.
 */
#include "shell/tests/DemoWindowFixture.h"

#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "shell/ContextActionManager.h"

#include <QCursor>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <map>
#include <vector>

namespace zok::testing {
namespace {

// Starts from the demo window and can bring Undo to a long text, which the menu and the shortcuts
// list must then find room for. The helper asserts, and a failed assertion leaves only the helper,
// so callers wrap it in ASSERT_NO_FATAL_FAILURE.
class FirstStartWindow : public DemoWindow
{
protected:
    // Two changes of different kinds give Undo its longest text.
    void giveUndoTwoChanges()
    {
        Model* document = window->currentModel();
        document->venue()->setTemperature(21.0f);
        document->venue()->notifyChanged(false, true);
        document->notifyChanged(false, true);
        // The action is enabled while events run, not by the notifications' return, so its text is
        // read only after this.
        ASSERT_TRUE(runEventLoopUntil([this] { return action("actionUndo")->isEnabled(); }, 5000));
        const QString undo = action("actionUndo")->text();
        ASSERT_TRUE(undo.startsWith("Undo change ") && undo.endsWith(" and 1 other modification"))
            << undo.toStdString();
    }
};

// Where an entry's ink lies across its row: the runs of columns that differ from the
// row's background, split where at least this many plain columns come between.
constexpr int runGap = 6;
// In steps of lightness from 0 to 255: on a background of 240 a pixel of 214 is ink, one of 215 is
// not.
constexpr int inkContrast = 25;

// Returns first and last column of each run, both inclusive, from left to right. Ink in columns 10
// to 14, 18 to 20 and 30 gives (10, 20) and (30, 30): three plain columns join, nine split. The
// row must hold at least one pixel, or there is no commonest shade, and is counted in the
// picture's own pixels.
std::vector<std::pair<int, int>> inkRuns(const QImage& picture, const QRect& row)
{
    // The background is the row's commonest shade.
    std::map<int, int> shades;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            ++shades[picture.pixelColor(x, y).lightness()];
    const int background =
        std::max_element(shades.begin(), shades.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    std::vector<std::pair<int, int>> runs;
    // Starts as if a full gap had gone before, so the first ink column opens a run and back()
    // below has one to extend.
    int plain = runGap;
    for (int x = row.left(); x <= row.right(); ++x) {
        bool ink = false;
        for (int y = row.top(); y <= row.bottom() && !ink; ++y)
            ink = std::abs(picture.pixelColor(x, y).lightness() - background) > inkContrast;
        if (!ink) {
            ++plain;
            continue;
        }
        if (plain >= runGap)
            runs.emplace_back(x, x);
        runs.back().second = x;
        plain = 0;
    }
    return runs;
}

// Where the entry's text starts, read back from where its ink ends: a text cut short
// ends early and so seems to start further left than the others. -1 without ink.
int textStart(const QImage& picture, const QMenu& menu, QAction* entry)
{
    // Only the end of the last run left over is used, so a check mark or icon before the text, or
    // wide gaps between its words, do not matter.
    const QFontMetrics metrics = menu.fontMetrics();
    // Inside the row, clear of the menu's frame.
    std::vector<std::pair<int, int>> runs = inkRuns(picture, menu.actionGeometry(entry).adjusted(2, 2, -2, -2));
    // A submenu's arrow, then the shortcut, stand after the text.
    if (entry->menu() && !runs.empty())
        runs.pop_back();
    const QString shortcut = entry->shortcut().toString(QKeySequence::NativeText);
    // The shortcut may itself fall into several runs, so runs are taken from the right until they
    // span its width, less 3 pixels as ink is narrower than the advance. With a width of 40 and
    // the runs (10, 60), (100, 118), (126, 139), the last spans 14 and goes, the next spans 40 and
    // ends the loop, and the line after it removes that one too.
    if (!shortcut.isEmpty() && !runs.empty()) {
        const int right = runs.back().second;
        while (!runs.empty() && right - runs.back().first + 1 < metrics.horizontalAdvance(shortcut) - 3)
            runs.pop_back();
        if (!runs.empty())
            runs.pop_back();
    }
    if (runs.empty())
        return -1;
    // The ampersand marks the access key and is not drawn as such. A text 90 wide whose ink ends
    // at 120 starts at 31; cut short to end at 100 it seems to start at 11.
    return runs.back().second + 1 - metrics.horizontalAdvance(QString(entry->text()).remove(QLatin1Char('&')).trimmed());
}

TEST_F(FirstStartWindow, TheToolBarsShowEveryCommandAtTheFirstStartSizeAndWider)
{
    // The test speaks about the first-start size, so a window opened at another one ends it here.
    ASSERT_EQ(window->size(), Sonoplexis::defaultGeometry.size());
    shootScreen(QStringLiteral("first-start"));
    for (const int width : {window->width(), 1600}) {
        window->resize(width, window->height());
        QTest::qWait(200);
        for (const char* name : {"toolBarMainWindow", "toolBarFile", "toolBarEdit"}) {
            auto* bar = window->findChild<QToolBar*>(QLatin1String(name));
            ASSERT_TRUE(bar && bar->isVisible()) << name;
            // The bar's rectangle in the window's coordinates, as contains() compares numbers
            // only.
            const QRect place(bar->mapTo(window.get(), QPoint()), bar->size());
            EXPECT_TRUE(window->rect().contains(place)) << name << " at " << width;
            // Qt's own name for the button that a tool bar shows when its actions do not fit; the
            // hidden ones are in its menu.
            const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_FALSE(more && more->isVisible()) << name << " hides commands at " << width;
            for (QAction* entry : bar->actions()) {
                if (entry->isSeparator() || !entry->isVisible())
                    continue;
                const QWidget* button = bar->widgetForAction(entry);
                EXPECT_TRUE(button && button->isVisible() && bar->rect().contains(button->geometry()))
                    << entry->text().toStdString() << " at " << width;
                // A face of its own keeps the button small; only "Add array" has none.
                if (entry->objectName() != QLatin1String("actionAddLineArray")) {
                    EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
                }
            }
        }
    }
    // The loop above checks only what the bars hold, so a command taken off them would go
    // unnoticed there. These have to be on a visible button of at least one bar; widgetForAction()
    // gives null for a bar without the action.
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
    for (const char* command :
         {"actionAddLineArray", "actionOpen", "actionSave", "actionUndo", "actionRedo", "actionSPL", "actionAddFloor"}) {
        QAction* entry = action(command);
        ASSERT_TRUE(entry) << command;
        EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [entry](const QToolBar* bar) {
            const QWidget* button = bar->widgetForAction(entry);
            return button && button->isVisible();
        })) << command;
    }
}

TEST_F(FirstStartWindow, MenuEntriesLineUpAndShowTheirWholeTexts)
{
    ASSERT_NO_FATAL_FAILURE(giveUndoTwoChanges());

    for (QAction* title : window->menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !title->isVisible())
            continue;
        const std::string name = title->text().remove(QLatin1Char('&')).toStdString();
        // Away from the pointer, so that no entry is highlighted.
        QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 5, window->height() - 5)));
        // popup() returns at once, where exec() would block the test until the menu closes.
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(100);
        // Taken while the menu is open and laid out, since textStart() matches the picture against
        // the menu's current row geometry.
        const QImage picture = menu->grab().toImage();
        saveShot(menu, QStringLiteral("menu-") + QString::fromStdString(name));
        std::vector<int> textStarts;
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator() && entry->isVisible()) {
                // An entry without ink gives -1 and fails the next check, but the loop goes on so
                // that the others are reported too.
                textStarts.push_back(textStart(picture, *menu, entry));
                EXPECT_GE(textStarts.back(), 0) << name << ": " << entry->text().toStdString() << " shows nothing";
            }
        // Closed ahead of the assertion, so that its failure leaves no menu open.
        menu->close();
        ASSERT_FALSE(textStarts.empty()) << name;
        const auto [first, last] = std::minmax_element(textStarts.begin(), textStarts.end());
        // Starts of 30, 31 and 32 pass; a cut entry at 11 among them makes a spread of 21 and
        // fails.
        EXPECT_LE(*last - *first, 3) << name << ": the entries' texts start between " << *first << " and " << *last;
    }
}

TEST_F(FirstStartWindow, TheKeyboardShortcutsListShowsEveryCommandWhole)
{
    ASSERT_NO_FATAL_FAILURE(giveUndoTwoChanges());

    action("actionKeyboard_Shortcuts")->trigger();
    QTreeWidget* tree = nullptr;
    // The list is looked for by object name in the visible top-level windows while events run, for
    // up to five seconds.
    ASSERT_TRUE(runEventLoopUntil(
        [&tree] {
            for (QWidget* shown : QApplication::topLevelWidgets())
                if (auto* found = shown->isVisible() ? shown->findChild<QTreeWidget*>(
                                      QStringLiteral("treeWidgetKeyboardShortcuts"))
                                                      : nullptr)
                    tree = found;
            return tree != nullptr;
        },
        5000));
    // A row under a collapsed parent has no rectangle, and the room reckoned below would be wrong
    // for it.
    tree->expandAll();
    QTest::qWait(200);
    saveShot(tree->window(), QStringLiteral("keyboard-shortcuts"));
    const QFontMetrics metrics(tree->font());
    // Qt's styles keep the focus frame's margin and one pixel more free on each side of an item's
    // text.
    const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    // Cut texts are gathered, not asserted one by one, so the window is closed first and the
    // message names them all.
    QStringList cut;
    for (QTreeWidgetItemIterator row(tree); *row; ++row) {
        // The column's right edge less the row's indented left edge. A column 200 wide from 0 with
        // a row at 40 leaves 160: with margins of 6, a text of 154 fits and one of 155 is cut.
        const int room = tree->header()->sectionViewportPosition(0) + tree->header()->sectionSize(0)
                         - tree->visualItemRect(*row).left();
        if (metrics.horizontalAdvance((*row)->text(0)) + margins > room)
            cut << (*row)->text(0);
    }
    tree->window()->close();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

TEST_F(FirstStartWindow, TheExplorerShowsEveryCabinetRowsPositionAndProduct)
{
    // Expanded from the top down to the arrays, because the cabinets two levels below need a place
    // on screen to be measured.
    for (int i = 0; i < explorer->topLevelItemCount(); ++i)
        explorer->expandItem(explorer->topLevelItem(i));
    // Relies on the explorer's second top-level row being the one that holds the arrays.
    QTreeWidgetItem* arrays = explorer->topLevelItem(1);
    for (int i = 0; i < arrays->childCount(); ++i)
        explorer->expandItem(arrays->child(i));
    QTest::qWait(300);
    saveShot(window->findChild<QDockWidget*>(QStringLiteral("dockWidgetObjectInspector")),
             QStringLiteral("explorer"));

    const QFontMetrics metrics(explorer->font());
    // The row's name cell: from where its text may start to the end of the first column.
    const auto nameWidth = [this](QTreeWidgetItem* row) {
        const QHeaderView* header = explorer->header();
        return header->sectionViewportPosition(0) + header->sectionSize(0) - explorer->visualItemRect(row).left();
    };
    const int margins = 2 * (explorer->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, explorer) + 1);
    const QString settingsSeparator = QStringLiteral(" - ");
    int cabinets = 0;
    for (int a = 0; a < arrays->childCount(); ++a) {
        QTreeWidgetItem* array = arrays->child(a);
        EXPECT_LE(metrics.horizontalAdvance(array->text(0)) + margins, nameWidth(array))
            << array->text(0).toStdString();
        for (int c = 0; c < array->childCount(); ++c) {
            QTreeWidgetItem* row = array->child(c);
            // Children of an array that are no LineArrayItem give null and are passed over
            // uncounted.
            const auto* item = dynamic_cast<const LineArrayItem*>(row->data(0, Qt::UserRole).value<node::BaseNode*>());
            if (!item)
                continue;
            ++cabinets;
            // The position and the product; the operating mode after them may be elided.
            const QString named = row->text(0).section(settingsSeparator, 0, 0);
            // Ties the measured part to the product's full name; if the separator came before its
            // end, the width check below would measure too little.
            ASSERT_TRUE(named.endsWith(item->productDisplayName())) << row->text(0).toStdString();
            EXPECT_LE(metrics.horizontalAdvance(named) + margins, nameWidth(row)) << row->text(0).toStdString();
        }
    }
    // Keeps the test from passing with no cabinet row found, when the loops would have checked
    // nothing.
    EXPECT_GT(cabinets, 10);
}

} // namespace
} // namespace zok::testing
