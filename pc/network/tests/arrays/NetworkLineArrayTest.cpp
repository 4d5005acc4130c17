// The line-array item and the array group item over the demo products, copies of
// them renamed into the DMV line, and scripted devices in the Dante layer's table.
#include "core/WorkspaceSettings.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/Equalizer.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/ModelNode.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkDropTargets.h"
#include "network/NetworkInput.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkMute.h"
#include "network/tests/lamps/LampFixture.h"
#include "panels/services/AudioMeterSettings.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace zok;
using namespace zok::lamptest;

// The product renamed, and every connection rule naming one of the renamed
// products renamed with it.
void addRenamed(const QString& from, const QString& to, const QMap<QString, QString>& renames)
{
    // The copy is changed and added under the new ident, so the plain product stays in the library
    // beside it. The lookup result is dereferenced at once, so the product named by from must
    // already be loaded.
    ZokDefinitionFile copy = *DefinitionLibrary::instance()->findByIdent(from);
    copy.ident = to;
    if (ConnectionData* connections = copy.connectionData.get()) {
        for (ConnectionItemMap* map : {&connections->topDown, &connections->topDownInverted, &connections->groundUp,
                                       &connections->groundUpInverted, &connections->splays}) {
            // A key cannot be altered inside a map, so each table is rebuilt and then swapped in
            // whole. Names absent from renames pass through unchanged, because value() falls back
            // to its second argument: with only DEMO-SUB18 in renames, a rule naming DEMO-LA12
            // still names DEMO-LA12.
            ConnectionItemMap renamed;
            for (auto& [key, items] : *map) {
                for (ConnectionItem& item : items)
                    item.item = renames.value(item.item, item.item);
                // Two old keys with the same new name would leave just the later one's items here,
                // so the new names must not collide with keys already in the table.
                renamed[renames.value(key, key)] = items;
            }
            *map = renamed;
        }
    }
    DefinitionLibrary::instance()->addDefinition(copy);
}

// Gives the bit pattern of a float as the integer that meterValue takes, not a rounded number:
// -10.0f becomes 0xC1200000. Copying the bytes avoids reading a float through an integer pointer,
// which the language leaves undefined.
quint32 wordOf(float level)
{
    quint32 word = 0;
    std::memcpy(&word, &level, sizeof word);
    return word;
}

