/*
 * Builds surfaces, arrays, drawings and microphones in a model, opens the context menu of one node
 * or of a selection, runs entries by their labels and checks what happened to the nodes. run takes
 * no menu, so it acts on the one opened last; a test therefore opens a new menu before an entry
 * whose state or nodes have changed. Results are read back three ways: from the nodes' own
 * getters, from the flags of the logged change notices, and from the places of the microphones
 * locked to a surface. Dialogs are answered by a ModalAnswer that must exist before the entry that
 * opens them is run.
 */
#include "shell/tests/ContextMenuFixture.h"

#include "assistant/MicGridDialog.h"
#include "gui/ApplicationActions.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/SpotMeasure.h"
#include "shell/ContextActionData.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <set>

namespace zok::testing {
namespace {

class VenueMenus : public ContextMenuFixture
{
protected:
    // The flags of the change notices that the nodes sent.
    static std::vector<int> changeFlags(const NoticeLog& log, const std::vector<node::BaseNode*>& sources)
    {
        // Keeps one element per matching notice in the order of arrival, so comparing the result
        // checks how many notices came as well as their flags. Notices of other kinds or from
        // other nodes are dropped.
        std::vector<int> flags;
        for (const auto& notice : log.notices)
            if (notice.kind == node::BaseNode::Notice::Changed
                && std::find(sources.begin(), sources.end(), notice.source) != sources.end())
                flags.push_back(notice.flags);
        return flags;
    }

    // Makes a microphone with its place and lock already set when it joins the venue's list. A
    // null lockedTo leaves it loose, so that it belongs to no surface.
    SpotMeasure* addMic(const char* name, node::BaseNode* lockedTo, const Point3D& at = {1000.0f, 0.0f, 0.0f})
    {
        Venue* venue = model->venue();
        auto* microphone = new SpotMeasure(venue, QLatin1String(name));
        microphone->setPosition(at);
        microphone->setLockNode(lockedTo);
        venue->addSpotMeasure(microphone);
        return microphone;
    }

    // Matches the lock by pointer, so two surfaces of the same name stay apart. The result follows
    // the order of the venue's list.
    std::vector<SpotMeasure*> micsOn(const node::BaseNode* surface) const
    {
        std::vector<SpotMeasure*> found;
        for (SpotMeasure* microphone : model->venue()->spotMeasures())
            if (microphone->lockNode() == surface)
                found.push_back(microphone);
        return found;
    }

    // Rounds to whole units, so that a computed -1333.33 compares as -1333. The set ignores order
    // and merges microphones that share a place, so a test that cares about the number has to
    // check the size of the list itself.
    static std::set<std::tuple<int, int, int>> positionsOf(const std::vector<SpotMeasure*>& microphones)
    {
        std::set<std::tuple<int, int, int>> at;
        for (const SpotMeasure* microphone : microphones) {
            const Point3D p = microphone->position();
            at.insert({int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z))});
        }
        return at;
    }
};

