// The tree's model, view and drag data, the amplifier rows' looks and the Dante
// error boxes, without a network.
#include "gui/DeviceWindowOpener.h"
#include "gui/Theme.h"
#include "network/AmplifierRowStyles.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/DeviceListModel.h"
#include "network/DeviceRow.h"
#include "network/NetworkDeviceItem.h"
#include "network/NetworkView.h"
#include "network/OnlineDevicesListManager.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok {
namespace {

// Checks the parts of the device tree that can be built by hand: rows are put into a model, styled
// or clicked directly, and the outcome is read back from items, mime data or a message box. The
// DeviceList fixture supplies a model with a single root row, under which tests add rows and from
// which they start drags. The styling cases need no model and compare plain DeviceRow values with
// tables. The error box cases swap in an opener that counts calls and answer the modal box from a
// timer, because the call that shows it blocks. This colour stands for the view's normal text
// colour in the styling tables.
const QColor defaultColour(Qt::black);

// The model owns the root item and, through it, the rows that tests add, so the raw pointers here
// and in the tests stay valid for as long as the fixture lives.
class DeviceList : public ::testing::Test
{
protected:
    DeviceList()
    {
        root = new NaturalSortStandardItem(QStringLiteral("Online Devices"));
        model.invisibleRootItem()->appendRow(root);
    }

    // Returns the item so that a test can set roles on it after insertion; its index() is valid
    // because it already hangs in the model.
    QStandardItem* addRow(const QString& text)
    {
        auto* item = new NaturalSortStandardItem(text);
        root->appendRow(item);
        return item;
    }

    // mimeData() hands over a new object that the caller must delete, hence the unique_ptr. It is
    // null when the rows can't be dragged, which the tests compare against directly.
    std::unique_ptr<QMimeData> drag(std::initializer_list<const QStandardItem*> items) const
    {
        QModelIndexList indexes;
        for (const QStandardItem* item : items)
            indexes << item->index();
        return std::unique_ptr<QMimeData>(model.mimeData(indexes));
    }

