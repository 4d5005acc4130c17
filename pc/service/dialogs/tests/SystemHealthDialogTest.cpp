// The health cells, the overview and the System Health dialog over designs of demo
// products, painted offscreen and driven as a user would.
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "conmon/ConMonClientInternal.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "gui/ContextMenuBuilder.h"
#include "model/LineArrayGroup.h"
#include "model/NetworkDanteDevice.h"
#include "model/tests/ArrayFixtures.h"
#include "model/tests/VenueTestSupport.h"
#include "resources/Resources.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "service/dialogs/NetworkHealthStatusDialog.h"
#include "service/dialogs/SystemHealthWidget.h"
#include "service/services/HealthIndicatorInputs.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <limits>

namespace zok {
namespace {

// The three cell colours the tests expect at the lower end of a bar, compared with painted pixels.
const QColor cellGreen(112, 173, 71);
const QColor cellAmber(255, 192, 0);
const QColor cellRed(192, 0, 0);

// Halfway to white, the light end of a gradient: the green (112, 173, 71) becomes (183, 214, 163).
QColor tintOf(const QColor& c)
{
    return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
}

// The gradient's colour a share of the way from its light end.
QColor between(const QColor& from, const QColor& to, double share)
{
    // Adding 0.5 before the cut to int rounds to the nearest value. A red channel going from 183
    // to 112 at a share of 0.7 is 133.3 and gives 133.
    auto mix = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// Compares channel by channel, leaving room for rounding in the painted gradient.
bool near(const QColor& a, const QColor& b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Builds a module that is online and responding, with its first `faulty` LF cells marked:
// answering(2, 1) has cell 0 faulty and cell 1 sound. It carries no nodes; reportOf adds those.
ModuleHealth answering(int lfCells, int faulty = 0, float responsiveness = 1.0f)
{
    ModuleHealth module;
    module.assigned = module.online = module.responding = true;
    module.responsiveness = responsiveness;
    for (int i = 0; i < lfCells; ++i)
        module.lfCells.push_back({i, i < faulty, false});
    return module;
}

// A parent that writes down what climbs to it.
class HealthNewsRecorder : public QWidget, public HealthStateChangeNotify
{
public:
    // The values are kept in order, so a test can check both what was told and how often.
    void healthStateChanged(bool below) override { news.push_back(below); }
    std::vector<bool> news;

protected:
    QWidget* notifyWidget() override { return this; }
};

// The status bar's light as the heal action finds it.
class HealthLightStandIn : public QWidget, public HealthIndicatorInputs
{
public:
    // The light is never handed to the dialog. The parent window and this object name are what
    // make it reachable, so both have to stay as they are.
    explicit HealthLightStandIn(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("networkHealthStatus"));
    }
    // A bool is formatted as a number here, so the recorded texts end in 0 or 1.
    void setModelCalculating(bool calculating) override { calls << QStringLiteral("calculating %1").arg(calculating); }
    void setFilterSettingsReady(bool ready) override { calls << QStringLiteral("calculated %1").arg(ready); }
    QStringList calls;
};

// Fills menus with one entry and writes down the nodes it was asked about.
class RecordingMenuBuilder : public ContextMenuBuilder
{
public:
    // Both pointers belong to the test and must outlive the builder. Without a counter, carried
    // out actions are not counted.
    explicit RecordingMenuBuilder(std::vector<node::BaseNode*>* asked, int* carriedOut = nullptr)
        : asked(asked), carriedOut(carriedOut)
    {
    }
    void buildContextMenu(QMenu* menu, node::BaseNode* node) override
    {
        asked->push_back(node);
        // One entry is enough to make the menu open and to give a test something to trigger.
        menu->addAction(QStringLiteral("Inspect"));
    }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor) const override { return nullptr; }
    bool executeAction(QAction*) override
    {
        if (carriedOut)
            ++*carriedOut;
        return true;
    }

private:
    std::vector<node::BaseNode*>* asked;
    int* carriedOut;
};

class HealthCells : public testing::ArrayFixture
{
protected:
    void SetUp() override
    {
        ArrayFixture::SetUp();
        initSonoplexisResources();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void TearDown() override
    {
        // The factory is global and may hold a lambda with references to a test's local variables,
        // so it is cleared after each test.
        setContextMenuBuilderFactory({});
        // existingInstance avoids creating a manager just to clear its selection.
        if (SelectionManager* manager = SelectionManager::existingInstance())
            manager->select(nullptr, false);
        ArrayFixture::TearDown();
    }

    // A record of one of the design's modules.
    static ModuleHealth reportOf(LineArrayItem* item, ModuleHealth module)
    {
        // The record is taken by value, so the caller's template stays unchanged. A column outside
        // any group leaves arrayNode null.
        module.moduleNode = item;
        module.columnNode = findParentLineArray(item);
        module.arrayNode = module.columnNode ? findParentLineArrayGroup(module.columnNode) : nullptr;
        return module;
    }

    static void file(SystemHealth& system, const ModuleHealth& module)
    {
        // The map creates missing entries on the way down. Ungrouped columns all land under the
        // null key, and filing the same module again replaces its record.
        ArrayHealth& array = system.arrays[module.arrayNode];
        array.arrayNode = module.arrayNode;
        ColumnHealth& column = array.columns[module.columnNode];
        column.columnNode = module.columnNode;
        column.modules[module.moduleNode] = module;
    }

    // Finds the column's widget by node, so tests do not depend on the order in which the entry
    // lists its columns.
    static ColumnHealthWidget* findChildFor(ArrayHealthWidget* entry, const LineArray* column)
    {
        for (ColumnHealthWidget* widget : entry->columnWidgets())
            if (widget->node == column)
                return widget;
        return nullptr;
    }

    static QImage painted(QWidget& widget)
    {
        widget.resize(widget.width(), widget.height());
        // grab() renders the widget even when it has not been shown.
        return widget.grab().toImage();
    }
};

TEST_F(HealthCells, BarColoursFollowHealthAndResponsiveness)
{
    // The cases pin the edges: 0.8912 is still amber and 0.8911 already red, and half
    // responsiveness turns the bar dotted without changing its colour. In the last case 1.0 times
    // 1/12 is about 0.08, hence a solid red.
    const struct {
        float health;
        float responsiveness;
        QColor colour;
        bool dotted;
    } cases[] = {
        {1.0f, 1.0f, cellGreen, false},         {0.8912f, 1.0f, cellAmber, false}, {0.8911f, 1.0f, cellRed, false},
        {0.75f, 0.5f, cellRed, true},           {1.0f, 0.5f, cellGreen, true},
        // A healthy module that hardly answers is drawn at health times 1/12.
        {1.0f, 1.0f / 12.0f, cellRed, false},
    };
    for (const auto& c : cases) {
        ModuleHealthWidget cell(nullptr, QString());
        cell.resize(120, 40);
        ModuleHealth module = answering(0, 0, c.responsiveness);
        // Has to come before the explicit value below, because it derives the health from the
        // module's cells and would overwrite it. The cast reaches the base class's overload for a
        // plain number.
        cell.setHealth(module);
        // The cell's health comes from its cells; set the value the case asks for.
        static_cast<HealthWidget&>(cell).setHealth(c.health);
        const QImage image = painted(cell);
        const int h = image.height();
        const int middle = image.width() / 2;
        if (c.dotted) {
            // In a cell 40 pixels high this is row 36, inside the five rows of the bar.
            const int y = int(h - 1 - 2.5);
            int coloured = 0;
            int other = 0;
            // Leaves out three pixels at both ends to keep clear of the outline. Finding more than
            // ten pixels of the colour and more than ten of something else shows dots with gaps
            // between them.
            for (int x = 3; x < image.width() - 3; ++x)
                (near(image.pixelColor(x, y), c.colour) ? coloured : other)++;
            EXPECT_GT(coloured, 10) << c.health << " " << c.responsiveness;
            EXPECT_GT(other, 10) << "dotted, not solid: " << c.health << " " << c.responsiveness;
        } else {
            // The bar starts five pixels above the outline's bottom: light at its
            // top, the colour at its lower end.
            const int barTop = h - 1 - 5;
            // Pixels are sampled at their centre: with a height of 40 the bar starts at row 34,
            // and row 37 has its centre 3.5 rows down, a share of 0.7.
            EXPECT_TRUE(near(image.pixelColor(middle, h - 3), between(tintOf(c.colour), c.colour, 3.5 / 5)))
                << c.health << " " << c.responsiveness << " " << image.pixelColor(middle, h - 3).name().toStdString();
            // The bar's first row has its centre half a row down, a share of 0.1, so nearly the
            // light tint.
            EXPECT_TRUE(near(image.pixelColor(middle, barTop), between(tintOf(c.colour), c.colour, 0.5 / 5)))
                << c.health << " " << c.responsiveness;
        }
    }
}

TEST_F(HealthCells, OfflineModulesHaveAGreyGroundAndHeadersNever)
{
    LineArray column;
    fill(column, {"A", "A"});
    // Zero responsiveness alone is not enough: answering() sets online and responding, which the
    // next line takes back.
    ModuleHealth offline = reportOf(column.items()[0], answering(2, 0, 0.0f));
    offline.online = offline.responding = false;
    ColumnHealth health;
    health.columnNode = &column;
    health.modules[offline.moduleNode] = offline;

    ColumnHealthWidget widget(nullptr, &column);
    widget.setHealth(health);
    widget.resize(160, 120);
    widget.show();
    // The column has two modules but one report, and cells exist for reported modules.
    ASSERT_EQ(widget.moduleCells().size(), 1u);
    ModuleHealthWidget* cell = widget.moduleCells()[0];
    EXPECT_FALSE(cell->answering());
    const QImage module = cell->grab().toImage();
    // Row 3 lies inside the outline and well above the bar, so it shows the ground.
    EXPECT_EQ(module.pixelColor(module.width() / 2, 3), QColor(Qt::lightGray));
    const QImage header = widget.headerCell()->grab().toImage();
    EXPECT_NE(header.pixelColor(header.width() / 2, 3), QColor(Qt::lightGray));
    EXPECT_EQ(cell->toolTip(), QStringLiteral("offline\nNot responding"));
    // No device has been chosen for this module, so the label ends with the loudspeaker's display
    // name instead of a device name.
    EXPECT_EQ(cell->text(), column.itemLabel(column.items()[0]) + QStringLiteral(": A display"));
}

TEST_F(HealthCells, TheTileIsRedWhileTheModelOrTheParametersArePending)
{
    // One overview serves all the cases, so the tile must also change back from red to green.
    SystemHealthOverviewWidget overview(nullptr);
    // Red needs either a required model that is not calculated or parameters out of step. Hidden
    // warnings turn even that green, as the last case shows.
    const struct {
        bool required, calculated, synchronized, hidden;
        QColor colour;
    } cases[] = {
        {true, false, true, false, cellRed},  {false, false, false, false, cellRed},
        {true, true, true, false, cellGreen}, {false, false, true, false, cellGreen},
        {true, false, false, true, cellGreen},
    };
    for (const auto& c : cases) {
        SystemHealth system;
        system.acousticModelRequired = c.required;
        system.acousticModelCalculated = c.calculated;
        system.parametersSynchronized = c.synchronized;
        system.warningsHidden = c.hidden;
        overview.setHealth(system);
        SystemHealthIndicatorWidget* tile = overview.tile();
        // The sampling position below depends on this size.
        EXPECT_EQ(tile->size(), QSize(75, 50));
        const QImage image = tile->grab().toImage();
        // Two pixels above the outline, nine tenths of the way down the gradient.
        EXPECT_TRUE(near(image.pixelColor(37, 47), between(tintOf(c.colour), c.colour, 46.5 / 48), 6))
            << c.required << c.calculated << c.synchronized << c.hidden;
    }
}

TEST_F(HealthCells, ResponsivenessFallingAndReturningIsToldOnceEach)
{
    HealthNewsRecorder parent;
    auto* cell = new ModuleHealthWidget(&parent, QString());
    // The steps tell nothing at 1.0, news at 0.5, nothing more at 0.25, then the recovery at 1.0
    // and nothing at the repeat: two calls for five reports.
    for (float responsiveness : {1.0f, 0.5f, 0.25f, 1.0f, 1.0f})
        cell->setHealth(answering(1, 0, responsiveness));
    EXPECT_EQ(parent.news, (std::vector<bool>{true, false}));
    // Out-of-range reports are clamped.
    cell->setHealth(answering(1, 0, std::numeric_limits<float>::quiet_NaN()));
    // NaN fails every comparison, so an ordinary range check would let it through; here it has to
    // count as no response.
    EXPECT_EQ(cell->responsiveness(), 0.0f);
    cell->setHealth(answering(1, 0, 4.0f));
    EXPECT_EQ(cell->responsiveness(), 1.0f);

    SystemHealthOverviewWidget overview(nullptr);
    overview.show();
    // The overview counts: two modules fall silent and one returns, so the warning stays until the
    // second has returned too.
    overview.healthStateChanged(true);
    overview.healthStateChanged(true);
    overview.healthStateChanged(false);
    EXPECT_TRUE(overview.notRespondingWarning()->isVisible());
    overview.healthStateChanged(false);
    EXPECT_FALSE(overview.notRespondingWarning()->isVisible());
}

TEST_F(HealthCells, ANewsOfASilentModuleClimbsToTheOverview)
{
    LineArray column;
    fill(column, {"A"});
    SystemHealth system;
    // Out-of-step parameters would put the upload text in place of the one expected below.
    system.parametersSynchronized = true;
    file(system, reportOf(column.items()[0], answering(2, 0, 0.5f)));
    SystemHealthWidget widget(nullptr);
    // Shown first because isVisible is false for any child of a hidden window.
    widget.show();
    widget.setHealth(system);
    EXPECT_TRUE(widget.overviewWidget()->notRespondingWarning()->isVisible());
    EXPECT_EQ(widget.overviewWidget()->shownStatus(), QStringLiteral("Some modules are not responding."));
}

TEST_F(HealthCells, UngroupedColumnsShareOneEntryAndLeaversLoseTheirCells)
{
    LineArray left;
    LineArray right;
    fill(left, {"A", "A"});
    fill(right, {"A"});
    SystemHealth system;
    for (LineArrayItem* item : left.items())
        file(system, reportOf(item, answering(2)));
    // Neither column belongs to a group, so all three modules are filed under the same null array.
    file(system, reportOf(right.items()[0], answering(2)));
    SystemHealthWidget widget(nullptr);
    widget.resize(700, 400);
    widget.show();
    widget.setHealth(system);
    // Lets the pending layout run; before that the column widgets have no meaningful positions to
    // compare.
    QCoreApplication::processEvents();
    ASSERT_EQ(widget.arraysWidget()->arrayWidgets().size(), 1u);
    ArrayHealthWidget* entry = widget.arraysWidget()->arrayWidgets()[0];
    // There is no group to name, so the entry's header stays hidden.
    EXPECT_FALSE(entry->headerCell()->isVisible());
    ASSERT_EQ(entry->columnWidgets().size(), 2u);
    const QWidget* first = entry->columnWidgets()[0];
    const QWidget* second = entry->columnWidgets()[1];
    // The same y and a different x mean that the columns stand side by side.
    EXPECT_EQ(first->y(), second->y());
    EXPECT_NE(first->x(), second->x());

    auto* leftWidget = findChildFor(entry, &left);
    ASSERT_TRUE(leftWidget);
    ASSERT_EQ(leftWidget->moduleCells().size(), 2u);
    QPointer<ModuleHealthWidget> leaving = leftWidget->moduleCells()[1];
    EXPECT_EQ(leaving->node, left.items()[1]);
    // Taking the module out of the report is enough to remove its cell on the next setHealth.
    system.arrays[nullptr].columns[&left].modules.erase(left.items()[1]);
    widget.setHealth(system);
    // Checked without running the event loop, so the cell has to be deleted at once. The column's
    // own widget is kept and is still used below.
    EXPECT_TRUE(leaving.isNull());
    EXPECT_EQ(leftWidget->moduleCells().size(), 1u);
}

TEST_F(HealthCells, ASubwooferStackListsItsCellsFromTheLastChild)
{
    LineArray stacked;
    fill(stacked, {"SUB", "SUB", "SUB"});
    // Turns the subwoofer column into a stack, the one condition in which the order of the cells
    // is reversed; the flown column serves as the contrast.
    stack(stacked);
    ASSERT_TRUE(stacked.containsSubwoofer());
    LineArray flown;
    fill(flown, {"A", "A", "A"});
    for (LineArray* array : {&stacked, &flown}) {
        ColumnHealth health;
        health.columnNode = array;
        // Filed in reverse so that map order does not decide.
        for (LineArrayItem* item : array->items())
            health.modules[item] = reportOf(item, answering(1));
        ColumnHealthWidget widget(nullptr, array);
        widget.setHealth(health);
        std::vector<node::BaseNode*> shown;
        for (ModuleHealthWidget* cell : widget.moduleCells())
            shown.push_back(cell->node);
        std::vector<node::BaseNode*> children = array->getChildren();
        // A column's children may include nodes that are not modules and have no cell, so they are
        // dropped before comparing.
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [](node::BaseNode* n) { return !dynamic_cast<LineArrayItem*>(n); }),
                       children.end());
        if (array == &stacked)
            std::reverse(children.begin(), children.end());
        // The flown column lists its cells in child order and the stack from the last child to the
        // first.
        EXPECT_EQ(shown, children) << (array == &stacked ? "stacked" : "flown");
    }
}

TEST_F(HealthCells, PressSelectsAloneAndRightClickFillsTheInstalledMenu)
{
    LineArray column;
    fill(column, {"A", "A"});
    ColumnHealth health;
    health.columnNode = &column;
    for (LineArrayItem* item : column.items())
        health.modules[item] = reportOf(item, answering(1));
    ColumnHealthWidget widget(nullptr, &column);
    widget.setHealth(health);
    widget.resize(160, 160);
    widget.show();
    ModuleHealthWidget* cell = widget.moduleCells()[0];
    // The other module is selected beforehand, so the test can tell a selection that replaces from
    // one that adds.
    SelectionManager::instance()->select(column.items()[1], false);
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{column.items()[0]});
    EXPECT_TRUE(cell->isSelectedCell());

