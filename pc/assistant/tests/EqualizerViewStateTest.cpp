/*
 * Checks how the equalizer view behaves over time: selection, delayed refreshes, switches, badges,
 * binding and unbinding of data, and the context menu. The tests drive the view, its handles or
 * the bound data and then compare the state of handles, curves and signals. Several depend on the
 * event loop: a reset reaches the handles only once the loop has run, and the menu test queues its
 * key presses before it opens the menu. The menu builder factory is shared state, so the menu test
 * clears it at the end.
 */
#include "EqualizerViewTestSupport.h"

#include "assistant/BlandMessageItem.h"
#include "assistant/DraggerGraphicsItem.h"
#include "assistant/EqualizerBand.h"
#include "assistant/EqualizerBands.h"
#include "assistant/EqualizerScale.h"
#include "assistant/LinkLabelItem.h"
#include "assistant/services/EQData.h"
#include "gui/ContextMenuBuilder.h"
#include "model/Equalizer.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::ShownView;

TEST(EqualizerViewSelection, OnlyAChangeIsAnnouncedAndTheExchangeWithAPanelEnds)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    // Counts the announcements. The slot calls back into the view while the signal is still being
    // emitted, so a view that announced an unchanged selection would recurse without end; a count
    // of 1 shows that the nested call stayed silent.
    int rounds = 0;
    // A panel that answers by selecting the same band, as the processing panel does.
    QObject::connect(&shown.view, &EqualizerView::selectedFilterChanged, [&](int index) {
        ++rounds;
        shown.view.setSelectedFilter(index);
    });
    shown.view.setSelectedDragger(3);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(shown.view.dragger(3)->isSelected());
    EXPECT_TRUE(shown.view.dragger(3)->isMarkerShown());
    EXPECT_TRUE(shown.view.bands()->item(3)->isHighlighted());

    // Takes the highlight away behind the view's back, so that the next call can show that
    // selecting the same filter restores it.
    shown.view.bands()->item(3)->setHighlight(false);
    shown.view.setSelectedFilter(3);
    EXPECT_EQ(rounds, 1) << "the selected filter again announces nothing";
    EXPECT_TRUE(shown.view.bands()->item(3)->isHighlighted()) << "but its highlight is applied again";

    // Index 11 is the low-pass band, which has no handle. It can still be selected, and the old
    // handle loses both its selection and its marker.
    shown.view.setSelectedFilter(11);
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(shown.view.dragger(3)->isSelected());
    EXPECT_FALSE(shown.view.dragger(3)->isMarkerShown());
    EXPECT_FALSE(shown.view.bands()->item(3)->isHighlighted());
    EXPECT_TRUE(shown.view.bands()->item(11)->isHighlighted());
}

TEST(EqualizerViewSelection, SetSelectNeverAnnounces)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    DraggerGraphicsItem* handle = shown.view.dragger(2);
    QSignalSpy selected(handle, &DraggerGraphicsItem::selected);
    handle->setSelect(true);
    // The repeated call covers the case where nothing changes; it too must not emit.
    handle->setSelect(true);
    EXPECT_TRUE(handle->isSelected());
    handle->setSelect(false);
    EXPECT_FALSE(handle->isSelected());
    EXPECT_EQ(selected.count(), 0);
    // The handle's own state and the view's selection are separate: marking a handle directly
    // leaves the view at -1, no filter selected.
    EXPECT_EQ(shown.view.selectedFilter(), -1);
}

TEST(EqualizerViewUpdates, TwoResetsBeforeTheLoopRunGiveOneRefresh)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    // Runs whatever binding the data has queued, so that the timer count taken below is a steady
    // baseline.
    QCoreApplication::processEvents();
    // Counts timers registered on the view object itself. A timer owned by another object, such as
    // a QTimer member, would not show up here.
    const auto pendingTimers = [&] {
        return QAbstractEventDispatcher::instance()->registeredTimers(&shown.view).size();
    };
    const int before = pendingTimers();
    // A gain change moves the handle at once, here to -225 (9 dB at 25 units each), while a reset
    // only schedules a refresh. The old position after the resets is thus proof that the refresh
    // is still waiting.
    data.setPEQGain(2, 9.0f);
    data.reset();
    data.reset();
    EXPECT_EQ(pendingTimers(), before + 1) << "two resets, one pending refresh";
    EXPECT_DOUBLE_EQ(shown.view.dragger(2)->pos().y(), eq_scale::sceneY(9.0)) << "nothing happens before the loop runs";
    QCoreApplication::processEvents();
    // Back at the baseline: the refresh timer fires once and does not stay registered.
    EXPECT_EQ(pendingTimers(), before);
    EXPECT_DOUBLE_EQ(shown.view.dragger(2)->pos().y(), 0.0) << "the refresh shows the reset band";
}