    DeviceListModel model;
    QStandardItem* root = nullptr;
};

TEST_F(DeviceList, DragDataCarriesOneArrayOrOneKey)
{
    // The array type is registered before any value of it travels through a QVariant in the item
    // roles.
    registerSelfRecognizedArrayMetaType();
    QStandardItem* array = addRow(QStringLiteral("Array 1"));
    // The third argument is what dimensions() later gives back as the height: 2 for this row.
    array->setData(QVariant::fromValue(SelfRecognizedArray(1, 1, 2)), deviceroles::array);
    array->setData(QStringLiteral("Mixed"), deviceroles::mixed);
    QStandardItem* plain = addRow(QStringLiteral("Array 2"));
    plain->setData(QVariant::fromValue(SelfRecognizedArray(1, 2, 1)), deviceroles::array);
    QStandardItem* module = addRow(QStringLiteral("1: Left"));
    module->setData(QStringLiteral("DID:0a:0b"), deviceroles::key);
    QStandardItem* status = addRow(QStringLiteral("Not Online"));

    // Each of these two rows gives drag data when dragged alone, so it is their number that makes
    // the result null.
    EXPECT_EQ(drag({array, module}), nullptr) << "two rows";
    EXPECT_EQ(drag({status}), nullptr) << "a row without data";
    EXPECT_EQ(drag({}), nullptr);

    std::unique_ptr<QMimeData> mixed = drag({array});
    // The cast also proves that the model returned its own mime class; on a plain QMimeData it
    // would give null and the assertion would end the test.
    auto* mixedData = qobject_cast<DeviceLibraryMimeData*>(mixed.get());
    ASSERT_NE(mixedData, nullptr);
    EXPECT_TRUE(mixedData->hasArray);
    EXPECT_TRUE(mixedData->mixed);
    // An array drag carries no text, so a receiver can tell it from a drag by key.
    EXPECT_FALSE(mixedData->hasText());
    int depth = 0, side = 0, height = 0;
    mixedData->array.dimensions(depth, side, height);
    EXPECT_EQ(height, 2);

    std::unique_ptr<QMimeData> single = drag({plain});
    auto* singleData = qobject_cast<DeviceLibraryMimeData*>(single.get());
    ASSERT_NE(singleData, nullptr);
    EXPECT_TRUE(singleData->hasArray);
    EXPECT_FALSE(singleData->mixed);
    EXPECT_EQ(singleData->mixedArrayGroup(), nullptr);

    std::unique_ptr<QMimeData> keyed = drag({module});
    auto* keyData = qobject_cast<DeviceLibraryMimeData*>(keyed.get());
    ASSERT_NE(keyData, nullptr);
    EXPECT_FALSE(keyData->hasArray);
    // The key role travels as the plain text of the mime data, unchanged.
    EXPECT_EQ(keyData->text(), "DID:0a:0b");

    // The same row is dragged a second time while the first data still exists: the id belongs to
    // the drag, not to the row.
    std::unique_ptr<QMimeData> again = drag({module});
    const QString id = qobject_cast<DeviceLibraryMimeData*>(again.get())->dragId;
    EXPECT_NE(id, keyData->dragId);
    EXPECT_TRUE(id.startsWith('{') && id.endsWith('}')) << id.toStdString();
    // QUuid yields a null id for a string it can't parse, so this checks the form between the
    // braces as well.
    EXPECT_FALSE(QUuid(id).isNull());

    // With copy as the sole action, the view has no cause to remove the source row after a drop.
    EXPECT_EQ(model.supportedDragActions(), Qt::CopyAction);
}

TEST_F(DeviceList, ItemsSortNaturallyAndChildRowsInsertByText)
{
    // A plain text compare that ignores case would put 10 before 9, since '1' sorts before '9';
    // here the digits count as a number.
    const NaturalSortStandardItem nine(QStringLiteral("Module 9"));
    const NaturalSortStandardItem ten(QStringLiteral("module 10"));
    EXPECT_TRUE(nine < ten);
    EXPECT_FALSE(ten < nine);

    DeviceRow parent;
    DeviceRow a, b, c, d, tail;
    a.text = "B";
    b.text = "D";
    c.text = "C";
    d.text = "B";
    tail.text = "A";
    // The list grows as B, then B D, then B C D. The last argument is the index from which the
    // sorted search begins.
    DeviceRow::insertChild(&parent, &a, DeviceRow::Sorted, 0);
    DeviceRow::insertChild(&parent, &b, DeviceRow::Sorted, 0);
    DeviceRow::insertChild(&parent, &c, DeviceRow::Sorted, 0);
    // Equal texts keep their order; appending ignores the text.
    DeviceRow::insertChild(&parent, &d, DeviceRow::Sorted, 0);
    // Sorted insertion from 0 would have placed this "A" first; appended, it ends up fifth.
    DeviceRow::insertChild(&parent, &tail, DeviceRow::Append, 0);
    ASSERT_EQ(parent.children.size(), 5u);
    // Rows are compared by address because a and d share the text "B"; a went in earlier and must
    // stay ahead of d.
    EXPECT_EQ(parent.children[0], &a);
    EXPECT_EQ(parent.children[1], &d);
    EXPECT_EQ(parent.children[2], &c);
    EXPECT_EQ(parent.children[3], &b);
    EXPECT_EQ(parent.children[4], &tail);
    // From a start past the children: at the end.
    DeviceRow late;
    late.text = "A";
    // The start of 9 lies beyond the five children. The row goes to the end although its text "A"
    // sorts before the others.
    DeviceRow::insertChild(&parent, &late, DeviceRow::Sorted, 9);
    EXPECT_EQ(parent.children.back(), &late);
}

TEST_F(DeviceList, APressOnTheSelectedRowSelectsItAfresh)
{
    addRow(QStringLiteral("First"));
    SelTreeView view;
    view.setModel(&model);
    // The clicked row is a child of the root, so without expanding it would have no visible
    // rectangle to click on.
    view.expandAll();
    view.resize(200, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QModelIndex first = root->child(0)->index();
    int changes = 0;
    QObject::connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, [&] { ++changes; });
    const QPoint at = view.visualRect(first).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    // The first click gives one change. The second adds two, one for the clearing and one for
    // selecting again, making three; a plain tree view would report nothing for a row that is
    // already selected.
    EXPECT_EQ(changes, 3) << "emptied, then the row again";
    EXPECT_TRUE(view.selectionModel()->isSelected(first));
}

TEST_F(DeviceList, AmplifierRowsTakeTheirLookFromTheirState)
{
    const QColor orange(QStringLiteral("orange"));
    const QColor offline(255, 128, 43);
    const QString firmware = QStringLiteral("Unsupported Firmware Version.\nPlease Upgrade Sonoplexis.");
    // The state values follow the row labels: offline, in handshake, connected, stale, then the
    // feature level and whether the row is bound. Levels 18 and 19 bring no warning, 20 does.
    // Hiding warnings removes the red and the tool tip but leaves the drag as it was; an idle row
    // loses its drag once it is bound.
    const struct
    {
        const char* name;
        QuembraRowState state;
        bool hidden;
        QColor colour;
        QString toolTip;
        bool drag;
    } quembra[] = {
        {"offline", {true, false, false, false, 18, false}, false, offline, "Not Responding", false},
        {"in handshake", {false, true, false, false, 18, false}, false, Qt::lightGray, "", false},
        {"connected", {false, false, true, false, 19, false}, false, Qt::darkGreen, "", false},
        {"stale", {false, false, false, true, 18, false}, false, Qt::yellow, "", false},
        {"idle", {false, false, false, false, 18, false}, false, defaultColour, "", true},
        {"idle and bound", {false, false, false, false, 18, true}, false, defaultColour, "", false},
        {"feature level 20", {false, false, false, false, 20, false}, false, Qt::red, firmware, true},
        {"level 20, warnings hidden", {false, false, false, false, 20, false}, true, defaultColour, "", true},
    };
    for (const auto& row : quembra) {
        SCOPED_TRACE(row.name);
        // A fresh row per case keeps a colour or tool tip from one case out of the next.
        DeviceRow styled;
        styleQuembraRow(styled, row.state, row.hidden, defaultColour);
        EXPECT_EQ(styled.foreground, row.colour);
        EXPECT_EQ(styled.toolTip, row.toolTip);
        EXPECT_EQ(styled.dragEnabled, row.drag);
    }
    {
        // The theme flag is global, so the rollback ends with this block and the cases below run
        // with the former theme again.
        const QScopedValueRollback<bool> dark(theme::isDark, true);
        DeviceRow styled;
        styleQuembraRow(styled, {false, true, false, false, 18, false}, false, defaultColour);
        EXPECT_EQ(styled.foreground, QColor(Qt::darkGray)) << "in handshake, dark theme";
    }
    DeviceRow updating;
    styleUpdatingQuembraRow(updating, QStringLiteral("Rack"));
    EXPECT_EQ(updating.text, "Rack [Updating]");
    EXPECT_EQ(updating.foreground, QColor(Qt::lightGray));

    // The flags are alive, connected and bound. Not being alive wins even over a connection, while
    // a missing connection matters only when the row is bound: the free row isn't connected either
    // and keeps the normal look.
    const struct
    {
        const char* name;
        HaverstrandRowState state;
        QColor colour;
        QString toolTip;
        bool drag;
    } haverstrand[] = {
        {"not alive", {false, true, false}, orange, "Not Responding", false},
        {"bound, not connected", {true, false, true}, orange, "Not Responding", false},
        {"bound and connected", {true, true, true}, Qt::darkGreen, "", false},
        {"free", {true, false, false}, defaultColour, "", true},
    };
    for (const auto& row : haverstrand) {
        SCOPED_TRACE(row.name);
        DeviceRow styled;
        styleHaverstrandRow(styled, row.state, defaultColour);
        EXPECT_EQ(styled.foreground, row.colour);
        EXPECT_EQ(styled.toolTip, row.toolTip);
        EXPECT_EQ(styled.dragEnabled, row.drag);
    }

    // The flags are responding, supported firmware and bound. A silent amplifier turns orange only
    // when bound; a free one keeps its normal look and its drag. Unsupported firmware warns in red
    // but doesn't prevent dragging.
    const struct
    {
        const char* name;
        TarixRowState state;
        bool hidden;
        QColor colour;
        QString toolTip;
        bool drag;
    } tarix[] = {
        {"bound, not responding", {false, true, true}, false, orange, "Not Responding", false},
        {"bound", {true, true, true}, false, Qt::darkGreen, "", false},
        {"free, not responding", {false, true, false}, false, defaultColour, "", true},
        {"unsupported firmware", {true, false, false}, false, Qt::red, "Unsupported Firmware Version", true},
        {"unsupported, warnings hidden", {true, false, false}, true, defaultColour, "", true},
    };
    for (const auto& row : tarix) {
        SCOPED_TRACE(row.name);
        DeviceRow styled;
        styleTarixRow(styled, row.state, row.hidden, defaultColour);
        EXPECT_EQ(styled.foreground, row.colour);
        EXPECT_EQ(styled.toolTip, row.toolTip);
        EXPECT_EQ(styled.dragEnabled, row.drag);
    }
}

// Writes down the Dante configurations it is asked to run.
class ConfigurationOpener : public DeviceWindowOpener
{
public:
    // Takes a reference to the caller's counter because the opener itself is handed over for good;
    // the counter has to outlive it.
    explicit ConfigurationOpener(int& runs) : runs(runs) {}
    bool runInputDialog(node::BaseNode*, int, DanteDevice*, QWidget*) override { return false; }
    QWidget* openDiagnostics(DanteDevice*, QWidget*, node::BaseNode*) override { return nullptr; }
    void runDanteConfiguration(QWidget*) override { ++runs; }
    int& runs;
};

struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Reads the next modal box and presses the button of that text.
ShownBox answerBox(const QString& press, const std::function<void()>& show)
{
    // Filled in by the timer below. It stays empty if no box appears, so the caller's checks on
    // title and text then fail.
    ShownBox shown;
    // The timer fires inside the event loop that the modal box runs, while show() is still
    // blocked. The lambda refers to local variables, so show() has to open a box and not return
    // before it is closed.
    QTimer::singleShot(0, [&] {
        testing::runEventLoopUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 5000);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Read before a button is pressed, since the press closes the box and it may not outlive
        // that.
        shown = {box->windowTitle(), box->text(), box->icon(), {}};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            shown.buttons << button->text();
            if (button->text() == press)
                chosen = button;
        }
        // An unknown label rejects the box, so that show() returns and the test fails on its
        // checks and doesn't hang.
        if (chosen)
            chosen->click();
        else
            box->reject();
    });
    show();
    return shown;
}

