/*
 * Checks what a line array keeps in step beside its geometry: module locks, votes on throw and air
 * loss, excluded surfaces, its equalizers, the text table and the column grid. The lock tests give
 * modules of the same product different states, call a lock setter and see whether the first
 * module's state spread. Notices bubble up to a recorder on the array, so the tests filter them by
 * source before they judge flags or counts. The tests of excluded surfaces build whole documents,
 * because surfaces belong to a venue and are found again when a document is copied.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "core/Units.h"
#include "definitions/OperatingMode.h"
#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/Venue.h"
#include "model/ZoneEqualizer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class LineArrayCompanions : public CoverageFixture
{
protected:
    // The index must name an item that has a speaker, as both pointers are followed unchecked.
    static Speaker& speakerAt(const LineArray& array, int index) { return *array.itemAt(index)->speaker(); }

    // A recorder on an array also hears the notices of its modules. This returns copies of those
    // from one source in the order heard, so the recorder may be cleared while the result is in
    // use.
    static std::vector<Notice> noticesFrom(const NoticeRecorder& recorder, const node::BaseNode* source)
    {
        std::vector<Notice> from;
        std::copy_if(recorder.notices.begin(), recorder.notices.end(), std::back_inserter(from),
                     [source](const Notice& notice) { return notice.source == source; });
        return from;
    }
};

TEST_F(LineArrayCompanions, ALockMakesEveryModuleTakeTheStateOfTheFirstOfItsProduct)
{
    LineArray array;
    for (const char* product : {"LOCKA", "LOCKA", "LOCKB", "LOCKA"})
        ASSERT_TRUE(array.addItemForProduct(product, -1, false, false));
    // The lock is on from the start, so setting it to true again is no change: it returns false
    // and sends nothing.
    ASSERT_TRUE(array.lockOp());
    NoticeRecorder recorder(&array);
    EXPECT_FALSE(array.setLockOp(true));
    EXPECT_TRUE(recorder.notices.empty());

    // The lock goes off before the modules are made to differ, which turns the later
    // setLockOp(true) into a real switch.
    array.setLockOp(false);
    ASSERT_TRUE(speakerAt(array, 0).setOperatingMode("Mode 2", false));
    for (int i = 1; i < 4; ++i)
        speakerAt(array, i).setOperatingMode("Mode 1", false);
    recorder.notices.clear();
    // The result tells whether a module changed, not whether the lock did: it is true here, and
    // false further down, where the lock goes off over modules that already agree.
    EXPECT_TRUE(array.setLockOp(true));
    EXPECT_TRUE(array.lockOp());
    EXPECT_EQ(speakerAt(array, 1).operatingMode(), "Mode 2");
    // Module 2 is the first of LOCKB, so it is its own model and keeps "Mode 1", while modules 1
    // and 3 follow module 0.
    EXPECT_EQ(speakerAt(array, 2).operatingMode(), "Mode 1");
    EXPECT_EQ(speakerAt(array, 3).operatingMode(), "Mode 2");
    const std::vector<Notice> own = noticesFrom(recorder, &array);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.back().flags, Notice::PlainChange);
    // Switching it off aligns as well, and here finds nothing left to change.
    EXPECT_FALSE(array.setLockOp(false));
}

TEST_F(LineArrayCompanions, TheSwitchLockCopiesTheSelectedSwitchOption)
{
    LineArray array;
    for (const char* product : {"LOCKA", "LOCKB", "LOCKA"})
        ASSERT_TRUE(array.addItemForProduct(product, -1, false, false));
    // All three start from the same mode, so that the switch options set next are the difference
    // under test.
    for (int i = 0; i < 3; ++i)
        speakerAt(array, i).setOperatingMode("Mode 1", false);
    ASSERT_TRUE(speakerAt(array, 0).applySetting(Speaker::switchType, "S2", false));
    speakerAt(array, 1).applySetting(Speaker::switchType, "S1", false);
    speakerAt(array, 2).applySetting(Speaker::switchType, "S1", false);

    NoticeRecorder recorder(&array);
    // The modules differ at this point, yet nothing is aligned, because this lock is already on.
    // The alignment comes with the change of the lock, in the next call to setLockSwitch.
    EXPECT_FALSE(array.setLockSwitch(true));
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_TRUE(array.setLockSwitch(false));
    EXPECT_EQ(speakerAt(array, 1).currentModifierOption(Speaker::switchType)->name, "S1");
    EXPECT_EQ(speakerAt(array, 2).currentModifierOption(Speaker::switchType)->name, "S2");
}

TEST_F(LineArrayCompanions, TheEqualizerLockCopiesTheFirstModulesEqualizerAsAnEdit)
{
    LineArray array;
    for (const char* product : {"LOCKA", "LOCKB", "LOCKA"})
        ASSERT_TRUE(array.addItemForProduct(product, -1, false, false));
    speakerAt(array, 0).equalizer()->setMuted(true);
    speakerAt(array, 0).equalizer()->setDelay(2.5f);
    // The pointer is taken before the lock changes. Seeing the new values through it shows that
    // the copy went into the existing equalizer, which also stays under its former parent.
    Equalizer* third = speakerAt(array, 2).equalizer();
    node::BaseNode* owner = third->node::BaseNode::parent();

    NoticeRecorder recorder(&array);
    array.setLockProc(false);
    EXPECT_TRUE(third->isMuted());
    EXPECT_FLOAT_EQ(third->delay(), 2.5f);
    // The LOCKB module has no earlier module of its product to copy from, so it stays unmuted.
    EXPECT_FALSE(speakerAt(array, 1).equalizer()->isMuted());
    EXPECT_EQ(third->node::BaseNode::parent(), owner);
    std::vector<Notice> own = noticesFrom(recorder, &array);
    ASSERT_FALSE(own.empty());
    // Copying equalizer values counts as an undoable edit, unlike the operating mode lock, whose
    // last notice is a plain change.
    EXPECT_EQ(own.back().flags, Notice::UndoableEdit);

    // With one module of each product nothing is copied, and the notice is quiet.
    LineArray single;
    ASSERT_TRUE(single.addItemForProduct("LOCKA", -1, false, false));
    NoticeRecorder quiet(&single);
    single.setLockProc(false);
    own = noticesFrom(quiet, &single);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].flags, Notice::PlainChange);
}

TEST_F(LineArrayCompanions, DmvModulesVoteOnThrowAndAirLossWithATieCountingAsOn)
{
    // The optimiser is not passed to the array, but its list fills when the array asks for an
    // optimisation, so it has to exist before updateAirlossEq is called.
    RecordingOptimiser optimiser;
    LineArray array;
    ASSERT_TRUE(array.addItemForProduct("DMV340L", -1, false, false));
    ASSERT_TRUE(array.addItemForProduct("DMV340L", -1, false, false));
    speakerAt(array, 0).setThrowEnabled(true);
    speakerAt(array, 1).setThrowEnabled(false);

    optimiser.calls.clear();
    array.updateAirlossEq();
    // Two modules lead to one call, which starts at module 0; the request is made for the run and
    // not per module.
    ASSERT_EQ(optimiser.calls.size(), 1u);
    EXPECT_EQ(optimiser.calls[0].first, 0);
    // One module is on and one off. For this tie the optimiser receives MajorityOff, while
    // airlossVotes reports throw as on.
    EXPECT_EQ(optimiser.calls[0].throwValue, KestorAirLossOptimiser::MajorityOff);
    bool throwOn = false, airlossOn = false;
    ASSERT_TRUE(array.airlossVotes(throwOn, airlossOn));
    EXPECT_TRUE(throwOn);

    speakerAt(array, 1).setThrowEnabled(true);
    optimiser.calls.clear();
    array.updateAirlossEq();
    ASSERT_EQ(optimiser.calls.size(), 1u);
    EXPECT_EQ(optimiser.calls[0].throwValue, KestorAirLossOptimiser::MajorityOn);

    // Arrays without DMV L modules have nothing to vote on.
    LineArray plain;
    ASSERT_TRUE(plain.addItemForProduct("FULL", -1, false, false));
    // Reset so that the last check can show that a false result leaves the output as the caller
    // set it.
    throwOn = false;
    optimiser.calls.clear();
    plain.updateAirlossEq();
    EXPECT_TRUE(optimiser.calls.empty());
    EXPECT_FALSE(plain.airlossVotes(throwOn, airlossOn));
    EXPECT_FALSE(throwOn);
}

TEST_F(LineArrayCompanions, AnExcludedSurfaceIsAddedOnceWithOneSetOfNotices)
{
    Model model;
    QuadSurface* floor = addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f);
    QuadSurface* balcony = addFloor(model, 20000.0f, 30000.0f, -5000.0f, 5000.0f, 3000.0f);
    LineArray* array = addArray(model, {"FULL"});
    NoticeRecorder arrayNotices(array);
    NoticeRecorder floorNotices(floor);

    array->addExcludedSurface(floor);
    // The second call finds the surface in the list: the list stays at one entry, and there is no
    // second undoable notice.
    array->addExcludedSurface(floor);
    EXPECT_EQ(array->excludedSurfaces(), std::vector<Surface*>{floor});
    EXPECT_TRUE(array->isExcludedSurface(floor));
    std::vector<Notice> own = noticesFrom(arrayNotices, array);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.back().flags, Notice::UndoableEdit);
    EXPECT_EQ(std::count_if(own.begin(), own.end(), [](const Notice& n) { return n.flags == Notice::UndoableEdit; }),
              1);
    std::vector<Notice> display = noticesFrom(floorNotices, floor);
    // The surface itself announces a mere display change, since its own data is not edited.
    ASSERT_EQ(display.size(), 1u);
    EXPECT_EQ(display[0].flags, Notice::DisplayOnly);

    // The new set keeps what stays, drops the rest and appends the others in order.
    floorNotices.notices.clear();
    // The repeated balcony is stored once. The floor leaves the list and announces that with one
    // notice.
    array->setExcludedSurfaces({balcony, balcony});
    EXPECT_EQ(array->excludedSurfaces(), std::vector<Surface*>{balcony});
    EXPECT_EQ(noticesFrom(floorNotices, floor).size(), 1u);
    array->setExcludedSurfaces({floor, balcony});
    // The balcony was there already and keeps its place, so the floor follows it although the
    // caller named the floor first.
    EXPECT_EQ(array->excludedSurfaces(), (std::vector<Surface*>{balcony, floor}));

    arrayNotices.notices.clear();
    array->removeExcludedSurface(balcony);
    array->removeExcludedSurface(balcony);
    EXPECT_EQ(array->excludedSurfaces(), std::vector<Surface*>{floor});
    own = noticesFrom(arrayNotices, array);
    EXPECT_EQ(std::count_if(own.begin(), own.end(), [](const Notice& n) { return n.flags == Notice::UndoableEdit; }),
              1);

    // An empty set over an empty list does nothing.
    array->setExcludedSurfaces({});
    arrayNotices.notices.clear();
    array->setExcludedSurfaces({});
    EXPECT_TRUE(arrayNotices.notices.empty());
}

TEST_F(LineArrayCompanions, ACopiedDocumentExcludesItsOwnSurfacesAndNoForeignOne)
{
    Model model;
    QuadSurface* floor = addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f);
    LineArray* array = addArray(model, {"FULL"});
    array->addExcludedSurface(floor);
    Model other;
    QuadSurface* foreign = addFloor(other, 0.0f, 1000.0f, 0.0f, 1000.0f);
    // This surface belongs to another document, so neither the copy nor a later resolving of
    // references may keep it.
    array->addExcludedSurface(foreign);

    Model copy(model);
    auto* copied = dynamic_cast<LineArray*>(copy.arrays().at(0));
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->excludedSurfaces().size(), 1u);
    // The entry has to point into the copy's own venue. A pointer to the original floor would tie
    // the copy to the lifetime of another document.
    EXPECT_EQ(copied->excludedSurfaces()[0], copy.venue()->surfaces().at(0));
    EXPECT_NE(copied->excludedSurfaces()[0], floor);

    // A surface that was never stored has id 0, which names no node here either.
    ASSERT_EQ(foreign->getId(true), 0);
    // Resolving looks the surfaces up again by id within this document: the floor is found and
    // stays, the foreign one drops out.
    model.resolveReferencesRecursive();
    EXPECT_EQ(array->excludedSurfaces(), std::vector<Surface*>{floor});
}

TEST_F(LineArrayCompanions, OnlySteerableArraysOffAQuadKeepAZoneEqualizer)
{
    struct Case
    {
        std::initializer_list<const char*> products;
        bool zones;
    };
    // One steerable product is enough for zones, but the steerable subwoofer and the ordinary
    // product get none.
    const Case cases[] = {
        {{"STEER", "STEER"}, true},
        {{"STEERSUB"}, false},
        {{"FULL"}, false},
    };
    for (const Case& c : cases) {
        LineArray array;
        for (const char* product : c.products)
            ASSERT_TRUE(array.addItemForProduct(product, -1, false, false));
        array.updateEqualizers(false);
        EXPECT_EQ(array.zoneEqualizer() != nullptr, c.zones) << *c.products.begin();
        if (array.zoneEqualizer()) {
            const std::vector<node::BaseNode*> children = array.getChildren();
            // The zone equalizer must be listed among the children, or a walk over the node tree
            // would pass it by.
            EXPECT_NE(std::find(children.begin(), children.end(), array.zoneEqualizer()), children.end());
        }
    }
}

TEST_F(LineArrayCompanions, DmvArraysGetTheModulesEqualizerForm)
{
    LineArray array;
    ASSERT_TRUE(array.addItemForProduct("DMV340L", -1, false, false));
    array.updateEqualizers(false);
    ASSERT_NE(array.equalizer(), nullptr);
    EXPECT_TRUE(array.equalizer()->isDmvContext());
    EXPECT_EQ(array.equalizer()->peqBandCount(), Equalizer::dmvPeqBands);
    EXPECT_EQ(array.equalizer()->filterBandCount(), 0);

    LineArray plain;
    ASSERT_TRUE(plain.addItemForProduct("FULL", -1, false, false));
    Equalizer* before = plain.equalizer();
    plain.updateEqualizers(true);
    // For an ordinary array the equalizer object stays the same, so a pointer taken before the
    // update still holds.
    EXPECT_EQ(plain.equalizer(), before);
}

TEST_F(LineArrayCompanions, TheTableShowsNameHeaderAndOneRowPerItem)
{
    LineArray array;
    array.setName("Left");
    ASSERT_TRUE(array.addItemForProduct("LOCKA", -1, false, false));
    ASSERT_TRUE(array.addItemForProduct("LOCKB", -1, false, false));
    speakerAt(array, 0).setOperatingMode("Mode 1", false);
    speakerAt(array, 0).applySetting(Speaker::switchType, "S2", false);
    const QString separator = listSeparator();
    const QStringList rows = array.summaryText().split(QStringLiteral("\r\n"));
    // Name, header and two items make four rows; the line end after the last one adds the empty
    // fifth.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], "Left");
    EXPECT_EQ(rows[1], QStringList({"", "Name", "Splay", "Aim", "Rear", "Front", "Op Mode", "Switch"}).join(separator));
    const QStringList first = rows[2].split(separator);
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(first[1], "LOCKA display");
    // The expected texts come from the same formatting functions as the table, so the test does
    // not depend on how they write a number.
    EXPECT_EQ(first[3], formatAngle(array.itemTilt(array.itemAt(0), true), 1));
    EXPECT_EQ(first[6], "Mode 1");
    EXPECT_EQ(first[7], "S2");
    const QStringList second = rows[3].split(separator);
    ASSERT_EQ(second.size(), 8);
    EXPECT_EQ(second[0], "2");
    EXPECT_EQ(second[1], "LOCKB display");
    EXPECT_EQ(second[2], formatAngle(0.0f, 1));
    EXPECT_EQ(second[5], array.itemAt(1)->frontText());
    EXPECT_TRUE(rows[4].isEmpty());

    LineArrayGroup group;
    group.setName("Main");
    // Declared after the group, so the column is destroyed first, while its parent still exists.
    LineArray column(&group);
    column.setName("Column");
    ASSERT_TRUE(column.addItemForProduct("FULL", -1, false, false));
    const QStringList columnRows = column.summaryText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(columnRows.size(), 3);
    // Inside a group each row starts with an extra empty cell, which leaves the first column to
    // the group's name.
    for (const QString& row : columnRows)
        EXPECT_TRUE(row.startsWith(separator)) << row.toStdString();
    EXPECT_EQ(columnRows[0], separator + "Column");
    EXPECT_TRUE(group.summaryText().startsWith(QStringLiteral("Main\r\n")));
}

TEST_F(LineArrayCompanions, AnArrayFillsOnlyAnEmptyColumnGrid)
{
    LineArray array, other;
    ColumnGrid grid;
    EXPECT_TRUE(array.columnGrid(grid));
    ASSERT_EQ(grid.size(), 1u);
    ASSERT_EQ(grid[0].size(), 1u);
    EXPECT_EQ(grid[0][0], &array);
    // A grid that already has a column is refused and left as it was, so the first array asked is
    // the one that fills it.
    EXPECT_FALSE(other.columnGrid(grid));
    EXPECT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0][0], &array);
}

} // namespace
} // namespace zok::testing
