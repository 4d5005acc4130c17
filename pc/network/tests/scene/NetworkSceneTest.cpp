// The network scene over the debug device list's simulated modules and the demo
// products: where it places items, how it weighs drags of the online-devices tree,
// what its drops on empty space start, and how it follows the document.
#include "network/NetworkScene.h"

#include "devices/processor/ProcessorRegistry.h"
#include "gui/DeviceWindowOpener.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/ModelNode.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkView.h"
#include "network/tests/RecognitionFixture.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMessageBox>
#include <QPen>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace zok::recognitiontest {
namespace {

// Answers the orientation question as the test says and counts how often it came.
class SceneTestOrientationOpener : public DeviceWindowOpener
{
public:
    // The counter stays with the test, which can go on reading it after the opener has been handed
    // over, and can share it between two openers.
    explicit SceneTestOrientationOpener(bool accept, int* asked) : accept(accept), asked(asked) {}

    bool runInputDialog(node::BaseNode*, int, DanteDevice*, QWidget*) override { return false; }
    QWidget* openDiagnostics(DanteDevice*, QWidget*, node::BaseNode*) override { return nullptr; }
    bool runOrientationDialog(SelfRecognizedArray&, QWidget*) override
    {
        // The question is counted whether it is accepted or not, and the array passed in is left
        // as it was recognised.
        ++*asked;
        return accept;
    }

private:
    bool accept;
    int* asked;
};

class SceneDrops : public RecognitionFixture
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, so the base set-up runs only
        // because it is called here.
        RecognitionFixture::SetUpTestSuite();
        initSonoplexisResources();
        registerTovraProcessorClasses();
    }

    void SetUp() override
    {
        RecognitionFixture::SetUp();
        // One product is in the inventory; that the subwoofer is not is what lets a test see a
        // known product refused.
        settings->setValue("inventory", QStringList{lineArrayName});
        for (const char* name : {"actionAddLineArray", "actionAddProcessor"}) {
            auto* action = new QAction(&window);
            action->setObjectName(QLatin1String(name));
            // The data is read while the signal is being delivered. It is cleared again after the
            // drop, so reading it later would give an empty string.
            QObject::connect(action, &QAction::triggered,
                             [this, action] { triggered << action->objectName() + "=" + action->data().toString(); });
            window.addAction(action);
        }
        view = new NetworkView(&window);
        view->setModel(&document);
    }

    void TearDown() override
    {
        setDeviceWindowOpener(nullptr);
        // Deleted by hand because members are destroyed in reverse order: the document would go
        // before the window, and a view left to the window would outlive its model.
        delete view;
        RecognitionFixture::TearDown();
    }

    NetworkScene& scene() const { return *view->scene(); }

    static std::unique_ptr<DeviceLibraryMimeData> dragOf(const QString& text)
    {
        auto mime = std::make_unique<DeviceLibraryMimeData>();
        mime->setText(text);
        return mime;
    }

    static std::unique_ptr<DeviceLibraryMimeData> dragOf(const SelfRecognizedArray& array)
    {
        auto mime = std::make_unique<DeviceLibraryMimeData>();
        // Marks the data as carrying an array; a text drag leaves this alone and is judged by its
        // text.
        mime->hasArray = true;
        mime->array = array;
        return mime;
    }

    // The event sent to the scene at the position; whether it was accepted.
    bool send(QEvent::Type type, const QMimeData* mime, const QPointF& at = empty)
    {
        QGraphicsSceneDragDropEvent event(type);
        event.setMimeData(mime);
        event.setScenePos(at);
        event.setPossibleActions(Qt::CopyAction);
        event.setProposedAction(Qt::CopyAction);
        // Events start out accepted, so this is cleared first; true afterwards means that the
        // receiver accepted it.
        event.setAccepted(false);
        // Delivered before the call returns, so an event on the stack will do, and the caller
        // keeps the mime data alive and owns it.
        QApplication::sendEvent(&scene(), &event);
        return event.isAccepted();
    }

    std::vector<QGraphicsItem*> topLevelItems() const
    {
        std::vector<QGraphicsItem*> found;
        // items() also lists children such as the module items of an array. Leaving out those with
        // a parent gives one item for each thing placed in the scene.
        for (QGraphicsItem* item : scene().items()) {
            if (!item->parentItem())
                found.push_back(item);
        }
        return found;
    }

    template <class Item>
    int countOf() const
    {
        int count = 0;
        for (QGraphicsItem* item : topLevelItems())
            count += dynamic_cast<Item*>(item) != nullptr;
        return count;
    }

    LineArray* arrayOf(std::initializer_list<const char*> products)
    {
        auto* array = new LineArray();
        for (const char* product : products)
            EXPECT_TRUE(array->addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        return array;
    }

    static QGraphicsRectItem* box(qreal width, qreal height)
    {
        auto* item = new QGraphicsRectItem(0, 0, width, height);
        // A pen with a width would enlarge the bounding rectangle, and the positions expected
        // below would no longer follow from the plain sizes.
        item->setPen(Qt::NoPen);
        return item;
    }

    // Runs the drop while the warning it may raise is read and closed.
    QStringList dropAnsweringBoxes(const QMimeData* mime)
    {
        QStringList boxes;
        QTimer closer;
        // A modal box blocks the drop in an event loop of its own. The timer fires inside that
        // loop, notes title and text, and closes the box; without it the test would hang.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << shown->windowTitle() << shown->text();
                shown->accept();
            }
        });
        // Started before the drop, since send() does not return while a box is open. If no box
        // comes up, the list stays empty.
        closer.start(20);
        send(QEvent::GraphicsSceneDrop, mime);
        return boxes;
    }

    // A spot far from the items that the tests place, so an event sent here meets empty space.
    static constexpr QPointF empty{2000.0, 2000.0};

    QWidget window;
    QStringList triggered;
    Model document;
    NetworkView* view = nullptr;
};

