/*
 * Checks that the design view holds one item for each cabinet of the document after arrays are
 * copied over, filled, undone and redone. Both tests change the model, let the event loop run and
 * then compare two collections of node pointers, one gathered from the model and one from the
 * view's items. The pointers from the view are compared and not followed, so an item left over
 * from a replaced cabinet shows up as a mismatch.
 */
#include "DesignViewFixture.h"

#include "designview/DesignViewLineArrayItem.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "testing/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace zok::testing {
namespace {

class DesignViewCopiedCabinets : public DesignViewTest
{
protected:
    // Every cabinet of the document, the columns' included.
    std::set<const node::BaseNode*> documentCabinets() const
    {
        std::set<const node::BaseNode*> cabinets;
        std::vector<LineArrayItem*> found;
        findDescendants(*model, found);
        cabinets.insert(found.begin(), found.end());
        return cabinets;
    }

    // The cabinets the view shows, only compared: a stale one would be gone.
    std::multiset<const node::BaseNode*> shownCabinets() const
    {
        // A multiset keeps repeats, so two view items for the same cabinet count as two.
        std::multiset<const node::BaseNode*> shown;
        for (DesignViewItem* item : view->items())
            if (auto* cabinet = dynamic_cast<DesignViewLineArrayItem*>(item))
                shown.insert(cabinet->item());
        return shown;
    }

    void expectViewShowsTheDocument(const char* what)
    {
        // The view catches up with the model in the event loop, so the comparison has to wait for
        // it and for a drawn frame.
        runEventLoopFor(50);
        EXPECT_FALSE(window->frame().isNull()) << what;
        const std::set<const node::BaseNode*> cabinets = documentCabinets();
        const std::multiset<const node::BaseNode*> shown = shownCabinets();
        // Equal sets rule out missing and stale cabinets but hide repeats, which the sizes reveal:
        // with cabinets a and b and items a, a and b the sets agree, yet 3 differs from 2.
        EXPECT_EQ(std::set<const node::BaseNode*>(shown.begin(), shown.end()), cabinets) << what;
        EXPECT_EQ(shown.size(), cabinets.size()) << what;
    }
};

TEST_F(DesignViewCopiedCabinets, AShownArrayCopiedFromAnotherShowsExactlyItsNewCabinets)
{
    struct Case
    {
        const char* what;
        std::initializer_list<const char*> shown;
        std::initializer_list<const char*> copied;
        bool column;
    };
    const Case cases[] = {
        {"fewer of the same product", {"A", "A", "A"}, {"A"}, false},
        {"another first product", {"A", "A"}, {"SUB"}, false},
        {"more cabinets", {"A"}, {"FRAME", "A", "A"}, false},
        {"an empty array", {"A", "A"}, {}, false},
        {"a group's column, fewer", {"SUB", "SUB"}, {"SUB"}, true},
        {"a group's column, another product", {"SUB", "SUB"}, {"FRAME", "A"}, true},
    };
    // Opened once for all cases: the arrays of earlier cases stay in the document, and each later
    // comparison covers them too.
    openVenue();
    window->showAndWait();
    for (const Case& test : cases) {
        LineArray* target = nullptr;
        if (test.column) {
            auto* group = new LineArrayGroup(model.get());
            target = new LineArray(group);
            fill(*target, test.shown);
            group->addColumn(target);
            model->addArray(group);
        } else {
            target = new LineArray(model.get());
            fill(*target, test.shown);
            model->addArray(target);
        }
        expectViewShowsTheDocument(test.what);
        // The source stands outside the document and is destroyed at the end of the pass.
        LineArray source;
        fill(source, test.copied);
        target->copyFrom(source);
        ASSERT_EQ(target->itemCount(), int(test.copied.size())) << test.what;
        expectViewShowsTheDocument(test.what);
    }
}

TEST_F(DesignViewCopiedCabinets, UndoingAddedCabinetsLeavesNoCabinetOfTheReplacedArray)
{
    auto* array = new LineArray(model.get());
    fill(*array, {"A"});
    model->addArray(array);
    openVenue();
    window->showAndWait();
    SplCalcThreadManager spl;
    spl.setModel(model.get());
    UndoRedoManager undo;
    undo.setDocument(model.get(), &spl);

    // This fill adds to the cabinet already there: 1 + 2 = 3, the count expected after the redo.
    fill(*array, {"A", "A"});
    // The edit becomes a step only after the quiet time, so an earlier undo would have nothing to
    // take back.
    runEventLoopFor(UndoRedoManager::quietTimeMs + 100);
    expectViewShowsTheDocument("added");
    undo.undo();
    expectViewShowsTheDocument("undone");
    // Counted from the model and not through array, since an undo may have put another node in its
    // place.
    ASSERT_EQ(documentCabinets().size(), 1u);
    undo.redo();
    expectViewShowsTheDocument("redone");
    EXPECT_EQ(documentCabinets().size(), 3u);

    // The undo manager was given spl, so it lets go first; both must be detached before these
    // locals are destroyed.
    undo.setDocument(nullptr, nullptr);
    spl.setModel(nullptr);
}

} // namespace
} // namespace zok::testing
