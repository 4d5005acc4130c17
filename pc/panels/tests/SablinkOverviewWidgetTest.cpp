/*
 * Builds configurations by hand, feeds them to a shown SablinkOverviewWidget and checks the page
 * it makes of them. The fixture owns a fixed list of channel names and the widget that reads it. A
 * test adds assignments and reads the result back through the group boxes: a box's grid holds the
 * input in column 0, the leg in 2 and the output in 4, with arrows in 1 and 3, and its rows count
 * from 1. Checks on positions or painted pixels come after settle(), while texts can be read
 * straight after addAssignments().
 */
#include "panels/SablinkOverviewWidget.h"

#include "panels/ArrowWidget.h"
#include "panels/SablinkChannelNames.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::processor_ui;

// Two inputs and four outputs, so that input C and output 9 fall outside the lists. Outputs are
// addressed from 0: output 2 is "3 Mid" and output 3 is "4 High".
class ChannelNames : public SablinkChannelNames
{
public:
    QStringList inputNames() const override { return {"A Main", "B Fill"}; }
    QStringList outputNames() const override { return {"1-2 Low", "2-1 Low", "3 Mid", "4 High"}; }
};

// Makes one leg per entry of outputs, where -1 stands for a leg without an output.
CSablink sablink(const QString& name, const QString& input, const std::vector<int>& outputs)
{
    CSablink configuration;
    configuration.name = name;
    configuration.inputLetter = input;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        SablinkLegSetup leg;
        // The number is the leg's place in the list, unassigned legs included: with {-1, 2} the
        // assigned leg is "Leg 2".
        leg.legName = QStringLiteral("Leg %1").arg(i + 1);
        leg.outputChannel = outputs[i];
        configuration.legSetups.push_back(leg);
    }
    return configuration;
}

class SablinkOverviewWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixed size and the shown widget give the arrows real geometry, which the pixel
        // checks depend on.
        overview.resize(640, 420);
        overview.show();
    }

    // Lays the page out, as showing it does.
    static void settle() { QCoreApplication::processEvents(); }

    QString heading() const { return overview.findChild<QLabel*>("lblHeading")->text(); }
    QList<QGroupBox*> boxes() const { return overview.findChildren<QGroupBox*>(); }

    // Null when the box has no grid layout, when the cell is empty or when its item is not a
    // widget, so a test can also check that a cell is free.
    static QWidget* at(QGroupBox* box, int row, int column)
    {
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
        return item ? item->widget() : nullptr;
    }
    // "(none)" stands for a cell without a label and keeps it apart from a label whose text is
    // empty.
    static QString text(QGroupBox* box, int row, int column)
    {
        auto* label = qobject_cast<QLabel*>(at(box, row, column));
        return label ? label->text() : QStringLiteral("(none)");
    }
    static ArrowWidget* arrow(QGroupBox* box, int row, int column)
    {
        return dynamic_cast<ArrowWidget*>(at(box, row, column));
    }

    // Whether the arrow's frame has ink at the point.
    static bool inked(const QImage& frame, const ArrowWidget* widget, int x, int y)
    {
        // The match is exact, so a blended edge pixel does not count as ink. The coordinates are
        // pixels of the image.
        return frame.pixelColor(x, y) == widget->palette().color(QPalette::WindowText);
    }

    // Declared before the widget that is given its address: members are destroyed in reverse
    // order, so the names outlive the widget.
    ChannelNames names;
    SablinkOverviewWidget overview{&names};
};

TEST_F(SablinkOverviewWidgetTest, OneAssignedLegIsOneRowFromInputToOutput)
{
    EXPECT_EQ(heading(), "<b>Add a sablink and assign one or more legs to output channels.</b>");
    overview.addAssignments(sablink(QStringLiteral("Cabinet"), QStringLiteral("B"), {-1, 2}));
    settle();
    EXPECT_EQ(heading(), "<b>Sablink Assignments</b>");
    ASSERT_EQ(boxes().size(), 1);
    QGroupBox* box = boxes().first();
    EXPECT_EQ(box->title(), "Cabinet");
    EXPECT_EQ(box->styleSheet(), "QGroupBox{font-weight: bold;}");
    EXPECT_EQ(text(box, 1, 0), "B Fill");
    EXPECT_EQ(text(box, 1, 2), "Leg 2");
    EXPECT_EQ(text(box, 1, 4), "3 Mid");
    EXPECT_EQ(at(box, 2, 2), nullptr) << "the unassigned leg has no row";
    EXPECT_GE(at(box, 1, 2)->height(), 25);

    ArrowWidget* toLeg = arrow(box, 1, 1);
    ArrowWidget* toOutput = arrow(box, 1, 3);
    ASSERT_TRUE(toLeg && toOutput);
    EXPECT_FALSE(toLeg->hasLineUp() || toLeg->hasLineDown() || toOutput->hasLineUp() || toOutput->hasLineDown());
    const QImage frame = toLeg->grab().toImage();
    // w is the last pixel column and m the middle row. For a width of 100, w is 99, the bracket
    // column is 75, and on the middle row the ink begins at x = 5 and ends at x = 94.
    const int w = toLeg->width() - 1;
    const int m = toLeg->height() / 2;
    const int column = ArrowWidget::bracketColumn(toLeg->width());
    EXPECT_EQ(column, w - 24);
    EXPECT_TRUE(inked(frame, toLeg, 5, m)) << "the shaft starts at x = 5";
    EXPECT_FALSE(inked(frame, toLeg, 4, m));
    EXPECT_TRUE(inked(frame, toLeg, w - 9, m - 4)) << "the head";
    EXPECT_TRUE(inked(frame, toLeg, w - 5, m));
    EXPECT_FALSE(inked(frame, toLeg, w - 4, m));
    EXPECT_FALSE(inked(frame, toLeg, w - 12, m - 2)) << "an outline, not filled";
    EXPECT_FALSE(inked(frame, toLeg, column, m - 3)) << "no vertical line";
    EXPECT_FALSE(inked(frame, toLeg, column, m + 3));
    saveShot(&overview, QStringLiteral("sablink-overview-one-leg"));
}