TEST_F(SceneDrops, ItemsLandWhereTheyWereSavedElseInTheFirstFreePlace)
{
    // Far away from where the items go: the scene rectangle plays no part.
    scene().setSceneRect(1000, 1000, 10, 10);
    QGraphicsRectItem* first = box(50, 20);
    scene().placeItem(first);
    EXPECT_EQ(first->pos(), QPointF(4, 5));
    // No gap inside the occupied area: right of it, at its top.
    QGraphicsRectItem* second = box(50, 20);
    scene().placeItem(second);
    // The first box covers x from 4 to 54; the second starts 9 to the right of that edge, 54 + 9 =
    // 63, at the same top.
    EXPECT_EQ(second->pos(), QPointF(63, 5));

    // Deletes the items as well, so "first" and "second" must not be used after this.
    scene().clear();
    QGraphicsRectItem* left = box(50, 100);
    left->setPos(4, 5);
    scene().addItem(left);
    QGraphicsRectItem* right = box(50, 100);
    right->setPos(200, 5);
    scene().addItem(right);
    // The gap between the two takes a small box with its margins, a tall one not.
    QGraphicsRectItem* small = box(20, 20);
    scene().placeItem(small);
    // The free strip runs from x = 54 to 200, and the small box takes 64 to 84 of it.
    EXPECT_EQ(small->pos(), QPointF(64, 5));
    QGraphicsRectItem* tall = box(20, 200);
    scene().placeItem(tall);
    // The strip is wide enough for 20, but a height of 200 exceeds the 100 of the occupied area.
    // So it goes to the right: 200 + 50 + 9 = 259.
    EXPECT_EQ(tall->pos(), QPointF(259, 5));

    LineArray* saved = arrayOf({"DEMO-FLY12", "DEMO-LA12"});
    // Stored before the array is added, because adding it makes the scene create and place the
    // item.
    saved->setViewMetadata(networkPositionKey, QPointF(300, 200));
    document.addArray(saved);
    ASSERT_EQ(countOf<NetworkLineArray>(), 1);
    // The plain boxes are still in the scene, so the array's item is picked out by its type.
    for (QGraphicsItem* item : topLevelItems()) {
        if (dynamic_cast<NetworkLineArray*>(item)) {
            EXPECT_EQ(item->pos(), QPointF(300, 200));
        }
    }
}