class LineArrayItems : public LampFixture
{
protected:
    // Runs once before the first test of a suite, whereas SetUp runs before each test. GroupItems
    // inherits it, so it runs again for that suite.
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        LampFixture::SetUp();
        // Each product is copied with its own single rename, so the copies keep their rules
        // towards the plain products. That is what lets a DMVSUB18 stand in one array with a
        // DEMO-LA12 and make it mixed.
        const QMap<QString, QString> renames{{"DEMO-SUB18", "DMVSUB18"}};
        addRenamed("DEMO-SUB18", "DMVSUB18", renames);
        addRenamed("DEMO-LA12", "DMVLA12", {{"DEMO-LA12", "DMVLA12"}});
    }

    // Builds an array from product names in the given order and adds it to the document once it is
    // filled. When stacked is set, the hang style changes right after the first item, so the later
    // products are added to an array that is already a ground stack.
    LineArray* arrayOf(const QStringList& products, bool stacked)
    {
        auto* array = new LineArray();
        for (const QString& product : products) {
            // Helpers that return a value cannot use the ASSERT macros, which return void. A
            // refused product therefore fails the test but the loop goes on, and the trace names
            // the product.
            EXPECT_TRUE(array->addItemForProduct(product, -1, false, false)) << product.toStdString();
            if (stacked && array->items().size() == 1)
                array->firstItem()->hangStyle()->setStyle("Ground stack");
        }
        document->addArray(array);
        return array;
    }

    NetworkLineArray* itemOf(LineArray* array)
    {
        auto* item = new NetworkLineArray(array, view, nullptr);
        // The scene takes ownership of the item, so tests never delete it. It also has to be in
        // the scene before click() can map its position to the view.
        scene.addItem(item);
        return item;
    }

    // Sends a real mouse click to the centre of an item, going from item to scene to viewport
    // coordinates. The event goes to the viewport, since that is the widget through which a
    // graphics view receives the mouse. The centre has to lie within the visible part of the view
    // for the click to land.
    void click(QGraphicsItem* item)
    {
        const QPoint at = view->mapFromScene(item->mapToScene(item->boundingRect().center()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Collects the equalizers of the subwoofer modules themselves, as opposed to the array's own
    // equalizer. The result keeps the order of speakerItems and is empty for an array without
    // subwoofers, so a loop over it then checks nothing.
    static std::vector<Equalizer*> subwooferEqualizers(const LineArray* array)
    {
        std::vector<Equalizer*> found;
        for (LineArrayItem* item : array->speakerItems(false)) {
            if (item->isSubwoofer())
                found.push_back(item->speaker()->equalizer());
        }
        return found;
    }

    // As the Dante layer removes a device: its listeners told, then the record gone.
    void dropDevice(DanteDevice* device)
    {
        // The record leaves the table before the listeners are told, so one that looks there for a
        // replacement cannot pick the same device again. Deletion comes last because the listeners
        // are handed the pointer.
        dante->worker()->liveTable.remove(device->name());
        for (DanteManagerListener* listener : dante->listeners())
            listener->deviceRemoved(device);
        delete device;
    }

    // A scripted module bound to the item of the array.
    DanteDevice* bind(LineArrayItem* item, const QString& name)
    {
        DanteDevice* device = addScripted(name);
        EXPECT_TRUE(item->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
        return device;
    }
};

TEST_F(LineArrayItems, TheChildrenFollowTheKindsOfTheModules)
{
    struct Case
    {
        QStringList products;
        bool stacked;
        bool meter;
        bool meterMute;
        // Minus one stands for an input that is absent altogether; other values are NetworkInput
        // modes held as plain integers so that both can be compared in one expression.
        int mainMode;
        int subMode;
        bool mainMute;
        bool subMute;
    };
    const Case cases[] = {
        // Steerable and of neither line: only the module items.
        {{"DEMO-VS4"}, false, false, false, -1, -1, false, false},
        {{"DMVLA12", "DMVLA12"}, false, true, true, NetworkInput::AllModules, -1, false, false},
        // DMV subwoofers under plain cabinets: mixed.
        {{"DMVSUB18", "DEMO-LA12"}, true, true, false, -1, NetworkInput::DmvModules, false, true},
        // Plain modules of both kinds: no meter, no input.
        {{"DEMO-SUB18", "DEMO-LA12"}, true, false, false, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        // Names the products in any failure message below, since all the rows share the same lines
        // of checks.
        SCOPED_TRACE(c.products.join(",").toStdString());
        NetworkLineArray* item = itemOf(arrayOf(c.products, c.stacked));
        EXPECT_EQ(item->modules().size(), std::size_t(c.products.size()));
        // A mismatch here ends the whole test, later rows included, while the EXPECT lines let the
        // loop carry on.
        ASSERT_EQ(item->meter() != nullptr, c.meter);
        if (item->meter()) {
            EXPECT_EQ(item->meter()->muteButton() != nullptr, c.meterMute);
        }
        EXPECT_EQ(item->input() ? item->input()->mode() : -1, c.mainMode);
        EXPECT_EQ(item->subwooferInput() ? item->subwooferInput()->mode() : -1, c.subMode);
        EXPECT_EQ(item->mainMuteButton() != nullptr, c.mainMute);
        EXPECT_EQ(item->subwooferMuteButton() != nullptr, c.subMute);
        // In these rows the mixed state and the subwoofer mute button go together: only the DMV
        // subwoofers with the plain cabinet have both.
        EXPECT_EQ(item->isMixed(), c.subMute);
    }
}

TEST_F(LineArrayItems, BecomingMixedHandsTheArrayMuteToTheSubwoofersAndBack)
{
    LineArray* array = arrayOf({"DMVSUB18"}, true);
    NetworkLineArray* item = itemOf(array);
    ASSERT_FALSE(item->isMixed());
    // The mute is set while the array holds subwoofers only, so it sits on the array's equalizer.
    // Adding the cabinet must move it to each subwoofer's own equalizer and clear it on the array,
    // or the plain cabinet would be muted as well.
    array->equalizer()->setMuted(true);
    ASSERT_TRUE(array->addItemForProduct("DEMO-LA12", -1, false, false));
    ASSERT_TRUE(item->isMixed());
    for (Equalizer* own : subwooferEqualizers(array))
        EXPECT_TRUE(own->isMuted());
    EXPECT_FALSE(array->equalizer()->isMuted());
    EXPECT_TRUE(item->subwooferMuteButton()->isMuted());

    // Taking the cabinet away ends the mixed state and runs the handover in reverse: the array is
    // muted again, the subwoofers' own mutes are cleared, and the mute button is back on the
    // meter.
    ASSERT_TRUE(array->removeItemAndBelow(array->items()[1], false));
    ASSERT_FALSE(item->isMixed());
    EXPECT_TRUE(array->equalizer()->isMuted());
    for (Equalizer* own : subwooferEqualizers(array))
        EXPECT_FALSE(own->isMuted());
    ASSERT_TRUE(item->meter()->muteButton());
    EXPECT_TRUE(item->meter()->muteButton()->isMuted());
}

TEST_F(LineArrayItems, GeometryAndStoredPosition)
{
    auto* empty = new LineArray();
    document->addArray(empty);
    NetworkLineArray* item = itemOf(empty);
    const double s = dpiScale(5);
    // An array without items still gets a size: 24 by 6 grid units, each product cut to a whole
    // number, plus one more unit, inside a margin of dpiScale(1) per side. With s at 5 that is 125
    // by 35; with s at 7.2 the width is 172 + 7.2 = 179.2, so the truncation matters on scaled
    // displays.
    EXPECT_DOUBLE_EQ(item->boundingRect().width() - 2 * dpiScale(1), std::trunc(24 * s) + s);
    EXPECT_DOUBLE_EQ(item->boundingRect().height() - 2 * dpiScale(1), std::trunc(6 * s) + s);
    EXPECT_FALSE(item->input());
    EXPECT_FALSE(item->meter());

    // Moving the item is enough to store its place; no separate save call is made. The return
    // value of storedPosition tells whether a place exists, and the point comes back through the
    // argument.
    item->setPos(40, 60);
    QPointF stored;
    ASSERT_TRUE(item->storedPosition(stored));
    EXPECT_EQ(stored, QPointF(40, 60));
}

TEST_F(LineArrayItems, TheSubMuteActsOnTheSubwoofersOwnEqualizers)
{
    LineArray* array = arrayOf({"DMVSUB18", "DMVSUB18", "DEMO-LA12"}, true);
    NetworkLineArray* item = itemOf(array);
    ASSERT_TRUE(item->subwooferMuteButton());
    const std::vector<Equalizer*> subs = subwooferEqualizers(array);
    // Guards the indexing of subs[0] and subs[1] below.
    ASSERT_EQ(subs.size(), 2u);
    // Unlocked, every subwoofer's own equalizer.
    array->setLockProc(false);
    click(item->subwooferMuteButton());
    EXPECT_TRUE(subs[0]->isMuted() && subs[1]->isMuted());
    EXPECT_TRUE(item->subwooferMuteButton()->isMuted());
    // In a mixed array the array's equalizer also covers the plain cabinet, so the subwoofer
    // button must leave it alone.
    EXPECT_FALSE(array->equalizer()->isMuted());
    // From elsewhere: the button follows.
    subs[0]->setMuted(false);
    // subs[1] is still muted here, so while unlocked the button shows muted only when every
    // subwoofer is.
    EXPECT_FALSE(item->subwooferMuteButton()->isMuted());
    // Locked, the first subwoofer's equalizer, whose state the button shows.
    array->setLockProc(true);
    // The click starts from subs[0] unmuted and subs[1] muted. Once locked, only the first counts,
    // so the click turns its mute on.
    click(item->subwooferMuteButton());
    EXPECT_TRUE(subs[0]->isMuted());
    EXPECT_TRUE(item->subwooferMuteButton()->isMuted());
}

TEST_F(LineArrayItems, AnUnmixedArrayShowsItsEqualizersMuteOnTheMeter)
{
    LineArray* array = arrayOf({"DMVLA12"}, false);
    NetworkLineArray* item = itemOf(array);
    ASSERT_TRUE(item->meter() && item->meter()->muteButton());
    // Both directions are covered: the click must reach the equalizer, and changes made on the
    // equalizer must come back to the button.
    click(item->meter()->muteButton());
    EXPECT_TRUE(array->equalizer()->isMuted());
    array->equalizer()->setMuted(false);
    EXPECT_FALSE(item->meter()->muteButton()->isMuted());
    array->equalizer()->setMuted(true);
    EXPECT_TRUE(item->meter()->muteButton()->isMuted());
}

TEST_F(LineArrayItems, TheMeterShowsTheFirstReachableModuleAndItsLevels)
{
    LineArray* array = arrayOf({"DMVLA12", "DMVLA12"}, false);
    // Both modules are bound before the item is built, so its first choice of a meter device
    // already finds them, and the upper entry of the list wins.
    DanteDevice* first = bind(array->items()[0], "M1");
    DanteDevice* second = bind(array->items()[1], "M2");
    NetworkLineArray* item = itemOf(array);
    ASSERT_EQ(item->meterDevice(), first);
    NetAudioMeter* bar = item->meter()->bar();
    EXPECT_FALSE(bar->flags() & NetworkMeterFlag::Inactive);
    // The item has to be registered with the device it meters, or no levels would be delivered to
    // it.
    EXPECT_TRUE(first->meterListeners().count(item));
    const double bottom = bar->settings().bottom;

    item->meterValue(1, wordOf(-10.0f));
    EXPECT_DOUBLE_EQ(bar->level(), -10.0);
    // Only meter number 1 drives the bar. Values for its neighbours 0 and 2 are ignored, so the
    // bar stays at -10.
    for (quint32 other : {0u, 2u}) {
        item->meterValue(other, wordOf(-20.0f));
        EXPECT_DOUBLE_EQ(bar->level(), -10.0);
    }
    // Not-a-number compares false with everything and would slip through ordinary limits, so it
    // has to be turned into the bottom of the scale.
    item->meterValue(1, wordOf(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_DOUBLE_EQ(bar->level(), bottom);
    // Lifts the bar off the bottom first; otherwise the drop caused by the empty compact message
    // could not be seen.
    item->meterValue(1, wordOf(-10.0f));
    item->compactMeterMessage({});
    // An empty message reads as -120, but never below the scale: a bottom of -60 gives -60, a
    // bottom of -140 gives -120.
    EXPECT_DOUBLE_EQ(bar->level(), std::max(bottom, -120.0));

    // The metered module goes: the next one is metered, then none.
    dropDevice(first);
    EXPECT_EQ(item->meterDevice(), second);
    EXPECT_TRUE(second->meterListeners().count(item));
    dropDevice(second);
    EXPECT_EQ(item->meterDevice(), nullptr);
    EXPECT_TRUE(bar->flags() & NetworkMeterFlag::Inactive);
}

TEST_F(LineArrayItems, TheFirstMessageTakesTheMeasuredTiltOnOk)
{
    LineArray* array = arrayOf({"DMVLA12", "DMVLA12"}, false);
    NetworkLineArray* item = itemOf(array);
    const int tilt = 3;
    const int other = 5;
    item->setMessageSlot(0, tilt);
    item->setMessageSlot(1, other);
    // The tilt is given in degrees, while the hang angle checked further down is in radians.
    item->setMeasuredTilt(-4.0f);

    QString asked;
    // The message box blocks notificationButtonClicked in its own event loop, so the answer has to
    // be queued beforehand. The timer fires inside that loop, notes the text and presses Ok.
    // Without it the test would hang at the box.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    EXPECT_TRUE(item->notificationButtonClicked(tilt, 0));
    EXPECT_EQ(asked, "Updating the model to reflect the tilt will cause the array parameters to be recalculated.  "
                     "Are you sure you want to do this?");
    HangStyle* hang = array->items().front()->hangStyle();
    ASSERT_TRUE(hang);
    // -4 degrees is about -0.0698 radians. The tolerance allows for the float the tilt passes
    // through.
    EXPECT_NEAR(hang->angle(), -4.0 * M_PI / 180.0, 1e-5);

    // The return value tells whether the item handled the button. The message in the second slot
    // has no button action here, yet dismissing it is accepted.
    EXPECT_FALSE(item->notificationButtonClicked(other, 0));
    EXPECT_TRUE(item->messageDismissed(1));
    EXPECT_TRUE(item->notificationButtonClicked(tilt, 1));
    // Minus one marks an empty slot, and dismissing a slot that is already empty still returns
    // true.
    EXPECT_EQ(item->messageSlot(0), -1);
    EXPECT_TRUE(item->messageDismissed(0));
    EXPECT_FALSE(item->notificationButtonClicked(12345, 0));
}

TEST_F(LineArrayItems, StoppingTheDanteLayerTakesTheModulesBackIntoTheCalculation)
{
    LineArray* array = arrayOf({"DMVLA12", "DMVLA12"}, false);
    NetworkLineArray* item = itemOf(array);
    // Set by hand in place of a module that was left out while the layer ran. Stopping must clear
    // it, or the module would stay out of the calculation with no device left to bring it back.
    array->items()[1]->excluded = true;
    item->danteStopped();
    EXPECT_FALSE(array->items()[1]->excluded);
}

// Adds groups of columns to the single-array helpers. The renamed products, bind() and click() are
// inherited.
class GroupItems : public LineArrayItems
{
protected:
    // Makes a group of equal columns, each holding one product. Every column is created with the
    // group as its parent and filled before addColumn, and the group item is built by the tests
    // only afterwards, when the columns are there.
    LineArrayGroup* groupOf(const QString& product, int columns)
    {
        auto* group = new LineArrayGroup();
        document->addArray(group);
        for (int i = 0; i < columns; ++i) {
            auto* column = new LineArray(group);
            EXPECT_TRUE(column->addItemForProduct(product, -1, false, false));
            EXPECT_TRUE(group->addColumn(column));
        }
        return group;
    }

    NetworkLineArrayGroup* groupItemOf(LineArrayGroup* group)
    {
        auto* item = new NetworkLineArrayGroup(group, view, nullptr);
        scene.addItem(item);
        return item;
    }
};

TEST_F(GroupItems, ColumnsStandInTheColumnGridAndTheInputSpansTheRest)
{
    LineArrayGroup* group = groupOf("Losk", 2);
    // A column keeps no place of its own inside the group.
    group->columns()[0]->setViewMetadata(networkPositionKey, QPointF(3, 4));
    NetworkLineArrayGroup* item = groupItemOf(group);
    item->layoutChildren();
    const double g = dpiScale(5);
    // The truncations repeat those of the layout and cannot be merged. With g at 6.25 the left
    // edge is 6 + 6.25 plus the meter's width, cut once at the end, and the top is 37 plus the
    // input's height plus 12.
    const int x = int(int(g) + g + item->meter()->boundingRect().width());
    const int y = int(int(6 * g) + item->input()->boundingRect().height() + int(2 * g));
    // The widest column sets the pitch for all of them: with w = 100, g = 5 and x = 40 the columns
    // stand at 40 and 145.
    double w = 0;
    for (LineArray* column : group->columns())
        w = std::max(w, item->columnItem(column)->boundingRect().width());
    ColumnGrid grid;
    group->columnGrid(grid);
    ASSERT_FALSE(grid.empty());
    int placed = 0;
    for (std::size_t c = 0; c < grid.front().size(); ++c) {
        // An empty cell has no item to check but still takes up its place, as the position is
        // worked out from the cell index and not from the number of columns placed.
        if (!grid.front()[c])
            continue;
        ++placed;
        NetworkLineArray* column = item->columnItem(grid.front()[c]);
        ASSERT_TRUE(column);
        EXPECT_EQ(column->pos(), QPointF(int(double(c) * w + x + double(c) * g), y));
        QPointF stored;
        // This holds for the first column too, although a position was written to its metadata
        // above; the group's layout decides, not the stored value.
        EXPECT_FALSE(column->storedPosition(stored));
    }
    // Makes sure the loop met both columns and did not pass by skipping cells.
    EXPECT_EQ(placed, 2);
    // The input's outline reaches one pixel past its width on each side.
    EXPECT_NEAR(item->input()->boundingRect().width(),
                item->boundingRect().width() - 2 * dpiScaleRounded(1) - item->input()->x() - 6 * dpiScale(1), 2.0);
}

TEST_F(GroupItems, TheGroupMuteActsOnTheGroupOrOnEveryColumn)
{
    LineArrayGroup* group = groupOf("Losk", 2);
    NetworkLineArrayGroup* item = groupItemOf(group);
    // Without discrete column control a column's mute does nothing.
    NetworkLineArray* column = item->columnItem(group->columns()[0]);
    // Called directly because the handler itself must refuse while the group is controlled as a
    // whole.
    column->handleMuteClicked(true);
    EXPECT_FALSE(group->columns()[0]->equalizer()->isMuted());

    click(item->muteButton());
    EXPECT_TRUE(group->equalizer()->isMuted());
    EXPECT_TRUE(item->muteButton()->isMuted());
    group->equalizer()->setMuted(false);
    EXPECT_FALSE(item->muteButton()->isMuted());

    // From here the same button works on the columns. The group's mute was cleared just before, so
    // finding it still clear after the click shows that the group was bypassed.
    group->settings().discreteColumnControl = true;
    click(item->muteButton());
    for (LineArray* each : group->columns())
        EXPECT_TRUE(each->equalizer()->isMuted());
    EXPECT_FALSE(group->equalizer()->isMuted());
    EXPECT_TRUE(item->muteButton()->isMuted());
    // One unmuted column out of two is enough to turn the button off.
    group->columns()[1]->equalizer()->setMuted(false);
    EXPECT_FALSE(item->muteButton()->isMuted());
}

TEST_F(GroupItems, AGroupOfSubwoofersUsesItsOwnEqualizerWhateverTheSetting)
{
    LineArrayGroup* group = groupOf("DEMO-SUB18", 2);
    // Discrete control would normally send the mute to the columns; for subwoofers it must be
    // ignored.
    group->settings().discreteColumnControl = true;
    NetworkLineArrayGroup* item = groupItemOf(group);
    click(item->muteButton());
    EXPECT_TRUE(group->equalizer()->isMuted());
    for (LineArray* each : group->columns())
        EXPECT_FALSE(each->equalizer()->isMuted());
}

TEST_F(GroupItems, EachChangeOfMeterDeviceReplacesTheSettingsRecords)
{
    LineArrayGroup* group = groupOf("DEMO-SUB18", 2);
    NetworkLineArrayGroup* item = groupItemOf(group);
    EXPECT_TRUE(item->meter()->bar()->flags() & NetworkMeterFlag::Inactive);
    DanteDevice* a = bind(group->columns()[0]->items()[0], "A1");
    // These two are not bound to any column: setMeterDevice takes the device it is given without
    // needing a module that holds it.
    DanteDevice* b = addScripted("B1");
    DanteDevice* c = addScripted("C1");
    item->setMeterDevice(a);
    item->setMeterDevice(b);
    item->setMeterDevice(c);
    EXPECT_EQ(item->meterDevice(), c);
    // Three devices were set in a row. Two records, not six, show that each change clears the old
    // ones before adding its own.
    ASSERT_EQ(item->meter()->settingsCount(), 2);
    EXPECT_EQ(item->meter()->settingsAt(0).unit, "dbfs");
    EXPECT_EQ(item->meter()->settingsAt(1).unit, "dbu");
    EXPECT_EQ(item->meter()->settingsAt(0).label, "predsp");
    // The demo layout's compressor reduction gives the bar its range.
    EXPECT_FLOAT_EQ(item->meter()->bar()->settings().reductionMaximum, 20.0f);
    EXPECT_FALSE(item->meter()->bar()->flags() & NetworkMeterFlag::Inactive);
    item->meterValue(1, wordOf(-12.0f));
    EXPECT_NEAR(item->meter()->bar()->level(), -12.0, 1e-6);
    item->meterValue(2, wordOf(-30.0f));
    EXPECT_NEAR(item->meter()->bar()->level(), -12.0, 1e-6);

    // Passing null is how metering stops: the bar goes inactive and the item leaves the last
    // device's listeners, so that device no longer calls it.
    item->setMeterDevice(nullptr);
    EXPECT_TRUE(item->meter()->bar()->flags() & NetworkMeterFlag::Inactive);
    EXPECT_FALSE(c->meterListeners().count(item));
}

TEST_F(GroupItems, AColumnPlacementIsMadeAtAFreeMatchingColumnAndEmptiedAtAnAssignedOne)
{
    // Columns of two products, not joined: the grid parts them by empty cells,
    // where the walk stops.
    auto* group = new LineArrayGroup();
    document->addArray(group);
    std::vector<LineArray*> columns;
    for (const char* product : {"Losk", "DEMO-COL4", "Losk"}) {
        auto* column = new LineArray(group);
        ASSERT_TRUE(column->addItemForProduct(product, -1, false, false));
        ASSERT_TRUE(group->addColumn(column));
        columns.push_back(column);
    }
    // Plays the group found on the network. It is never added to the document and serves only as
    // the pattern to match against the design.
    LineArrayGroup recognised;
    auto* found = new LineArray(&recognised);
    ASSERT_TRUE(found->addItemForProduct("Losk", -1, false, false));
    ASSERT_TRUE(recognised.addColumn(found));
    NetworkLineArrayGroup* item = groupItemOf(group);

    ASSERT_TRUE(item->buildDropTargets(&recognised));
    // Only the first column gets a target. The third holds the same product but lies beyond the
    // empty cells.
    ASSERT_EQ(item->dropTargets()->list().size(), 1);
    const CNetworkDropTarget* target = item->dropTargets()->list().front();
    EXPECT_EQ(target->items(), QList<QGraphicsItem*>{item->columnItem(columns[0])});
    // The target carries the id of the recognised column as text, so a drop can tell which found
    // column belongs to the design column.
    EXPECT_EQ(target->itemData().front().toString(), QString::number(found->getId(false)));

    // Emptied so that the next check shows what the second build does, not what the first left
    // behind.
    item->dropTargets()->clear();
    // A device on its module makes the first column an assigned one, which leaves no free column
    // to offer.
    bind(columns[0]->items().front(), "L1");
    EXPECT_FALSE(item->buildDropTargets(&recognised));
    EXPECT_TRUE(item->dropTargets()->list().isEmpty());
    // A recognised group of more columns than the design's takes none.
    for (int i = 0; i < 3; ++i) {
        // Brings the recognised group to 1 + 3 = 4 columns against the design's three.
        auto* more = new LineArray(&recognised);
        ASSERT_TRUE(more->addItemForProduct("Losk", -1, false, false));
        ASSERT_TRUE(recognised.addColumn(more));
    }
    EXPECT_FALSE(item->buildDropTargets(&recognised));
}

} // namespace
