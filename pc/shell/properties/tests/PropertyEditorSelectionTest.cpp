/*
 * Drives the selection and checks what the property editor makes of it: its rows, its view model
 * and the curve view. The fixture prepends an adaptor that gives drawings and arrays the small
 * view models of SchemeViewModels.h; spot measures are refused by it and fall to the adaptors
 * behind. Tests add nodes to a document first, select them through show() and then read the tree,
 * since the rows are rebuilt only when the event loop runs.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"
#include "shell/properties/tests/SchemeViewModels.h"

#include "model/SpotMeasure.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// What the editor shows of the selection; drawings and arrays through stand-ins of
// their view models, spot measures through their own.
class EditorSelection : public PropertyEditorFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: addAdaptor() reaches the factory through editor, which is null until
        // the base has created it.
        PropertyEditorFixture::SetUp();
        addAdaptor(
            [](node::BaseNode* node) {
                return dynamic_cast<Drawing*>(node) != nullptr || dynamic_cast<LineArray*>(node) != nullptr;
            },
            [](node::BaseNode* node) -> AbstractViewModelObject* {
                if (auto* drawing = dynamic_cast<Drawing*>(node))
                    return new NamedDrawings({drawing});
                // An array gets null here, so even a single selected array takes its view model
                // from the callback for several nodes, as CountedArrays.
                return nullptr;
            },
            [](const std::vector<node::BaseNode*>& nodes) -> AbstractViewModelObject* {
                std::vector<LineArray*> arrays;
                for (node::BaseNode* node : nodes)
                    if (auto* array = dynamic_cast<LineArray*>(node))
                        arrays.push_back(array);
                // Drawings alone leave the list empty, and the null result leaves them to the
                // single-node callback, which sees one drawing.
                return arrays.empty() ? nullptr : new CountedArrays(arrays);
            });
    }

    Drawing* addDrawing(const char* name)
    {
        auto* drawing = new Drawing();
        drawing->setName(QLatin1String(name));
        model.venue()->drawings().addDrawing(drawing);
        return drawing;
    }

    LineArray* addArray()
    {
        auto* array = new LineArray();
        model.addArray(array);
        return array;
    }

    SpotMeasure* addSpotMeasure(Venue* venue, const char* name)
    {
        auto* spot = new SpotMeasure(venue, QLatin1String(name));
        venue->addSpotMeasure(spot);
        return spot;
    }

    bool showsNothing() const
    {
        return tree()->topLevelItemCount() == 0 && tree()->isHeaderHidden() && !curveView()->isVisibleTo(dock.get());
    }
};

TEST_F(EditorSelection, NothingOrMixedKindsShowNoRows)
{
    EXPECT_TRUE(showsNothing());
    show({addArray()});
    EXPECT_EQ(value("Arrays"), "1");
    EXPECT_TRUE(curveView()->isVisibleTo(dock.get()));
    EXPECT_EQ(curveView()->height(), 80);
    show({});
    EXPECT_TRUE(showsNothing());
    show({addDrawing("Plan"), model.arrays().front()});
    EXPECT_TRUE(showsNothing());
    EXPECT_EQ(viewModel(), nullptr);
}

TEST_F(EditorSelection, OfSeveralDrawingsTheFirstIsShownAndEdited)
{
    Drawing* plan = addDrawing("Plan");
    Drawing* section = addDrawing("Section");
    show({plan, section});
    // The order given to show() need not be the order the selection keeps, so the leading drawing
    // is asked for.
    auto* first = static_cast<Drawing*>(SelectionManager::instance()->selection().front());
    Drawing* second = first == plan ? section : plan;
    const QString secondName = second->name();
    EXPECT_EQ(value("Name"), first->name());
    // NamedDrawings writes a new name to every drawing it holds, so holding just one is what
    // spares the second.
    ASSERT_EQ(qobject_cast<NamedDrawings*>(viewModel())->drawings.size(), 1u);

    auto* line = clickValue<QLineEdit>("Name");
    ASSERT_NE(line, nullptr);
    typeInto(line, "Stage");
    EXPECT_EQ(first->name(), "Stage");
    EXPECT_EQ(second->name(), secondName);
}

TEST_F(EditorSelection, SeveralArraysShareOneViewModel)
{
    show({addArray(), addArray(), addArray()});
    EXPECT_EQ(dock->findChildren<AbstractViewModelObject*>().size(), 1);
    EXPECT_EQ(value("Arrays"), "3");
    EXPECT_FALSE(curveView()->isVisibleTo(dock.get())) << "the curve shows one node's equalizer only";
}

TEST_F(EditorSelection, ShownNodesThatGoEmptyTheRowsAtOnce)
{
    SpotMeasure* mic = addSpotMeasure(model.venue(), "Mic 1");
    SpotMeasure* other = addSpotMeasure(model.venue(), "Mic 2");
    show({mic});
    EXPECT_EQ(value("Name"), "Mic 1");
    model.venue()->removeSpotMeasure(other);
    settle();
    EXPECT_EQ(value("Name"), "Mic 1") << "another node's removal changes nothing";

    model.venue()->removeSpotMeasure(mic);
    // Asked before any event runs: the view model has to go during the removal itself, not in the
    // later rebuild.
    EXPECT_EQ(viewModel(), nullptr) << "the view model goes with the node";
    QApplication::processEvents();
    settle();
    EXPECT_TRUE(showsNothing());
}

// Run under AddressSanitizer too: nothing may reach the points the document took
// with it.
TEST_F(EditorSelection, AnEditRightAfterTheDocumentWentReachesNothing)
{
    // A document of the test's own, as the fixture's model lives until the fixture ends.
    auto document = std::make_unique<Model>();
    editor->setModel(document.get());
    SpotMeasure* mic = addSpotMeasure(document->venue(), "Mic 1");
    show({mic});
    auto* line = clickValue<QLineEdit>("Name");
    ASSERT_NE(line, nullptr);

    document.reset();
    // The field opened before the document went still takes the keys, as the test processes no
    // events in between.
    QTest::keyClicks(line, "X");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(viewModel(), nullptr);
    settle();
    EXPECT_TRUE(showsNothing());
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
}

} // namespace
} // namespace zok::testing