TEST_F(SceneDrops, ADragIsWeighedOncePerKey)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1", "DEMO-SUB18-1"}));
    const auto owned = dragOf("DID:DEMO-LA12-1");
    EXPECT_TRUE(send(QEvent::GraphicsSceneDragEnter, owned.get()));
    for (int move = 0; move < 3; ++move)
        EXPECT_TRUE(send(QEvent::GraphicsSceneDragMove, owned.get(), empty + QPointF(move, move)));
    // One look-up for the enter event and three moves: the text is the same, so the first answer
    // is reused while the position changes.
    EXPECT_EQ(scene().dragLookups(), 1);

    // Its definition is in the library, but it is not in the inventory.
    const auto notOwned = dragOf("DID:DEMO-SUB18-1");
    ASSERT_TRUE(DefinitionLibrary::instance()->findByIdent(subwooferName));
    EXPECT_FALSE(send(QEvent::GraphicsSceneDragEnter, notOwned.get()));
    EXPECT_FALSE(send(QEvent::GraphicsSceneDragMove, notOwned.get()));
    // A new text costs one look-up, 1 + 1 = 2, and the refusal is remembered just as an acceptance
    // is.
    EXPECT_EQ(scene().dragLookups(), 2);

    // With this product in the inventory, the last two texts below are refused for their form, a
    // lower-case prefix and no prefix at all, and not for want of stock.
    settings->setValue("inventory", QStringList{lineArrayName, "KVQ7113"});
    for (const char* refused : {"PID:00:11:22:33:44:55", "DID:NoSuchModule", "pid:KVQ7113", "KVQ7113"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(send(QEvent::GraphicsSceneDragMove, dragOf(QLatin1String(refused)).get()));
    }
    // Four texts not seen before add four look-ups, 2 + 4 = 6.
    EXPECT_EQ(scene().dragLookups(), 6);

    // Another kind of data is refused unread and leaves the cache alone.
    QMimeData foreign;
    // The text would be accepted in a library drag; it is the class of the mime data that is
    // refused.
    foreign.setText(QStringLiteral("DID:DEMO-LA12-1"));
    EXPECT_FALSE(send(QEvent::GraphicsSceneDragEnter, &foreign));
    EXPECT_FALSE(send(QEvent::GraphicsSceneDrop, &foreign));
    EXPECT_EQ(scene().dragLookups(), 6);
    EXPECT_TRUE(triggered.isEmpty());

    // A recognised array is taken without look-ups of its own.
    EXPECT_TRUE(send(QEvent::GraphicsSceneDragMove, dragOf(recognised("DEMO-LA12-1")).get()));
}

TEST_F(SceneDrops, DropsOnEmptySpaceStartTheAddActions)
{
    struct Case
    {
        const char* text;
        const char* action;
    };
    // The prefix picks the action and the rest becomes its data. "PID:KV-SER-7" triggers the
    // processor action with "drop/KV-SER-7", while "DID:" and "LIB:" pass the rest on unchanged.
    const Case cases[] = {
        {"PID:00:1D:C1:0A:0B:02", "actionAddProcessor=drop/00:1D:C1:0A:0B:02"},
        {"PID:KV-SER-7", "actionAddProcessor=drop/KV-SER-7"},
        {"DID:DEMO-LA12-1", "actionAddLineArray=DEMO-LA12-1"},
        {"LIB:DEMO-LA12", "actionAddLineArray=DEMO-LA12"},
    };
    LineArray* array = arrayOf({"DEMO-FLY12", "DEMO-LA12"});
    document.addArray(array);
    ASSERT_EQ(countOf<NetworkLineArray>(), 1);
    QGraphicsItem* item = topLevelItems().front();
    auto* child = dynamic_cast<NetworkChildItem*>(item);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.text);
        triggered.clear();
        // Set by hand as a drag over the item would leave it, so that the check below shows the
        // drop clearing it.
        child->setDropHighlight(true);
        EXPECT_TRUE(send(QEvent::GraphicsSceneDrop, dragOf(QLatin1String(each.text)).get()));
        EXPECT_EQ(triggered, QStringList{QLatin1String(each.action)});
        EXPECT_FALSE(child->dropHighlight());
        // The data is valid only while the action runs. Left in place, it would be taken for a
        // drop when the action is next triggered from elsewhere.
        for (const char* name : {"actionAddLineArray", "actionAddProcessor"})
            EXPECT_FALSE(window.findChild<QAction*>(QLatin1String(name))->data().isValid()) << name;

        // Dropped on the array's item, it is the item's alone.
        child->setDropHighlight(true);
        send(QEvent::GraphicsSceneDrop, dragOf(QLatin1String(each.text)).get(),
             item->mapToScene(item->boundingRect().center()));
        // Still the one entry from the drop on empty space: the scene starts no add action for a
        // drop on an item, but the highlight is cleared all the same.
        EXPECT_EQ(triggered.size(), 1);
        EXPECT_FALSE(child->dropHighlight());
    }
    // An empty payload, or no text that the scene knows, starts nothing.
    triggered.clear();
    // Two known prefixes with nothing after them, and a prefix that is not known followed by a
    // valid product.
    for (const char* text : {"PID:", "DID:", "XYZ:DEMO-LA12"})
        send(QEvent::GraphicsSceneDrop, dragOf(QLatin1String(text)).get());
    EXPECT_TRUE(triggered.isEmpty());
}