TEST_F(DeviceList, AConMonFailureOffersTheDanteConfigurationAndOtherErrorsWarn)
{
    int runs = 0;
    setDeviceWindowOpener(std::make_unique<ConfigurationOpener>(runs));
    initSonoplexisResources();
    QWidget window;
    auto* view = new NetworkView(&window);
    NetworkView::OnlineDevicesListManager* list = view->devicesList();
    const QString failure = QStringLiteral("Could not connect to the ConMon Service.\n\n1. Make sure ...");

    // Labels are compared with case, so "Ok" here has to match the button's spelling exactly.
    ShownBox shown = answerBox(QStringLiteral("Ok"), [&] { list->showDanteError(failure); });
    EXPECT_EQ(shown.title, "Network Error");
    EXPECT_EQ(shown.text, failure);
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    // Sorting makes the check independent of the order in which the box lists its buttons.
    shown.buttons.sort();
    EXPECT_EQ(shown.buttons, QStringList({"Configure Dante...", "Ok"}));
    EXPECT_EQ(runs, 0);

    // Enters through danteError() with a shorter text in lower case, so the ConMon case is not
    // tied to the full message.
    shown = answerBox(QStringLiteral("Configure Dante..."), [&] { list->danteError("could not connect to the conmon"); });
    EXPECT_EQ(shown.icon, QMessageBox::Critical) << "compared without case";
    EXPECT_EQ(runs, 1);

    shown = answerBox(QStringLiteral("OK"), [&] { list->showDanteError(QStringLiteral("operation timed out")); });
    EXPECT_EQ(shown.title, "Network Error");
    EXPECT_EQ(shown.text, "operation timed out");
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    // One button means that the offer to configure is missing; the counter below stays at 1 as
    // well.
    EXPECT_EQ(shown.buttons.size(), 1);
    EXPECT_EQ(runs, 1);
    // The installed opener refers to the local counter, so it is replaced before that counter goes
    // out of scope.
    setDeviceWindowOpener(nullptr);
}

} // namespace
} // namespace zok
