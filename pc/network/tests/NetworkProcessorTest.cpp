/*
 * Checks how processor items are created, placed, dragged and removed in the network view, and how
 * product codes compare. The fixture shows a view over an empty model; the tests change the model,
 * then read the items back from the scene. A place is kept twice, as the item's position and in
 * the processor's view metadata under networkPositionKey, and both have to agree. The product code
 * test at the end needs neither view nor model.
 */
#include "network/NetworkProcessor.h"
#include "network/NetworkProcessorFamilies.h"

#include "definitions/tests/DemoProducts.h"
#include "devices/processor/ProcessorRegistry.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/ProductCode.h"
#include "network/tests/NetworkSceneFixture.h"
#include "testing/TestSupport.h"

#include <QGraphicsRectItem>
#include <QGraphicsTextItem>

namespace {

using namespace zok;
using namespace zok::testing;

// Goes through the scene from the bottom of the stack to the top, so among items of equal height
// the one added last comes last. Children such as meters are in the scene's list too and are
// dropped by the cast.
std::vector<NetworkProcessor*> itemsOf(const NetworkScene& scene)
{
    std::vector<NetworkProcessor*> items;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (auto* processor = dynamic_cast<NetworkProcessor*>(item))
            items.push_back(processor);
    }
    return items;
}

// Keeps the order of the bank, so one comparison checks both the titles and their sequence.
QStringList titles(const NetworkMeterBank& bank)
{
    QStringList texts;
    for (const NetworkLabelledMeter* meter : bank.meters())
        texts << meter->title().text;
    return texts;
}

// The network view over a document of the demo products, shown as the main window
// shows it.
class ProcessorItems : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        // The demo products are written once for the whole suite and removed after its last test,
        // so the tests share them.
        writeDemoProducts();
        registerTovraProcessorClasses();
    }
    static void TearDownTestSuite() { removeDemoProducts(); }

    void SetUp() override
    {
        parent.resize(1000, 600);
        view.resize(1000, 600);
        view.setModel(&model);
        parent.show();
        // Mapping and mouse events need a view that has its final size and is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    // The model is declared after the view and so destroyed before it; the view has to let go of
    // it first.
    void TearDown() override { view.setModel(nullptr); }

    Processor* addProcessor(const QString& product)
    {
        // Creating a processor does not show it. The item appears once the model has taken the
        // processor in.
        Processor* processor = createProcessor(product, &model);
        model.addProcessor(processor);
        return processor;
    }

    QWidget parent;
    NetworkView view{&parent};
    Model model;
};

TEST_F(ProcessorItems, AnAmplifierShowsItsInputAndOutputMetersWhereNothingElseIs)
{
    Processor* amplifier = addProcessor(demoTovraAmplifier);
    std::vector<NetworkProcessor*> items = itemsOf(*view.scene());
    ASSERT_EQ(items.size(), 1u);
    NetworkProcessor* item = items.front();
    EXPECT_EQ(item->processor(), amplifier);
    EXPECT_EQ(item->pos(), QPointF(4, 5));
    // The place chosen for a new item is written to the processor at once, not only after a drag.
    EXPECT_EQ(amplifier->viewMetadata(networkPositionKey).toPointF(), QPointF(4, 5));
    EXPECT_EQ(item->titleItem()->toPlainText(), amplifier->displayTitle());

    NetworkMeterBank* bank = item->meterBank();
    ASSERT_TRUE(bank);
    EXPECT_EQ(titles(*bank), QStringList({"A", "B", "C", "D", "1", "2", "3", "4"}));
    const double width = dpiScaleRounded(45);
    // The extra 2 is the gap between the inputs and the outputs. With meters 45 wide the bank
    // measures 8 * 45 + 2 = 362 and the first output stands at 4 * 45 + 2 = 182.
    EXPECT_EQ(bank->rect().width(), 8 * width + 2);
    EXPECT_EQ(bank->meters()[4]->x(), 4 * width + 2);
    EXPECT_EQ(item->rect().width(), bank->rect().width());
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const NetworkLabelledMeter* meter = bank->meters()[std::size_t(i)];
        // Inputs carry their number from 1 to 4 as status, outputs 0. The bars are inactive
        // because no device is bound.
        EXPECT_EQ(meter->status(), i < 4 ? i + 1 : 0);
        EXPECT_EQ(meter->flags(), i < 4 ? NetworkMeterFlag::ProcessorInput : NetworkMeterFlag::ProcessorOutput);
        EXPECT_TRUE(meter->bar()->flags() & NetworkMeterFlag::Inactive);
    }
    EXPECT_FALSE(item->isAttached());

    // The next one goes right of it, at the top, both kept 5 away from the area.
    addProcessor(demoTovraAmplifier);
    items = itemsOf(*view.scene());
    ASSERT_EQ(items.size(), 2u);
    const double firstWidth = item->boundingRect().width();
    // The occupied area starts 5 left of the item at 4 and is 10 wider than it. Its right edge is
    // start plus width less 1, and the new item keeps another 5 from it. For a width of 400 that
    // is -1 + 410 - 1 + 5 = 413.
    EXPECT_EQ(items.back()->pos(), QPointF(4 - 5 + (firstWidth + 10) - 1 + 5, 5));
    EXPECT_FALSE(items.back()->collidesWithItem(item));
}