TEST_F(SceneDrops, TheScenefollowsTheDocument)
{
    joinSubwooferColumns();
    auto* group = new LineArrayGroup();
    document.addArray(group);
    EXPECT_EQ(countOf<NetworkLineArrayGroup>(), 1);
    auto* column = arrayOf({"DEMO-SUB18"});
    ASSERT_TRUE(group->insertArrayAt(column, nullptr, 0, true));
    // The column belongs to the group, so it gets no top-level item of its own.
    EXPECT_EQ(topLevelItems().size(), 1u);

    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1"}));
    // Bound to a live module: its item, module items and lamp all follow it.
    LineArray* bound = arrayOf({"DEMO-FLY12", "DEMO-LA12"});
    for (LineArrayItem* module : bound->speakerItems(false)) {
        // Items without a network device are skipped. The others are bound before the array is
        // added, so the scene's item is built on modules that already have a device.
        if (module->networkDevice())
            module->networkDevice()->setDevice("DEMO-LA12-1", "DEMO-LA12-1");
    }
    document.addArray(bound);
    EXPECT_EQ(countOf<NetworkLineArray>(), 1);

    Processor* processor = createProcessor(QStringLiteral("KV72"), &document);
    ASSERT_TRUE(processor);
    document.addProcessor(processor);
    EXPECT_EQ(countOf<NetworkProcessor>(), 1);
    // The group, the bound array and the processor, one item each.
    EXPECT_EQ(topLevelItems().size(), 3u);

    document.removeArray(bound);
    EXPECT_EQ(countOf<NetworkLineArray>(), 0);
    document.removeArray(group);
    EXPECT_EQ(countOf<NetworkLineArrayGroup>(), 0);
    document.processors().remove(processor);
    EXPECT_EQ(countOf<NetworkProcessor>(), 0);
    // Looks at children too: no module item or lamp may stay behind when its parent has gone.
    EXPECT_TRUE(scene().items().isEmpty());
}

TEST_F(SceneDrops, AKestorArrayWithoutArrangementIsRefusedWithAWarning)
{
    // A Kestor cabinet that neither hangs nor stands.
    ZokDefinitionFile unrigged = *DefinitionLibrary::instance()->findByIdent("ORVO8");
    // Changes a copy; recognition sees it once it is added to the library, which therefore has to
    // happen before the columns are built.
    unrigged.hangModes.clear();
    DefinitionLibrary::instance()->addDefinition(unrigged);
    ASSERT_NO_FATAL_FAILURE(buildColumns({"ORVO8|1, ORVO8|2"}));
    const SelfRecognizedArray array = recognised("ORVO8|1");
    ASSERT_TRUE(array.isKestor());
    // No hang mode leaves no candidate arrangement, and this is the case that the drop must
    // refuse.
    ASSERT_TRUE(array.candidates().empty());
    const QStringList boxes = dropAnsweringBoxes(dragOf(array).get());
    // Comparing the whole list also shows that exactly one box came up, as each box adds its title
    // and its text.
    EXPECT_EQ(boxes, QStringList({"Unable to Create Array",
                                  "The detected array is in an unsupported or invalid configuration. To work around "
                                  "this, you may try assigning each device individually to an existing array."}));
    EXPECT_TRUE(document.arrays().empty());
}