TEST_F(VenueMenus, ASelectionOfSurfacesShowsSharedSwitchesAndSetsThemAlike)
{
    // Each switch starts out mixed: only stalls is audience, only wall is hidden and only stage is
    // locked.
    QuadSurface* stalls = addSurface(*model, "Stalls");
    QuadSurface* stage = addSurface(*model, "Stage", false);
    QuadSurface* wall = addSurface(*model, "Wall", false);
    wall->setHidden(true);
    stage->setMovementLocked(true);
    const std::vector<node::BaseNode*> three{stalls, stage, wall};

    QMenu& menu = selectionMenuFor(three);
    EXPECT_EQ(entries(menu),
              (QStringList{"@view", "@inspector", "Audience", "Hide", "Lock", "-", "@device", "Remove"}));
    // A mixed switch shows as checked and carries an icon; the icon is what tells it from a switch
    // on which the nodes agree.
    for (const char* name : {"Audience", "Hide", "Lock"}) {
        QAction* mixed = entry(menu, {name});
        EXPECT_TRUE(mixed->isCheckable() && mixed->isChecked()) << name;
        EXPECT_FALSE(mixed->icon().isNull()) << name;
    }
    shootMenu(menu, "surface-selection-menu");

    NoticeLog log(*model);
    ASSERT_TRUE(run({"Audience"}));
    EXPECT_TRUE(stalls->isAudience() && stage->isAudience() && wall->isAudience());
    // Running a mixed switch turns it on for the whole selection. Stalls was audience already and
    // stays silent, so two notices come from three nodes.
    EXPECT_EQ(changeFlags(log, three), (std::vector<int>{6, 6}));
    // The nodes agree now, so the switch is still checked but has lost its icon.
    QAction* all = entry(selectionMenuFor(three), {"Audience"});
    EXPECT_TRUE(all->isChecked());
    EXPECT_TRUE(all->icon().isNull());

    // Drops the notices of the previous entry, so that the next count covers one run only.
    log.notices.clear();
    selectionMenuFor(three);
    ASSERT_TRUE(run({"Hide"}));
    EXPECT_TRUE(stalls->isHidden() && stage->isHidden() && wall->isHidden());
    // Wall was hidden from the start, which leaves two nodes to announce the change.
    EXPECT_EQ(changeFlags(log, three), (std::vector<int>{0, 0}));

    // Locks are written into every node and announced for each.
    for (bool locked : {true, false}) {
        // The first pass starts with stage alone locked and locks all three; the second finds them
        // all locked and unlocks them. Three notices come in the first pass too, although stage
        // does not change.
        log.notices.clear();
        selectionMenuFor(three);
        ASSERT_TRUE(run({"Lock"}));
        for (const QuadSurface* surface : {stalls, stage, wall})
            EXPECT_EQ(surface->isMovementLocked(), locked);
        EXPECT_EQ(changeFlags(log, three), (std::vector<int>{0, 0, 0}));
    }
    EXPECT_FALSE(entry(selectionMenuFor(three), {"Lock"})->isChecked());
}

TEST_F(VenueMenus, ASelectionOfArraysLocksOnlyOutsideGroupsAndOtherSelectionsHaveNoMenu)
{
    LineArray* left = addArray(*model, {"MOD"});
    LineArray* right = addArray(*model, {"MOD"});
    EXPECT_EQ(entries(selectionMenuFor({left, right})),
              (QStringList{"@inspector", "@view", "@device", "Lock", "Remove"}));
    ASSERT_TRUE(run({"Lock"}));
    EXPECT_TRUE(left->isMovementLocked() && right->isMovementLocked());

    // A column inside a group takes Lock and Remove away from the whole selection, even though
    // left stands on its own and offered both before.
    auto* group = new LineArrayGroup();
    LineArray* column = makeColumn(*group, "COL");
    ASSERT_TRUE(group->insertArrayAt(column, nullptr, 0, true));
    model->addArray(group);
    EXPECT_EQ(entries(selectionMenuFor({left, column})), (QStringList{"@inspector", "@view", "@device"}));

    QuadSurface* floor = addSurface(*model, "Floor");
    SpotMeasure* one = addMic("one", nullptr);
    SpotMeasure* two = addMic("two", nullptr);
    // Items of arrays, microphones, mixed kinds of nodes and an empty selection all give a menu
    // without actions.
    const std::vector<std::vector<node::BaseNode*>> without{
        {left->firstItem(), right->firstItem()}, {one, two}, {floor, left}, {floor, one}, {}};
    for (const auto& nodes : without)
        EXPECT_TRUE(selectionMenuFor(nodes).actions().isEmpty()) << nodes.size();
}