TEST_F(ProcessorItems, ADocumentPutsItsItemsWhereTheyWereSaved)
{
    Processor* saved = createProcessor(demoTovraAmplifier, &model);
    // Only the first processor gets a place before the view sees it; the second has none and is
    // placed by the scene.
    saved->setViewMetadata(networkPositionKey, QPointF(300, 200));
    model.processors().append(saved);
    model.processors().append(createProcessor(demoTovraAmplifier, &model));
    // Given the document again, as when it is opened: the same one changes nothing.
    view.setModel(nullptr);
    view.setModel(&model);
    const std::vector<NetworkProcessor*> items = itemsOf(*view.scene());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->pos(), QPointF(300, 200));
    // Only the occupied area counts: the free space left of it does not.
    const double width = items[0]->boundingRect().width();
    // The same sum as for a newly added item, starting from 300: a width of 400 gives 295 + 410 -
    // 1 + 5 = 709. The new item's top is that of the occupied area, 200.
    EXPECT_EQ(items[1]->pos(), QPointF(300 - 5 + (width + 10) - 1 + 5, 200));
}

TEST_F(ProcessorItems, ANewItemTakesTheLeftMostGapThatHoldsIt)
{
    const auto box = [](double width, double height) {
        auto* item = new QGraphicsRectItem(0, 0, width, height);
        // Without a pen the bounding rectangle is exactly the given size. A pen would widen it by
        // half its width on each side and shift the expected places.
        item->setPen(Qt::NoPen);
        return item;
    };
    NetworkScene* scene = view.scene();
    QGraphicsRectItem* left = box(100, 300);
    scene->addItem(left);
    QGraphicsRectItem* right = box(100, 300);
    right->setPos(400, 0);
    scene->addItem(right);
    QGraphicsRectItem* fits = box(100, 100);
    scene->placeItem(fits);
    // The left box ends at 100 and the gap reaches to 400. The new box starts 10 after the left
    // one, and its 100 fit well before the right one.
    EXPECT_EQ(fits->pos(), QPointF(110, 0));
    // Too wide for what is left between them: beside the area, at its top.
    QGraphicsRectItem* wide = box(300, 100);
    scene->placeItem(wide);
    // The area ends at 500, or at 504 with its margin of 5 less 1, and the item keeps 5 more,
    // which gives 509.
    EXPECT_EQ(wide->pos(), QPointF(504 + 5, 0));
}