    // Without a builder installed there is no menu.
    QContextMenuEvent noMenu(QContextMenuEvent::Mouse, QPoint(5, 5));
    // Sent synchronously: the call has to return by itself, as nothing is queued here to close a
    // menu.
    QApplication::sendEvent(cell, &noMenu);

    std::vector<node::BaseNode*> asked;
    setContextMenuBuilderFactory([&asked](QWidget*) { return std::make_unique<RecordingMenuBuilder>(&asked); });
    QStringList entries;
    // Queued before the event is sent, because the menu blocks inside sendEvent. The timer fires
    // in the menu's own event loop, reads the entries and closes it.
    QTimer::singleShot(0, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                entries << action->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(cell, &event);
    // The builder was asked once, about the node of the cell that was clicked.
    EXPECT_EQ(asked, std::vector<node::BaseNode*>{column.items()[0]});
    EXPECT_EQ(entries, QStringList{QStringLiteral("Inspect")});

    // The module leaves the model while its menu is open: the cell goes, the menu
    // ends with it and nothing is carried out.
    int carriedOut = 0;
    setContextMenuBuilderFactory([&asked, &carriedOut](QWidget*) {
        return std::make_unique<RecordingMenuBuilder>(&asked, &carriedOut);
    });
    QPointer<ModuleHealthWidget> leaving = cell;
    // Runs while the menu is open. The new report deletes the cell that opened it; if a menu is
    // still up afterwards, Return tries to trigger its entry, which would raise the counter. The
    // variable `cell` dangles from then on, so the checks use the QPointer.
    QTimer::singleShot(0, [&] {
        health.modules.erase(column.items()[0]);
        widget.setHealth(health);
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(cell, &again);
    EXPECT_TRUE(leaving.isNull());
    // The second module is still in the report and keeps its cell.
    EXPECT_EQ(widget.moduleCells().size(), 1u);
    EXPECT_EQ(carriedOut, 0);
}

TEST_F(HealthCells, ADoubleClickOpensTheDiagnosticsWindowOfAFoundDevice)
{
    DanteManager* manager = DanteManager::instance();
    LineArray column;
    fill(column, {"A", "A"});
    LineArrayItem* found = column.items()[0];
    LineArrayItem* missing = column.items()[1];
    ASSERT_TRUE(found->networkDevice() && missing->networkDevice());
    auto* device = new DanteDevice(QStringLiteral("Health-1"), QStringLiteral("Health-1"),
                                   QStringLiteral("00:1d:c1:00:00:21"));
    // Puts the device straight into the manager's live table, so a lookup finds it with no network
    // involved.
    manager->worker()->liveTable.insert(device->name(), device);
    const DanteDeviceSpecificsLosk prototype;
    device->setSpecifics(&prototype);
    ASSERT_TRUE(found->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
    // This module does have a device chosen, but none in the live table matches it.
    ASSERT_TRUE(missing->networkDevice()->setDeviceFromTexts(QStringLiteral("gone"), QStringLiteral("gone")));

    ColumnHealth health;
    health.columnNode = &column;
    for (LineArrayItem* item : column.items())
        health.modules[item] = reportOf(item, answering(1));
    // On the heap so that it can be deleted before the manager at the end of the test.
    auto* widget = new ColumnHealthWidget(nullptr, &column);
    widget->setHealth(health);
    widget->show();
    // Once a device is found, its name takes the place of the loudspeaker's display name.
    EXPECT_EQ(widget->moduleCells()[0]->text(), column.itemLabel(found) + QStringLiteral(": Health-1"));
    ModuleHealthWidget* silentCell = widget->moduleCells()[1];
    // Tried first, while no dialog is open, so an empty list proves that this double click opened
    // nothing.
    QTest::mouseDClick(silentCell, Qt::LeftButton);
    EXPECT_TRUE(DiagnosticViewDialog::openDialogs().isEmpty());
    QTest::mouseDClick(widget->moduleCells()[0], Qt::LeftButton);
    ASSERT_EQ(DiagnosticViewDialog::openDialogs().size(), 1);
    DiagnosticViewDialog* window = DiagnosticViewDialog::openDialogs().front();
    EXPECT_EQ(window->danteDevice(), device);
    EXPECT_TRUE(window->isVisible());
    // The order matters: the window and the cells refer to a device in the manager's table, so
    // they go before the manager does, and the queues are freed while its worker still exists.
    delete window;
    delete widget;
    cmc_free_queues(&manager->worker()->context);
    delete manager;
}

// Drives the heal action with a scripted answer instead of a real message box.
class HealAction : public HealthCells
{
protected:
    void SetUp() override
    {
        HealthCells::SetUp();
        // Four modules, of which unhealthy() reports three; the fourth has no record at all.
        fill(column, {"A", "A", "A", "A"});
        light = new HealthLightStandIn(&window);
        dialog = new NetworkHealthStatusDialog(&window);
        // Stands in for the modal box: the question is noted as "title: button|button|button" and
        // the number of the chosen button is returned, counted from 0.
        dialog->setQuestion([this](QMessageBox::Icon, const QString& title, const QString&, const QString& b1,
                                   const QString& b2, const QString& b3, QWidget*) {
            asked << title + QStringLiteral(": ") + QStringList{b1, b2, b3}.join(QStringLiteral("|"));
            return answer;
        });
    }

    void TearDown() override
    {
        // The dialog is a child of the window, which is declared before the column and so
        // destroyed after it. Deleting the dialog here makes sure that it never outlives the
        // column, and also takes it off the window's list of children.
        delete dialog;
        HealthCells::TearDown();
    }

    LineArrayItem* item(int i) { return column.items()[size_t(i)]; }

    // One silent module and one with a faulty LF cell and an MF cell; the two others
    // are sound.
    SystemHealth unhealthy()
    {
        SystemHealth system;
        system.parametersSynchronized = true;
        ModuleHealth silent = answering(2, 0, 0.0f);
        // The module stays online but does not respond, which is enough for it to be offered for
        // exclusion.
        silent.responding = false;
        file(system, reportOf(item(0), silent));
        ModuleHealth faulty = answering(2);
        // The second LF cell is faulty and the first sound, so a wrong cell number would show in
        // the tests.
        faulty.lfCells[1].faulty = true;
        faulty.mfCells = {{0, true, false}};
        file(system, reportOf(item(1), faulty));
        file(system, reportOf(item(2), answering(2)));
        return system;
    }

    QWidget window;
    LineArray column;
    HealthLightStandIn* light = nullptr;
    NetworkHealthStatusDialog* dialog = nullptr;
    QStringList asked;
    // Index of the button to press; what 0, 1 or 2 means depends on the question asked.
    int answer = 0;
};

TEST_F(HealAction, OnlyFaultyCellsOrEverythingAsUndoableChanges)
{
    for (int choice : {1, 0}) {
        // Undoes the previous round, so that each choice starts from modules with nothing
        // excluded.
        for (LineArrayItem* each : column.items()) {
            each->excluded = false;
            each->setExcludedCells({});
        }
        answer = choice;
        asked.clear();
        light->calls.clear();
        dialog->setHealth(unhealthy());
        // Created after the reset above, so it does not record the notices of that reset.
        testing::NoticeRecorder recorder(&column);
        dialog->handleHealClicked();
        EXPECT_EQ(asked, QStringList{QStringLiteral(
                             "Exclude Unhealthy Modules and Cells: Yes, exclude all|Only exclude faulty cells|Cancel")});
        // Excluded cells are numbered from 1 through LF and then MF: the two LF cells are 1 and 2
        // and the MF cell is 3, so the faulty ones are 2 and 3. Both choices exclude them.
        EXPECT_EQ(item(1)->excludedCells(), (std::set<int>{2, 3}));
        EXPECT_FALSE(item(1)->excluded);
        EXPECT_TRUE(item(0)->excludedCells().empty());
        // The silent module is excluded as a whole, and only by the first button.
        EXPECT_EQ(item(0)->excluded, choice == 0) << choice;
        EXPECT_TRUE(item(2)->excludedCells().empty() && !item(2)->excluded);
        const int undoable = int(std::count_if(recorder.notices.begin(), recorder.notices.end(),
                                               [](const node::BaseNode::Notice& notice) {
                                                   return notice.flags & node::BaseNode::Notice::Undoable;
                                               }));
        // Excluding everything changes two modules, excluding faulty cells just one. The counts
        // are lower bounds, since one change may send several notices.
        EXPECT_GE(undoable, choice == 0 ? 2 : 1) << choice;
        // After a change the light is told that the filter settings are no longer ready and that
        // no calculation is running.
        EXPECT_EQ(light->calls, (QStringList{QStringLiteral("calculated 0"), QStringLiteral("calculating 0")}));
    }
    // Cancel changes nothing.
    item(1)->setExcludedCells({});
    // The third button is Cancel. The dialog still holds the unhealthy report, so there is
    // something it could have excluded.
    answer = 2;
    dialog->handleHealClicked();
    EXPECT_TRUE(item(1)->excludedCells().empty());
}

TEST_F(HealAction, HealedFaultsAndExcludedSilentModulesAreNotOffered)
{
    SystemHealth system = unhealthy();
    // A reference into the report, so the edits below change what is passed to setHealth next. The
    // column has no group, hence the null key.
    ColumnHealth& modules = system.arrays[nullptr].columns[&column];
    modules.modules[item(0)].excluded = true;
    // Marks just the faulty cell as excluded; the sound one stays in use.
    for (CellHealth& cell : modules.modules[item(1)].lfCells)
        cell.excluded = cell.faulty;
    modules.modules[item(1)].mfCells[0].excluded = true;
    dialog->setHealth(system);
    // Everything unhealthy is already excluded, so the click must end without a question.
    dialog->handleHealClicked();
    EXPECT_TRUE(asked.isEmpty());

    // A silent module alone asks about offline modules only.
    modules.modules[item(0)].excluded = false;
    dialog->setHealth(system);
    answer = 0;
    dialog->handleHealClicked();
    // This question has two buttons; the empty third text leaves the trailing bar.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Exclude Offline Modules: Yes|Cancel|")});
    EXPECT_TRUE(item(0)->excluded);
}

TEST_F(HealAction, MonitorModeReplacesTheButtonAtOnce)
{
    // The dialog has to be shown before isVisible says anything about its parts.
    dialog->show();
    SystemHealthOverviewWidget* overview = dialog->overview();
    dialog->setHealth(unhealthy());
    EXPECT_TRUE(overview->healAction()->isVisible());
    EXPECT_EQ(overview->healAction()->text(), QStringLiteral("Exclude and Recalculate"));
    EXPECT_EQ(overview->shownStatus(), QStringLiteral("System needs healing"));
    QSignalSpy heals(dialog->systemHealthWidget(), &SystemHealthWidget::healClicked);
    // Cancels the question, so the click is counted but the modules stay as they were for the
    // steps below.
    answer = 2;
    QTest::mouseClick(overview->healAction(), Qt::LeftButton);
    EXPECT_EQ(heals.count(), 1);
    EXPECT_EQ(asked.size(), 1);

    SystemHealth hidden = unhealthy();
    hidden.warningsHidden = true;
    // The same faults with warnings hidden: the button goes and the status reports no issues.
    dialog->setHealth(hidden);
    EXPECT_FALSE(overview->healAction()->isVisible());
    EXPECT_EQ(overview->shownStatus(), QStringLiteral("No issues."));
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("monitorMode"), true);
    // Called by hand because writing to QSettings does not notify anyone.
    overview->changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_FALSE(overview->healAction()->isVisible());
    EXPECT_TRUE(overview->monitorModeWarning()->isVisible()) << "even with warnings hidden";
    // A new report with warnings on must not bring the button back while monitor mode lasts.
    dialog->setHealth(unhealthy());
    EXPECT_TRUE(overview->monitorModeWarning()->isVisible());
    EXPECT_FALSE(overview->healAction()->isVisible());
    // Also puts the shared settings back, so that later tests do not start in monitor mode.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("monitorMode"), false);
    overview->changeListenerCallback(WorkspaceSettings::instance());
    // The button returns without a new report, from the unhealthy one set last.
    EXPECT_TRUE(overview->healAction()->isVisible());
    EXPECT_FALSE(overview->monitorModeWarning()->isVisible());
    saveShot(dialog, QStringLiteral("SystemHealthDialog"));
}

TEST(SystemHealthStatusText, TheFirstRuleThatAppliesGivesTheText)
{
    // Files one module under null nodes, which is enough because the text is worked out from the
    // flags and cells alone.
    const auto withModule = [](ModuleHealth module, bool synchronized) {
        SystemHealth system;
        system.parametersSynchronized = synchronized;
        system.arrays[nullptr].columns[nullptr].modules[nullptr] = module;
        return system;
    };
    ModuleHealth excluded = answering(2);
    excluded.lfCells[0].excluded = true;
    // Parameters count as not synchronized by default, so even a report without modules asks for
    // the upload.
    SystemHealth empty;
    SystemHealth synchronizedOnly;
    synchronizedOnly.parametersSynchronized = true;
    // Faulty cells and missing synchronization would both give another text; hidden warnings come
    // before either.
    SystemHealth hidden = withModule(answering(2, 2), false);
    hidden.warningsHidden = true;
    SystemHealth needsModel = withModule(excluded, true);
    needsModel.acousticModelRequired = true;
    SystemHealth healed = withModule(excluded, true);
    // The rows differ just enough to show which rule wins: the same excluded cell gives the
    // calculation text while a model is required and the healed text otherwise. "No issues" and
    // "No issues." are two different results, told apart by the full stop.
    const struct {
        SystemHealth system;
        const char* text;
    } cases[] = {
        {empty, "Array parameters need to be uploaded"},
        {synchronizedOnly, "No issues"},
        {hidden, "No issues."},
        {withModule(answering(2, 1), true), "System needs healing"},
        {needsModel, "Cells/modules have been excluded. Acoustic model needs to be calculated."},
        {healed, "System has been healed. Some modules need examination later."},
        {withModule(answering(2, 0, 0.5f), true), "Some modules are not responding."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemHealthOverviewWidget::statusText(c.system), QString::fromLatin1(c.text)) << c.text;
}

} // namespace
} // namespace zok