TEST_F(VenueMenus, ASelectionOfDrawingsSwitchesTheirRulersAsOneEdit)
{
    auto* plan = new Drawing();
    auto* section = new Drawing();
    model->venue()->drawings().addDrawing(plan);
    model->venue()->drawings().addDrawing(section);
    // The rulers start out different, so running the entry has to show the second and leave the
    // first as it is.
    plan->setRulerVisible(true);
    section->setRulerVisible(false);
    QMenu& menu = selectionMenuFor({plan, section});
    EXPECT_EQ(visibleEntries(menu), (QStringList{"Show Ruler", "-", "Hide", "Lock", "-", "Remove Drawing"}));
    NoticeLog log(*model);
    ASSERT_TRUE(run({"Show Ruler"}));
    EXPECT_TRUE(plan->isRulerVisible() && section->isRulerVisible());
    // Plan showed its ruler already, so the one notice comes from section.
    EXPECT_EQ(changeFlags(log, {plan, section}), std::vector<int>{6});

    // A lone drawing offers turning and flipping but no visible ruler entry. This call also opens
    // the menu on which Hide is run below.
    EXPECT_EQ(visibleEntries(menuFor(plan)),
              (QStringList{"Rotate 90° Clockwise", "Rotate 90° Counter Clockwise", "Rotate 180°", "-",
                           "Flip Horizontal", "Flip Vertical", "-", "Hide", "Lock", "-", "Remove Drawing"}));
    log.notices.clear();
    ASSERT_TRUE(run({"Hide"}));
    EXPECT_TRUE(plan->isHidden());
    EXPECT_EQ(changeFlags(log, {plan}), std::vector<int>{0});
}

TEST_F(VenueMenus, AFixedGridReplacesOnlyTheSurfacesOwnMicrophones)
{
    QuadSurface* stalls = addSurface(*model, "Stalls");
    // The ear height comes back as the z of each grid microphone below.
    stalls->setEarHeight(1200.0);
    QuadSurface* balcony = addSurface(*model, "Balcony");
    // The two microphones on stalls must go when the grid comes; the one on balcony and the loose
    // one must stay.
    addMic("old 1", stalls);
    addMic("old 2", stalls);
    SpotMeasure* elsewhere = addMic("balcony", balcony);
    SpotMeasure* loose = addMic("loose", nullptr);

    QMenu& menu = menuFor(stalls);
    EXPECT_EQ(entries(menu), (QStringList{"Clone surface", "-", "@view", "@inspector", "Add mic grid>",
                                          "Remove locked mics", "-", "Audience", "Hide", "Lock", "-", "@device",
                                          "Remove"}));
    EXPECT_EQ(visibleEntries(*submenu(menu, {"Add mic grid"})), (QStringList{"3 x 5", "5 x 7", "Custom"}));
    shootMenu(menu, "surface-menu", {"Add mic grid"});

    ASSERT_TRUE(run({"Add mic grid", "3 x 5"}));
    const std::vector<SpotMeasure*> grid = micsOn(stalls);
    // The size is checked apart from the places, because the set of places would hide two
    // microphones on one spot.
    ASSERT_EQ(grid.size(), 15u);
    // Three across the 8 m width, five along the 10 m length, edges included, at ear
    // height.
    std::set<std::tuple<int, int, int>> expected;
    // The steps are 10000 / (5 - 1) = 2500 along x and 8000 / (3 - 1) = 4000 along y, with y
    // running evenly to both sides of zero.
    for (int x : {0, 2500, 5000, 7500, 10000})
        for (int y : {-4000, 0, 4000})
            expected.insert({x, y, 1200});
    EXPECT_EQ(positionsOf(grid), expected);
    const std::vector<SpotMeasure*> all = model->venue()->spotMeasures();
    // Of the four microphones the two on stalls are gone and 15 have come: 4 - 2 + 15 = 17.
    EXPECT_EQ(all.size(), 17u);
    EXPECT_NE(std::find(all.begin(), all.end(), elsewhere), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), loose), all.end());

    menuFor(stalls);
    ASSERT_TRUE(run({"Remove locked mics"}));
    EXPECT_TRUE(micsOn(stalls).empty());
    // The balcony microphone and the loose one are left.
    EXPECT_EQ(model->venue()->spotMeasures().size(), 2u);
}