TEST_F(ProcessorItems, DraggingAMeterMovesTheItemAndSavesItsPlace)
{
    Processor* amplifier = addProcessor(demoTovraAmplifier);
    NetworkProcessor* item = itemsOf(*view.scene()).front();
    NetworkLabelledMeter* meter = item->meterBank()->meters()[2];
    const QPointF before = meter->pos();
    QGraphicsView* graphics = view.graphicsView();
    // The point is taken inside the meter, so the press lands on a child and the item has to move
    // all the same.
    const QPoint from = graphics->mapFromScene(meter->mapToScene(QPointF(10, 60)));
    QTest::mousePress(graphics->viewport(), Qt::LeftButton, {}, from);
    // Both steps are offsets from the press, not from each other. The events are built by hand so
    // that the left button counts as held while no button changes.
    for (const QPoint step : {QPoint(20, 10), QPoint(50, 30)}) {
        QMouseEvent move(QEvent::MouseMove, from + step, graphics->viewport()->mapToGlobal(from + step),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(graphics->viewport(), &move);
    }
    QTest::mouseRelease(graphics->viewport(), Qt::LeftButton, {}, from + QPoint(50, 30));
    // The item started at (4, 5) and follows the whole way of (50, 30), with nothing lost at the
    // start of the drag. The meter's own position is relative to its parent and so stays as it
    // was.
    EXPECT_EQ(item->pos(), QPointF(54, 35));
    EXPECT_EQ(meter->pos(), before);
    EXPECT_EQ(amplifier->viewMetadata(networkPositionKey).toPointF(), QPointF(54, 35));
}

TEST_F(ProcessorItems, AnItemGoesWithItsProcessor)
{
    Processor* first = addProcessor(demoTovraAmplifier);
    addProcessor(demoTovraAmplifier);
    ASSERT_EQ(itemsOf(*view.scene()).size(), 2u);
    model.processors().remove(first);
    const std::vector<NetworkProcessor*> items = itemsOf(*view.scene());
    ASSERT_EQ(items.size(), 1u);
    // The removed processor's pointer is only compared here, not followed, so it does not matter
    // whether the object still exists.
    EXPECT_NE(items.front()->processor(), first);
    view.setModel(nullptr);
    EXPECT_TRUE(view.scene()->items().isEmpty());
}

TEST_F(ProcessorItems, AProductWithoutMeterLayoutKeepsTheBareItem)
{
    // The demo processor's definition has no operating mode.
    addProcessor(QStringLiteral("KV72"));
    const std::vector<NetworkProcessor*> items = itemsOf(*view.scene());
    ASSERT_EQ(items.size(), 1u);
    // An empty bank and no bank are different results: a product without an operating mode has a
    // bank with no meters, an item without a processor has a null bank. Code that uses meterBank
    // has to allow for both.
    ASSERT_TRUE(items.front()->meterBank());
    EXPECT_TRUE(items.front()->meterBank()->meters().empty());
    // A product without definition keeps the item's first size and shows nothing.
    NetworkProcessorTovra bare(nullptr);
    EXPECT_EQ(bare.rect(), QRectF(0, 0, 400, 128));
    EXPECT_EQ(bare.meterBank(), nullptr);
}

} // namespace

namespace {

TEST(ProductCodes, ModelNamesAreEqualByTheirCode)
{
    using zok::ProductCode;
    EXPECT_EQ(ProductCode(QStringLiteral("KVQ7120")), ProductCode(QStringLiteral("kvq7120")));
    EXPECT_NE(ProductCode(QStringLiteral("KVQ7120")), ProductCode(QStringLiteral("KVQ7116")));
    // The code holds the name's ASCII characters from the highest byte down, filled up with zeros:
    // K, V, 7, 2 are 4B, 56, 37, 32. Eight characters fill the 64 bits.
    EXPECT_EQ(ProductCode(QStringLiteral("KV72")).code(), 0x4B56373200000000ull);
    // Names the table lacks have no code, so they are all alike.
    EXPECT_EQ(ProductCode(QStringLiteral("DEMO-LA12")).code(), 0u);
    // Equality alone therefore does not show that a model is known; two unlisted names compare
    // equal through code 0.
    EXPECT_EQ(ProductCode(QStringLiteral("DEMO-LA12")), ProductCode(QString()));
}

} // namespace