TEST_F(SceneDrops, ARecognisedArrayIsAddedAsACopyOnceItsOrientationIsKnown)
{
    joinSubwooferColumns();
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-SUB18-F", "DEMO-SUB18-K"}));
    const SelfRecognizedArray array = recognised("DEMO-SUB18-F");
    ASSERT_TRUE(array.isSubwooferArray());
    const auto drag = dragOf(array);
    int asked = 0;

    // Cancelled: nothing changes.
    setDeviceWindowOpener(std::make_unique<SceneTestOrientationOpener>(false, &asked));
    // Cancelling is the user's choice, so no warning may follow it.
    EXPECT_TRUE(dropAnsweringBoxes(drag.get()).isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(document.arrays().empty());
    // With no opener there is no one to ask.
    setDeviceWindowOpener(nullptr);
    send(QEvent::GraphicsSceneDrop, drag.get());
    EXPECT_TRUE(document.arrays().empty());

    setDeviceWindowOpener(std::make_unique<SceneTestOrientationOpener>(true, &asked));
    send(QEvent::GraphicsSceneDrop, drag.get());
    // The drop without an opener asked nobody, so the count goes from 1 to 2. The same drag is
    // used for all three drops, and the two that added nothing leave it usable.
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(document.arrays().size(), 1u);
    auto* group = dynamic_cast<LineArrayGroup*>(document.arrays().front());
    ASSERT_TRUE(group);
    // The array in the mime data still has no design array: the drop worked on a copy, and the
    // drag keeps nothing that now belongs to the document.
    EXPECT_FALSE(drag->array.holdsDesignArray());
    // One column for each of the two recognised cabinets.
    EXPECT_EQ(group->columns().size(), 2u);
    EXPECT_FLOAT_EQ(group->airlossFrontFraction(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(group->airlossBackFraction(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(group->airlossIntensity(), 5.0f);
    EXPECT_EQ(countOf<NetworkLineArrayGroup>(), 1);
    EXPECT_EQ(topLevelItems().size(), 1u);
}

TEST_F(SceneDrops, AKestorArrayIsBuiltInItsOnlyArrangementElseTheUserChooses)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"ORVO8|1, ORVO8|2"}));
    int asked = 0;
    // This opener always declines. An array that appears while it is set must have been built
    // without asking.
    setDeviceWindowOpener(std::make_unique<SceneTestOrientationOpener>(false, &asked));
    const SelfRecognizedArray several = recognised("ORVO8|1");
    ASSERT_TRUE(several.isKestor());
    ASSERT_GT(several.candidates().size(), 1u);
    send(QEvent::GraphicsSceneDrop, dragOf(several).get());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(document.arrays().empty());

    // Flown only: hung as found is the one way it goes.
    ZokDefinitionFile flown = *DefinitionLibrary::instance()->findByIdent("ORVO8");
    // Drops the modes marked as buildup and keeps the others, which leaves a single arrangement
    // for this array.
    flown.hangModes.erase(std::remove_if(flown.hangModes.begin(), flown.hangModes.end(),
                                         [](const HangMode& mode) { return mode.buildup; }),
                          flown.hangModes.end());
    DefinitionLibrary::instance()->addDefinition(flown);
    // Recognised anew, because "several" was worked out with the earlier definition and has more
    // than one candidate.
    const SelfRecognizedArray one = recognised("ORVO8|1");
    ASSERT_EQ(one.candidates().size(), 1u);
    send(QEvent::GraphicsSceneDrop, dragOf(one).get());
    // Unchanged since the first drop: with one candidate there is nothing to choose, so the
    // question is skipped.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(document.arrays().size(), 1u);
    EXPECT_EQ(document.arrays().front()->speakerItems(false).size(), 2u);
    EXPECT_EQ(countOf<NetworkLineArray>(), 1);
}

} // namespace
} // namespace zok::recognitiontest