TEST(EqualizerViewUpdates, SwitchesAndCurvesFollowTheData)
{
    ShownView shown;
    EQData data(10, true);
    // Added before binding. With ten parametric bands, the high-pass and the low-pass in front of
    // it, the shelf gets index 12.
    data.addShelfBand(0);
    shown.view.setEQData(&data);
    DraggerGraphicsItem* shelf = shown.view.dragger(12);
    ASSERT_NE(shelf, nullptr);

    shown.view.setPEQAllEnable(false);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(shown.view.dragger(i)->isDraggerEnabled()) << i;
    EXPECT_TRUE(shelf->isDraggerEnabled()) << "a filter band's handle stays as it was";
    // Turns the shelf's handle off by itself and repeats the call, to show that the switch for the
    // parametric bands does not turn it back on either.
    shelf->setEnabled(false);
    shown.view.setPEQAllEnable(false);
    EXPECT_FALSE(shelf->isDraggerEnabled());

    // The high-pass band has no handle, yet its curve follows its frequency.
    ASSERT_TRUE(data.setFilterSubtype(10, 3));
    EqualizerBand* highPass = shown.view.bands()->item(10);
    // The curve's bounding box stands in for its shape: a new cut-off frequency has to change it.
    const QRectF before = highPass->path().boundingRect();
    ASSERT_TRUE(data.setFilterFreq(10, 500.0f));
    EXPECT_EQ(shown.view.dragger(10), nullptr);
    EXPECT_NE(highPass->path().boundingRect(), before);

    // The switch on the data reaches all handles, the shelf's included, and flattens the high-pass
    // curve to a path of zero height.
    data.setEnabled(false);
    for (DraggerGraphicsItem* handle : shown.view.draggers())
        EXPECT_FALSE(handle->isDraggerEnabled()) << handle->index();
    EXPECT_TRUE(shown.view.bands()->item(10)->path().boundingRect().height() == 0.0);
}

TEST(EqualizerViewBadges, LinkCountAndMessage)
{
    ShownView shown;
    shown.view.setLinkCount(3);
    // The repeated count must reuse or replace the badge. Counting items in the scene, not just
    // asking linkLabel(), would reveal a second one left behind.
    shown.view.setLinkCount(3);
    int badges = 0;
    for (QGraphicsItem* item : shown.scene.items())
        badges += dynamic_cast<LinkLabelItem*>(item) != nullptr;
    EXPECT_EQ(badges, 1);
    EXPECT_EQ(shown.view.linkLabel()->count(), 3);
    shown.view.setLinkCount(0);
    EXPECT_EQ(shown.view.linkLabel(), nullptr);
    // Checks the scene as well as the pointer, so a badge that was merely forgotten by the view
    // would be noticed.
    for (QGraphicsItem* item : shown.scene.items())
        EXPECT_EQ(dynamic_cast<LinkLabelItem*>(item), nullptr);

    shown.view.setMessage("Linked to 3 arrays");
    ASSERT_NE(shown.view.messageItem(), nullptr);
    EXPECT_EQ(shown.view.messageItem()->text(), "Linked to 3 arrays");
    const QImage frame = shown.view.viewport()->grab().toImage();
    bool coloured = false;
    // One exact match is enough and ends both loops. Blended pixels at the edges of the letters do
    // not match, so the text needs at least one fully covered pixel.
    for (int y = frame.height() * 2 / 5; y < frame.height() && !coloured; ++y) {
        for (int x = 0; x < frame.width() && !coloured; ++x)
            coloured = frame.pixelColor(x, y) == QColor(209, 165, 11);
    }
    EXPECT_TRUE(coloured) << "the message is drawn in its own colour in the lower part";
    shown.view.setMessage(QString());
    EXPECT_EQ(shown.view.messageItem(), nullptr);
}

TEST(EqualizerViewBinding, OldDataIsLeftAloneAndRemovedOrDestroyedDataUnbinds)
{
    ShownView shown;
    EQData first(10, true);
    EQData second(10, true);
    shown.view.setEQData(&first);
    shown.view.setEQData(&second);
    // Taken after the second binding, so that any later movement could only come from the first
    // data object, which is no longer bound.
    const QPointF handleAt = shown.view.dragger(4)->pos();
    const QRectF curve = shown.view.bands()->item(4)->path().boundingRect();
    first.setPEQGain(4, 12.0f);
    first.setPEQFreq(4, 3000.0f);
    EXPECT_EQ(shown.view.dragger(4)->pos(), handleAt);
    EXPECT_EQ(shown.view.bands()->item(4)->path().boundingRect(), curve);
    EXPECT_EQ(shown.view.eqData(), &second);

    Equalizer equalizer(nullptr);
    shown.view.setEQData(&equalizer);
    ASSERT_FALSE(shown.view.draggers().empty());
    // The equalizer object still exists at this point; the notice of its removal alone has to
    // unbind the view and clear handles and bands.
    equalizer.notifyRemoved();
    EXPECT_EQ(shown.view.eqData(), nullptr);
    EXPECT_TRUE(shown.view.draggers().empty());
    EXPECT_EQ(shown.view.bands(), nullptr);

    // A processor panel's data is no node: its end unbinds the view as well.
    auto* panelData = new EQData(8, false);
    shown.view.setEQData(panelData);
    delete panelData;
    EXPECT_EQ(shown.view.eqData(), nullptr);
    EXPECT_TRUE(shown.view.draggers().empty());
    // After the deletion these calls go through the refresh, selection and resize paths, each of
    // which would touch freed memory if the view had kept the old pointer.
    shown.view.triggerAsyncUpdate();
    QCoreApplication::processEvents();
    shown.view.setSelectedFilter(2);
    shown.view.resize(500, 300);
    EXPECT_TRUE(testing::sceneIsFinite(shown.scene));
}