TEST_F(VenueMenus, TheCustomGridIsChosenInItsDialogAndCancelChangesNothing)
{
    QuadSurface* stalls = addSurface(*model, "Stalls");
    addMic("old", stalls);
    QuadSurface* other = addSurface(*model, "Other");
    SpotMeasure* kept = addMic("kept", other);

    int presetFirst = 0, presetSecond = 0;
    QString title;
    // Runs while the dialog is open inside run, so it is set up first, and the variables it fills
    // by reference must outlive that call. A failed ASSERT in here leaves the lambda only, not the
    // test.
    ModalAnswer choose([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto* length = dialog->findChild<QSpinBox*>("sbDimLength");
        auto* width = dialog->findChild<QSpinBox*>("sbDimWidth");
        // The preset is clicked before anything is typed, so that 5 and 7 can be read from the
        // boxes before they are overwritten.
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnDef5x7"), Qt::LeftButton);
        presetFirst = length->value();
        presetSecond = width->value();
        for (auto [box, text] : {std::pair{length, "2"}, std::pair{width, "4"}}) {
            box->setFocus();
            // Selects the old text so that the typed digit replaces it; otherwise the digit would
            // be added to the 5 or 7 of the preset.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QLatin1String(text));
        }
        auto* excludeEdges = dialog->findChild<QCheckBox*>("cbExcludeEdges");
        // Clicks near the left end, where the check mark sits. A check box reacts only on its mark
        // and label, so a click in the middle of a wide one could miss.
        QTest::mouseClick(excludeEdges, Qt::LeftButton, {}, QPoint(6, excludeEdges->height() / 2));
        // The picture has to be taken before Ok closes the dialog.
        saveShot(dialog, QStringLiteral("custom-mic-grid"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    menuFor(stalls);
    ASSERT_TRUE(run({"Add mic grid", "Custom"}));
    ASSERT_TRUE(choose.answered);
    EXPECT_EQ(title, "Custom Mic Grid");
    EXPECT_EQ(presetFirst, 5);
    EXPECT_EQ(presetSecond, 7);
    // Two across the width, four along the length, a step off every edge.
    std::set<std::tuple<int, int, int>> expected;
    // Without the edges, four along the length step by 10000 / (4 + 1) = 2000. Two across step by
    // 8000 / (2 + 1) = 2666.67, so the first lies at -4000 + 2666.67, rounded to -1333. The 2
    // typed into sbDimLength is thus the count across the width, and the 4 in sbDimWidth the count
    // along the length.
    for (int x : {2000, 4000, 6000, 8000})
        for (int y : {-1333, 1333})
            expected.insert({x, y, 0});
    EXPECT_EQ(positionsOf(micsOn(stalls)), expected);

    // Holds the pointers, so a grid that was replaced by another of the same size would still
    // show.
    const std::vector<SpotMeasure*> before = model->venue()->spotMeasures();
    ModalAnswer cancel([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    menuFor(stalls);
    ASSERT_TRUE(run({"Add mic grid", "Custom"}));
    ASSERT_TRUE(cancel.answered);
    EXPECT_EQ(model->venue()->spotMeasures(), before);
    EXPECT_EQ(kept->lockNode(), other);
}

TEST_F(VenueMenus, TheMicGridDialogPresetsAndReadsItsBoxes)
{
    MicGridDialog grid(loadForm(QLatin1String(MicGridDialog::formPath), nullptr));
    ASSERT_NE(grid.form(), nullptr);
    EXPECT_EQ(grid.firstCount(), 1);
    EXPECT_FALSE(grid.excludeEdges());
    // The pairs are first and second count in the order of the button names. 1 x 1 comes last,
    // when the boxes no longer hold their initial 1.
    const std::pair<const char*, std::pair<int, int>> presets[] = {
        {"btnDef3x5", {3, 5}}, {"btnDef5x7", {5, 7}}, {"btnDef1x1", {1, 1}}};
    for (const auto& [button, counts] : presets) {
        QTest::mouseClick(grid.form()->findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_EQ(std::pair(grid.firstCount(), grid.secondCount()), counts) << button;
    }
    auto* length = grid.form()->findChild<QSpinBox*>("sbDimLength");
    // The lower bound keeps a count of zero from being entered.
    EXPECT_EQ(std::pair(length->minimum(), length->maximum()), std::pair(1, 64));
    // A surface outside a venue gets no grid; a single microphone sits in the middle.
    QuadSurface loose;
    createMicGrid(&loose, 1, 1, false);
    QuadSurface* floor = addSurface(*model, "Floor");
    createMicGrid(floor, 1, 1, true);
    // With the edges left out, one microphone lies one step in: 10000 / (1 + 1) = 5000 along the
    // length, and 0 across it.
    EXPECT_EQ(positionsOf(micsOn(floor)), (std::set<std::tuple<int, int, int>>{{5000, 0, 0}}));
}

TEST_F(VenueMenus, ASurfaceIsExcludedFromSteerableArraysAndAGroupTakesItBackWhole)
{
    QuadSurface* stalls = addSurface(*model, "Stalls");
    addArray(*model, {"MOD"});
    // The submenu is missing as long as the model holds no steerable array; the MOD array does not
    // bring it up.
    EXPECT_EQ(entry(menuFor(stalls), {"Exclude Surface From"}), nullptr);

    LineArray* steer = addArray(*model, {"STEER"});
    steer->setName("Centre");
    auto* group = new LineArrayGroup();
    group->setName("Sides");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(group->addColumn(makeColumn(*group, "STEER")));
    model->addArray(group);
    const std::vector<LineArray*> columns = group->columns();
    // Only one of the two columns excludes the surface, which is enough for the group's entry to
    // show as checked.
    columns[1]->addExcludedSurface(stalls);

    QMenu& menu = menuFor(stalls);
    QMenu* exclude = submenu(menu, {"Exclude Surface From"});
    ASSERT_NE(exclude, nullptr);
    // Owned by the menu, so that it goes with it.
    EXPECT_EQ(exclude->parent(), &menu);
    EXPECT_EQ(visibleEntries(*exclude), (QStringList{"Exclude Surface Manager", "-", "Centre", "Sides"}));
    EXPECT_FALSE(entry(*exclude, {"Centre"})->isChecked());
    EXPECT_TRUE(entry(*exclude, {"Sides"})->isChecked());
    shootMenu(menu, "surface-exclude-menu", {"Exclude Surface From"});

    // A partly excluded group is cleared as a whole, unlike the mixed switches of a surface
    // selection, which turn on. The next run finds neither column excluding the surface and sets
    // both.
    ASSERT_TRUE(run({"Exclude Surface From", "Sides"}));
    EXPECT_FALSE(columns[0]->isExcludedSurface(stalls) || columns[1]->isExcludedSurface(stalls));
    menuFor(stalls);
    ASSERT_TRUE(run({"Exclude Surface From", "Sides"}));
    EXPECT_TRUE(columns[0]->isExcludedSurface(stalls) && columns[1]->isExcludedSurface(stalls));
    menuFor(stalls);
    ASSERT_TRUE(run({"Exclude Surface From", "Centre"}));
    EXPECT_TRUE(steer->isExcludedSurface(stalls));
}

TEST_F(VenueMenus, ActionsThatAreNotTheManagersOrWhoseDataNoLongerFitsDoNothing)
{
    QuadSurface* stalls = addSurface(*model, "Stalls");
    LineArray* steer = addArray(*model, {"STEER"});
    SpotMeasure* microphone = addMic("mic", stalls);
    QMenu& menu = menuFor(stalls);
    ContextActionManager& manager = lastManager();
    // Has the label and the data of a real entry but was not made by the manager, so being refused
    // shows that these two are not enough.
    QAction foreign(QStringLiteral("Audience"));
    foreign.setData(nodeData(stalls));
    EXPECT_FALSE(manager.executeAction(nullptr));
    EXPECT_FALSE(manager.executeAction(&foreign));
    // Remove and Clone surface stand in the menu, yet the manager reports them as not handled.
    EXPECT_FALSE(manager.executeAction(entry(menu, {"Remove"})));
    EXPECT_FALSE(manager.executeAction(entry(menu, {"Clone surface"})));

    QAction* audience = entry(menu, {"Audience"});
    // A node of the wrong kind, a plain number and a list in place of a single node are each
    // refused.
    for (const QVariant& data : {nodeData(steer), QVariant(5), QVariant::fromValue(std::vector<ModelNode*>{steer})}) {
        audience->setData(data);
        EXPECT_FALSE(manager.executeAction(audience));
    }
    // The surface was audience from the start, so a switch carried out by mistake would have
    // cleared it.
    EXPECT_TRUE(stalls->isAudience());
    QAction* grid = entry(menu, {"Add mic grid", "3 x 5"});
    // A list holding only the surface does not fit the grid entry, so the one microphone on stalls
    // is neither replaced nor joined by others.
    grid->setData(QVariant::fromValue(std::vector<ModelNode*>{stalls}));
    EXPECT_FALSE(manager.executeAction(grid));
    EXPECT_EQ(micsOn(stalls).size(), 1u);

    // The exclusion tells the caller it handled its entry even when the data is bad.
    QAction* exclude = entry(menu, {"Exclude Surface From", "Array"});
    ASSERT_NE(exclude, nullptr);
    // The lists are too short, in the wrong order and too long; the entry needs the surface first
    // and then the arrays' side, once.
    for (const std::vector<ModelNode*>& bad :
         {std::vector<ModelNode*>{stalls}, std::vector<ModelNode*>{steer, stalls},
          std::vector<ModelNode*>{stalls, steer, steer}}) {
        exclude->setData(QVariant::fromValue(bad));
        EXPECT_TRUE(manager.executeAction(exclude));
    }
    exclude->setData(nodeData(stalls));
    EXPECT_TRUE(manager.executeAction(exclude));
    // The return value is true in these cases, so only the array itself can show that nothing was
    // excluded.
    EXPECT_FALSE(steer->isExcludedSurface(stalls));
    EXPECT_EQ(model->venue()->spotMeasures(), std::vector<SpotMeasure*>{microphone});
}

// Watches the venue while a microphone is removed: the remove notice must come
// while the microphone still lives and after it has left the venue's list.
struct RemovalWatch : node::BaseNode::Listener
{
    // Registers with the venue, which must outlive the watch because the destructor calls it
    // again.
    RemovalWatch(Venue& venue, SpotMeasure& microphone) : venue(venue), microphone(&microphone)
    {
        venue.addListener(this);
    }
    ~RemovalWatch() override { venue.removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        if (notice.kind != node::BaseNode::Notice::Removed || notice.source != microphone)
            return;
        ++removals;
        const std::vector<SpotMeasure*> listed = venue.spotMeasures();
        // Asked during the notice, as the list could not tell afterwards which of the two came
        // first.
        outOfTheList = std::find(listed.begin(), listed.end(), microphone) == listed.end();
        // Reads from the microphone itself, which is valid only if the notice comes before it is
        // deleted.
        nameAtRemoval = microphone->name();
    }

    Venue& venue;
    SpotMeasure* microphone;
    int removals = 0;
    // Starts as false, so that a notice that never comes fails the test.
    bool outOfTheList = false;
    QString nameAtRemoval;
};

TEST_F(VenueMenus, AMicrophoneIsRemovedThroughItsVenueWithItsRemoveNotice)
{
    SpotMeasure* microphone = addMic("Mix position", nullptr);
    QMenu& menu = menuFor(microphone);
    EXPECT_EQ(entries(menu), (QStringList{"Clone Mic", "-", "Enabled", "@inspector", "@view", "@device", "-",
                                          "Remove"}));
    ASSERT_TRUE(run({"Enabled"}));
    EXPECT_FALSE(microphone->isEnabled());
    // Also opens the new menu on which Remove is run below.
    EXPECT_TRUE(entry(menuFor(microphone), {"Enabled"})->isCheckable());

    // Selects the microphone, so that its removal has a selection to clear.
    SelectionManager::instance()->select(microphone, false);
    RemovalWatch watch(*model->venue(), *microphone);
    // The microphone is gone after this, so the checks below use only what the watch noted down.
    ASSERT_TRUE(run({"Remove"}));
    EXPECT_EQ(watch.removals, 1);
    EXPECT_TRUE(watch.outOfTheList);
    EXPECT_EQ(watch.nameAtRemoval, "Mix position");
    EXPECT_TRUE(model->venue()->spotMeasures().empty());
    // The selection let go of it before it went.
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
}

} // namespace
} // namespace zok::testing