TEST_F(SablinkOverviewWidgetTest, TheLegsOfASablinkHangOnOneBracket)
{
    overview.addAssignments(sablink(QStringLiteral("Three way"), QStringLiteral("A"), {0, 2, 3}));
    overview.addAssignments(sablink(QStringLiteral("Second"), QStringLiteral("B"), {1}));
    settle();
    ASSERT_EQ(boxes().size(), 2);
    QGroupBox* box = boxes().first();
    EXPECT_EQ(box->title(), "Three way");
    EXPECT_EQ(text(box, 1, 0), "A Main");
    EXPECT_EQ(at(box, 2, 0), nullptr) << "the input shows in the first row only";
    EXPECT_EQ(text(box, 3, 4), "4 High");
    EXPECT_LT(box->y(), boxes().last()->y()) << "boxes follow in the order added";

    struct Expected
    {
        bool up;
        bool down;
    };
    // Top, middle and bottom row: the bracket starts at the first leg, passes the second and ends
    // at the third.
    const Expected lines[] = {{false, true}, {true, true}, {true, false}};
    for (int k = 0; k < 3; ++k) {
        ArrowWidget* widget = arrow(box, k + 1, 1);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->hasLineUp(), lines[k].up) << k;
        EXPECT_EQ(widget->hasLineDown(), lines[k].down) << k;
        const QImage frame = widget->grab().toImage();
        const int h = widget->height();
        const int m = h / 2;
        const int column = ArrowWidget::bracketColumn(widget->width());
        // Ink in the outermost pixel rows shows that the line runs to the widget's edge, where the
        // next row's line takes over.
        EXPECT_EQ(inked(frame, widget, column, 0), lines[k].up) << k;
        EXPECT_EQ(inked(frame, widget, column, h - 1), lines[k].down) << k;
        // A shaft on the bracket starts at its line.
        EXPECT_EQ(inked(frame, widget, 5, m), !lines[k].up) << k;
        // To the right of the bracket all three rows have a shaft; to its left only the first row
        // has one, coming from the input.
        EXPECT_TRUE(inked(frame, widget, column + 1, m)) << k;
        EXPECT_FALSE(arrow(box, k + 1, 3)->hasLineUp() || arrow(box, k + 1, 3)->hasLineDown());
    }
    // The rows touch, so the lines meet.
    EXPECT_EQ(arrow(box, 1, 1)->geometry().bottom() + 1, arrow(box, 2, 1)->geometry().top());
    saveShot(&overview, QStringLiteral("sablink-overview-three-legs"));
}

TEST_F(SablinkOverviewWidgetTest, NamesMissingFromTheListsShowEmpty)
{
    // "?" matches no input and 9 lies past the four output names. Both legs still get a row, as
    // neither output is -1.
    CSablink marked = sablink(QStringLiteral("<b>Marked</b>"), QStringLiteral("?"), {0, 9});
    marked.legSetups[0].legName = QStringLiteral("<i>LF</i>");
    overview.addAssignments(marked);
    overview.addAssignments(sablink(QStringLiteral("Beyond"), QStringLiteral("C"), {3}));
    overview.addAssignments(sablink(QStringLiteral("Empty input"), QString(), {3}));
    const QList<QGroupBox*> shown = boxes();
    ASSERT_EQ(shown.size(), 3);
    // Empty text and not "(none)": the label is in its cell with nothing to show.
    EXPECT_EQ(text(shown[0], 1, 0), "");
    EXPECT_EQ(text(shown[0], 1, 2), "<i>LF</i>");
    EXPECT_EQ(qobject_cast<QLabel*>(at(shown[0], 1, 2))->textFormat(), Qt::PlainText) << "a file's text, never markup";
    EXPECT_EQ(text(shown[0], 2, 2), "Leg 2");
    EXPECT_EQ(text(shown[0], 2, 4), "") << "an output beyond the list";
    EXPECT_EQ(text(shown[1], 1, 0), "") << "input C beyond the list";
    EXPECT_EQ(text(shown[2], 1, 0), "");
}

TEST_F(SablinkOverviewWidgetTest, WithoutAssignedLegsOnlyTheHintShows)
{
    // Gives clearAssignments() a box to remove.
    overview.addAssignments(sablink(QStringLiteral("Cabinet"), QStringLiteral("A"), {0}));
    ASSERT_EQ(boxes().size(), 1);
    overview.clearAssignments();
    overview.addAssignments(sablink(QStringLiteral("Cabinet"), QStringLiteral("A"), {-1, -1}));
    overview.addAssignments(sablink(QStringLiteral("No legs"), QStringLiteral("A"), {}));
    // Read without settle(), so the old box must have left the widget's children when
    // clearAssignments() returns; one waiting for a deferred deletion would still be found.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(heading(), "<b>Add a sablink and assign one or more legs to output channels.</b>");
    saveShot(&overview, QStringLiteral("sablink-overview-empty"));
}

} // namespace