TEST(EqualizerViewBinding, ASceneThatGoesFirstTakesTheBindingWithIt)
{
    // On the heap, so that it can be destroyed while the view lives on. A QGraphicsScene deletes
    // its items, which takes curves, handles, badge and message away from under the view.
    auto* scene = new QGraphicsScene;
    EqualizerView view(scene, false);
    view.resize(600, 300);
    view.show();
    EQData data(10, true);
    view.setEQData(&data);
    view.setLinkCount(2);
    view.setMessage("Linked");
    delete scene;
    EXPECT_EQ(view.eqData(), nullptr);
    // The data is alive and changes after the scene is gone; the view must neither react to it nor
    // use the deleted items.
    data.setPEQGain(3, 4.0f);
    data.reset();
    QCoreApplication::processEvents();
    view.setLinkCount(4);
    view.setMessage("Still here");
    view.resize(500, 250);
    // Without a scene there is nowhere to put a badge, so the count of 4 creates none.
    EXPECT_EQ(view.linkLabel(), nullptr);
}

// Stands in for the application's menu builder and records what it was asked to do. It adds an
// invisible anchor action and, on request, one visible entry.
class StubMenuBuilder : public ContextMenuBuilder
{
public:
    explicit StubMenuBuilder(bool withEntries)
        : withEntries_(withEntries)
    {
        // Hidden, so that a menu holding only the anchor has nothing to show.
        anchor_.setVisible(false);
    }
    void buildContextMenu(QMenu* menu, node::BaseNode* node) override
    {
        builtFor = node;
        menu->addAction(&anchor_);
        if (withEntries_)
            menu->addAction("Copy");
    }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    // The interface hands out a non-const action from a const method, hence the cast.
    QAction* anchor(Anchor) const override { return const_cast<QAction*>(&anchor_); }
    bool executeAction(QAction* action) override
    {
        // A null action is recorded as an empty text, so an empty value means either no call or a
        // call without an action.
        executed = action ? action->text() : QString();
        return true;
    }

    // Static, because the factory gives the builder away and the test keeps no pointer to it. The
    // values therefore also carry over from one right-click to the next.
    static inline node::BaseNode* builtFor = nullptr;
    static inline QString executed;

private:
    bool withEntries_;
    QAction anchor_;
};

TEST(EqualizerViewMenu, TheInstalledBuilderFillsTheMenuOfTheBoundEqualizer)
{
    ShownView shown;
    Equalizer equalizer(nullptr);
    shown.view.setEQData(&equalizer);
    const QPoint at = shown.view.viewport()->rect().center();
    // The event goes to the viewport, which is where a scroll area receives its mouse and menu
    // events. It has to be accepted even when no menu appears.
    const auto rightClick = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, shown.view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(shown.view.viewport(), &event);
        EXPECT_TRUE(event.isAccepted());
    };

    rightClick();
    EXPECT_EQ(StubMenuBuilder::builtFor, nullptr) << "no builder installed, no menu";

    setContextMenuBuilderFactory([](QWidget*) { return std::make_unique<StubMenuBuilder>(false); });
    rightClick();
    EXPECT_EQ(StubMenuBuilder::builtFor, &equalizer);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu of only the anchor is not shown";
    EXPECT_TRUE(StubMenuBuilder::executed.isEmpty());

    setContextMenuBuilderFactory([](QWidget*) { return std::make_unique<StubMenuBuilder>(true); });
    // Queued before the click because rightClick() returns only when the menu has closed. The
    // timer fires inside the menu's own event loop, where Down picks the first visible entry and
    // Return triggers it.
    QTimer::singleShot(0, [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    rightClick();
    EXPECT_EQ(StubMenuBuilder::executed, "Copy");

    // Cleared because the click before left the equalizer's address here, which would hide whether
    // the builder was called again.
    StubMenuBuilder::builtFor = nullptr;
    EQData plain(10, true);
    shown.view.setEQData(&plain);
    rightClick();
    EXPECT_EQ(StubMenuBuilder::builtFor, nullptr) << "only document equalizers have a menu";
    // The factory outlives this test; an empty one restores the state without a builder that the
    // first click above relies on.
    setContextMenuBuilderFactory({});
}

} // namespace
} // namespace zok
