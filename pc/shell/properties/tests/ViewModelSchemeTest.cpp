/*
 * Tests how the editor turns a view model's properties into rows, using small view models on a
 * node of the test itself. showWith registers an adaptor for that node and shows it, and shown()
 * gives the view model back so that its counters and fields can be read. An edit travels from
 * widget to property to node at once, while a change of the node comes back to the rows only with
 * a delayed refresh. The last test stands apart and checks aggregateCheckState alone.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"
#include "shell/properties/tests/SchemeViewModels.h"

#include "shell/properties/AggregateCheckState.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// The rows the editor makes of small view models of the test's own, on nodes of the
// test's document.
class ViewModelScheme : public PropertyEditorFixture
{
protected:
    // The first function picks the nodes the adaptor is for and the second makes their view model.
    // The static_cast relies on the dynamic_cast having let through only a SchemeNode. The adaptor
    // is added before the node is shown.
    template <typename ViewModel>
    void showWith()
    {
        addAdaptor([](node::BaseNode* node) { return dynamic_cast<SchemeNode*>(node) != nullptr; },
                   [](node::BaseNode* node) { return new ViewModel(static_cast<SchemeNode*>(node)); });
        show({&node});
    }

    // Null when the view model on show is of another type.
    template <typename ViewModel>
    ViewModel* shown() const
    {
        return qobject_cast<ViewModel*>(viewModel());
    }

    // As a member of the derived class it is destroyed before the fixture's model, to which it
    // holds a pointer.
    SchemeNode node{&model};
};

TEST_F(ViewModelScheme, LabelsShowBlanksAndEditsSetThePropertyOfThatName)
{
    showWith<LabelledRows>();
    EXPECT_EQ(topLevelLabels(), (QStringList{"Zone Start", "Ground Stack", "Ground Stack ", "Mode"}));
    EXPECT_EQ(value("Ground Stack"), "flown");
    // The two labels differ only in the trailing blank, and each still finds its own row.
    EXPECT_EQ(value("Ground Stack "), "stacked");
    EXPECT_TRUE(browser()->findChild<QTreeWidget*>(QString())->isHeaderHidden() == false);

    // The spies are connected before the click, which already emits the first signal.
    QSignalSpy entering(browser(), &QtCustomTreePropertyBrowser::enteringEditMode);
    QSignalSpy exiting(browser(), &QtCustomTreePropertyBrowser::exitingEditMode);
    auto* box = clickValue<QDoubleSpinBox>("Zone Start");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(entering.count(), 1);
    EXPECT_EQ(entering.front().at(0).value<QtProperty*>()->propertyName(), "Zone Start");
    EXPECT_EQ(entering.front().at(1).value<QWidget*>(), box);
    typeInto(box, "7.25");
    ASSERT_EQ(exiting.count(), 1) << "the editor closed on Return";
    EXPECT_EQ(exiting.front().at(0).value<QWidget*>(), box);
    auto* rows = shown<LabelledRows>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->zoneStart_, 7.25);
    // QObject::setProperty with an undeclared name would add a dynamic property, so a write under
    // the label instead of the property's name would show here.
    EXPECT_FALSE(rows->property("Zone Start").isValid()) << "no dynamic property of the label";

    auto* combo = clickValue<QComboBox>("Mode");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    // The mode is written with each key press: it is 2 before the list is confirmed or left.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(rows->mode_, 2) << "the third entry";
    EXPECT_EQ(AbstractViewModelObject::comboOptionIndex(rows->property("Mode")), 2);
    EXPECT_EQ(AbstractViewModelObject::comboOptionIndex(QVariant(1)), 1);
    // Text that is no option gives -1, which no entry can have.
    EXPECT_EQ(AbstractViewModelObject::comboOptionIndex(QVariant(QStringLiteral("Wide"))), -1);
}

TEST_F(ViewModelScheme, MarkersNestRowsAndRowsWithoutATypeLendTheirAttributes)
{
    showWith<NestedRows>();
    EXPECT_EQ(topLevelLabels(), (QStringList{"Parent", "Four", "Coverage", "Size", "After"}));
    EXPECT_EQ(childLabels(row("Parent")), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(childLabels(row("Coverage")), (QStringList{"Modify", "Override Z Bounds", "Last"}));
    EXPECT_EQ(childLabels(row("Override Z Bounds")), (QStringList{"Start Z", "End Z"}));
    // The property without a type gets no row of its own. Its tool tip appears on "Size" instead.
    EXPECT_EQ(row("Point"), nullptr);
    EXPECT_EQ(row("Size")->toolTip(0), "about the point");
    EXPECT_TRUE(row("After")->parent() == nullptr) << "a marker x nests nothing";
}

TEST_F(ViewModelScheme, RowStateFollowsTheDocumentAtEveryRefresh)
{
    showWith<FollowingRows>();
    EXPECT_TRUE(enabled("Value"));
    // Changes the node alone. The rows still show the old state until the refresh reads all of it
    // together.
    node.rowEnabled = false;
    node.rowVisible = false;
    node.tip = QStringLiteral("locked by the venue");
    node.value = 4.0;
    node.notifyChanged(false, true);
    EXPECT_TRUE(enabled("Value")) << "not before the refresh";
    runEventLoopFor(300);
    EXPECT_FALSE(enabled("Value"));
    EXPECT_TRUE(row("Value")->isHidden());
    EXPECT_EQ(row("Value")->toolTip(1), "locked by the venue");
    EXPECT_EQ(value("Value"), "4.00");
    EXPECT_EQ(shown<FollowingRows>()->writes, 0) << "a refresh writes nothing back";
}

TEST_F(ViewModelScheme, ABurstOfEditsGivesOneRefreshAfterTheLast)
{
    showWith<FollowingRows>();
    auto* rows = shown<FollowingRows>();
    ASSERT_NE(rows, nullptr);
    auto* box = clickValue<QDoubleSpinBox>("Value");
    ASSERT_NE(box, nullptr);
    // Reads made while showing the rows and opening the editor are left out of the count.
    const int readsBefore = rows->reads;
    QElapsedTimer sinceLast;
    // Each edit restarts the refresh's timer; the clock starts before it, so that it
    // spans the whole wait after the last.
    for (int edit = 0; edit < 5; ++edit) {
        sinceLast.start();
        QTest::keyClick(box, Qt::Key_Up);
        // The pauses of 20 ms are far below the refresh's 200 ms, so no refresh can come due
        // between two edits. After the last edit the wait is left to the loop below.
        if (edit < 4)
            QTest::qWait(20);
    }
    EXPECT_EQ(rows->writes, 5);
    EXPECT_EQ(node.value, 6.0);
    // The refresh is due 200 ms after the last edit; a coarse timer may fire 5 %
    // early.
    while (rows->reads == readsBefore && sinceLast.elapsed() < 1000)
        QTest::qWait(5);
    // 5 % early would be 190 ms, and 185 leaves a little more room.
    EXPECT_GE(sinceLast.elapsed(), 185);
    EXPECT_EQ(rows->reads, readsBefore + 1);
    // Longer than a whole refresh period, so a second refresh would have come by now.
    QTest::qWait(300);
    EXPECT_EQ(rows->reads, readsBefore + 1) << "one refresh only";
    EXPECT_EQ(rows->writes, 5);
}

TEST(AggregateCheckState, AllNoneOrSome)
{
    const auto odd = [](int n) { return n % 2 == 1; };
    // An empty list counts as checked, since no element fails the test.
    EXPECT_EQ(aggregateCheckState(std::vector<int>{}, odd), Qt::Checked);
    EXPECT_EQ(aggregateCheckState(std::vector<int>{1, 3}, odd), Qt::Checked);
    EXPECT_EQ(aggregateCheckState(std::vector<int>{2, 4}, odd), Qt::Unchecked);
    EXPECT_EQ(aggregateCheckState(std::vector<int>{2, 3}, odd), Qt::PartiallyChecked);
}

} // namespace
} // namespace zok::testing
