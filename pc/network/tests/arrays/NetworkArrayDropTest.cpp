// Recognised arrays of the debug device list's simulated modules dragged onto the
// array and group items.
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetworkDropTargets.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/tests/RecognitionFixture.h"
#include "testing/TestSupport.h"

#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>

#include <memory>

namespace zok::recognitiontest {
namespace {

// Kept at file level because a Qt message handler is a plain function pointer and can't capture a
// test's variables.
QStringList debugLines;

// Keeps debug messages and drops the other kinds while it is installed, warnings included.
void keepDebugLine(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        debugLines << text;
}

// Puts network items over design arrays in a scene of its own and sends them drag events directly,
// without a view. The fixture owns the arrays made by column(), and the scene owns the items added
// to it.
class ArrayDrops : public RecognitionFixture
{
protected:
    void TearDown() override
    {
        // The items point at arrays in the owned list. That list is declared after the scene and
        // so is destroyed before it; clearing the scene here removes the items while their arrays
        // still exist.
        scene.clear();
        RecognitionFixture::TearDown();
    }

    // Wraps a copy of the recognised array as the device library would when it is dragged. The
    // mixed flag is passed on as given.
    static std::unique_ptr<DeviceLibraryMimeData> dragOf(const SelfRecognizedArray& array, bool mixed = false)
    {
        auto mime = std::make_unique<DeviceLibraryMimeData>();
        mime->hasArray = true;
        mime->array = array;
        mime->mixed = mixed;
        return mime;
    }

    // The pointer returned is borrowed: the array stays in the owned list until the fixture is
    // destroyed.
    LineArray* column(std::initializer_list<const char*> products)
    {
        auto* array = new LineArray();
        owned.emplace_back(array);
        for (const char* product : products)
            EXPECT_TRUE(array->addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        return array;
    }

    // The drag event of the kind over the item's centre, sent through the scene;
    // whether the item accepted it.
    bool send(QGraphicsItem* item, QEvent::Type type, QMimeData* mime)
    {
        // Calls the item's handler directly, so the result is what the item decided. Both the item
        // and the scene position are filled in, since a bare event has neither.
        QGraphicsSceneDragDropEvent event(type);
        event.setMimeData(mime);
        event.setPos(item->boundingRect().center());
        event.setScenePos(item->mapToScene(item->boundingRect().center()));
        event.setPossibleActions(Qt::CopyAction);
        event.setProposedAction(Qt::CopyAction);
        scene.sendEvent(item, &event);
        return event.isAccepted();
    }

    static QStringList bindingsOf(const AbstractLineArray& array)
    {
        QStringList bindings;
        for (const LineArrayItem* item : array.speakerItems(false))
            bindings << QString::fromStdString(item->networkDevice()->id());
        return bindings;
    }

    QGraphicsScene scene;
    std::vector<std::unique_ptr<AbstractLineArray>> owned;
};

TEST_F(ArrayDrops, AnArrayTakesARecognisedArrayThatFitsItsFreePositions)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-LA12-2, DEMO-LA12-3"}));
    const std::unique_ptr<DeviceLibraryMimeData> drag = dragOf(recognised("DEMO-LA12-1"));

    auto* small = new NetworkLineArray(column({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12"}), nullptr, nullptr);
    scene.addItem(small);
    debugLines.clear();
    // The handler is global to the process, so it is replaced for this one call and put back at
    // once. Debug output of other steps is then neither kept nor swallowed.
    const QtMessageHandler before = qInstallMessageHandler(keepDebugLine);
    EXPECT_FALSE(small->acceptsDrop(drag.get()));
    qInstallMessageHandler(before);
    EXPECT_EQ(debugLines.filter("CAN ASSIGN:"), QStringList{"CAN ASSIGN: 3 0 2"});
    EXPECT_FALSE(send(small, QEvent::GraphicsSceneDragEnter, drag.get()));

    LineArray* fitting = column({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"});
    auto* item = new NetworkLineArray(fitting, nullptr, nullptr);
    scene.addItem(item);
    EXPECT_TRUE(send(item, QEvent::GraphicsSceneDragEnter, drag.get()));
    ASSERT_EQ(item->dropTargets()->list().size(), 1);
    // Kept for comparison by address: finding the same pointer after the move shows that the
    // target list was not rebuilt.
    const CNetworkDropTarget* target = item->dropTargets()->list().front();
    EXPECT_TRUE(item->dropHighlight());
    // The same drag again: the targets built for its key.
    EXPECT_TRUE(send(item, QEvent::GraphicsSceneDragMove, drag.get()));
    EXPECT_EQ(item->dropTargets()->list().front(), target);
    send(item, QEvent::GraphicsSceneDragLeave, drag.get());
    EXPECT_FALSE(item->dropHighlight());

    // The drop comes after a leave, with no new enter before it, so it has to find its target from
    // the drag data alone. Afterwards the targets and the highlight are gone.
    send(item, QEvent::GraphicsSceneDrop, drag.get());
    EXPECT_EQ(bindingsOf(*fitting), QStringList({device("DEMO-LA12-1")->id(), device("DEMO-LA12-2")->id(),
                                                 device("DEMO-LA12-3")->id()}));
    EXPECT_TRUE(item->dropTargets()->list().isEmpty());
    EXPECT_FALSE(item->dropHighlight());
}

TEST_F(ArrayDrops, AGroupTakesARecognisedGroupWholeWhileNoColumnIsAssigned)
{
    joinSubwooferColumns();
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-SUB18-F", "DEMO-SUB18-K"}));
    SelfRecognizedArray array = recognised("DEMO-SUB18-F");
    std::unique_ptr<AbstractLineArray> made(array.createLineArray());
    auto* design = dynamic_cast<LineArrayGroup*>(made.get());
    ASSERT_TRUE(design);
    // The created design may carry the devices of the array it was made from. They are cleared so
    // that the group counts as unassigned and can take the drop.
    for (LineArrayItem* module : design->getItems())
        module->networkDevice()->clearDevice();
    ASSERT_TRUE(array.matches(design, false));
    auto* item = new NetworkLineArrayGroup(design, nullptr, nullptr);
    scene.addItem(item);

    const std::unique_ptr<DeviceLibraryMimeData> drag = dragOf(array, true);
    EXPECT_TRUE(send(item, QEvent::GraphicsSceneDragEnter, drag.get()));
    ASSERT_EQ(item->dropTargets()->list().size(), 1);
    // The single target stands for the whole group: its data is the item's own address as a
    // number, not that of a column.
    EXPECT_EQ(item->dropTargets()->list().front()->data.toULongLong(), qulonglong(quintptr(item)));
    EXPECT_TRUE(item->wholeItemHighlight());
    EXPECT_TRUE(item->dragTimerRunning());
    // No view shows the cursor over the item: the timer ends the highlight.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return !item->dragTimerRunning(); }, 5000));
    EXPECT_FALSE(item->dropHighlight());

    // The timer has ended the first drag's highlight, so the drag enters again before it is
    // dropped.
    EXPECT_TRUE(send(item, QEvent::GraphicsSceneDragEnter, drag.get()));
    send(item, QEvent::GraphicsSceneDrop, drag.get());
    const std::vector<LineArray*> columns = design->columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(bindingsOf(*columns[0]), QStringList({device("DEMO-SUB18-F")->id()}));
    EXPECT_EQ(bindingsOf(*columns[1]), QStringList({device("DEMO-SUB18-K")->id()}));
    EXPECT_FALSE(item->dragTimerRunning());

    // Assigned now, and of one product: no column placements either.
    const std::unique_ptr<DeviceLibraryMimeData> again = dragOf(array, true);
    EXPECT_FALSE(send(item, QEvent::GraphicsSceneDragEnter, again.get()));
    EXPECT_TRUE(item->dropTargets()->list().isEmpty());
    // Data that holds no recognised array is never taken.
    DeviceLibraryMimeData plain;
    EXPECT_FALSE(item->acceptsDrop(&plain));
    // The design is local to this test and dies before TearDown() clears the scene. The item that
    // points at it therefore has to leave the scene and be deleted first, and the design is
    // released last.
    item->setParentItem(nullptr);
    scene.removeItem(item);
    delete item;
    made.reset();
}

} // namespace
} // namespace zok::recognitiontest
