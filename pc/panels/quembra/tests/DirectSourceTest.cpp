// The link outputs' source button and its pop-up grid, driven with the mouse: which
// cells the amplifier offers, what a release chooses and how the button is drawn.
#include "panels/quembra/DirectSource.h"
#include "panels/quembra/tests/QuembraPanelsFixture.h"
#include "testing/ShotFolder.h"

#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::quembra_panels_test::QuembraPanels;

// Analog starts at 0, digital at 4 and network at 8, so 7 gives 7 - 4 + 1 = D4. Values past 15
// fall back to the letter A with the whole value plus one: 16 gives A17.
TEST(QuembraSourceLabel, NamesEachGroupFromOne)
{
    const std::pair<unsigned, const char*> cases[] = {{0, "A1"},  {3, "A4"},  {4, "D1"},  {7, "D4"},
                                                      {8, "N1"},  {15, "N8"}, {16, "A17"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(sourceLabel(value), QLatin1String(text)) << value;
}

class QuembraDirectSource : public QuembraPanels
{
protected:
    void SetUp() override
    {
        build();
        // The index 1 stands for the second link, aes_link_out_D2. The grid hands the same index
        // back as the first argument of its clicked signal.
        button = std::make_unique<DirectBtn>(&link(1), 1, QSize(36, 28));
        button->setDataMap(&map());
        button->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button.get()));
    }
    void TearDown() override
    {
        // The button was given a pointer to a parameter of the fixture's map, so it is destroyed
        // before the base teardown.
        button.reset();
        QuembraPanels::TearDown();
    }
    QuembraParameter& link(int index) { return member(QStringLiteral("ampli/routing_mtx/aes_link_out_D%1").arg(index + 1)); }
    // Sets the two conditions that decide the grid's cells. Call it before press(), as the tests
    // read the counts from a newly opened grid.
    void offer(bool digital, bool network)
    {
        member(QStringLiteral("ampli/din_en/enable")).setValue(digital ? 1 : 0);
        // Read only: as the amplifier reports it, "present" and a MAC address.
        QByteArray dante(7, '\0');
        // Byte 0 is the "present" flag; the six bytes of the address stay zero.
        dante[0] = char(network ? 1 : 0);
        map().findPayload(QStringLiteral("system/dante_mod"))->receive(dante);
        // Confirms that the flag landed in its member, so a wrong count later points to the grid
        // and not to this setup.
        ASSERT_EQ(member(QStringLiteral("system/dante_mod/present")).value().toUInt(), network ? 1u : 0u);
    }
    // Presses the button and releases there, as the press that opens the grid ends.
    DirectPop* press()
    {
        // Returns null if no grid opened, which callers must check. They keep the result in a
        // QPointer because the grid deletes itself after a choice.
        const QPoint at = button->rect().center();
        QTest::mousePress(button.get(), Qt::LeftButton, {}, at);
        DirectPop* grid = button->openPopup();
        // The release goes to the grid at the same screen point as the press. The grid hangs from
        // the button's lower edge, so in its coordinates the point has a negative y and hits no
        // cell.
        if (grid)
            QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->mapFromGlobal(button->mapToGlobal(at)));
        return grid;
    }
    // Gives the middle of a cell in grid coordinates: with cells of 40 pixels, column 3 in row 0
    // is (140, 20).
    static QPoint cellCentre(const DirectPop* grid, int column, int row)
    {
        return QPoint(column * grid->cellSize() + grid->cellSize() / 2, row * grid->cellSize() + grid->cellSize() / 2);
    }

    std::unique_ptr<DirectBtn> button;
};

TEST_F(QuembraDirectSource, TheGridOffersWhatTheAmplifierHas)
{
    offer(true, true);
    QPointer<DirectPop> grid = press();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isVisible()) << "the release that ends the press leaves it open";
    // The cell follows the font, 2.4 line heights cut to whole pixels: a height of 15 gives 36.
    const int cell = int(QFontMetrics(button->font()).height() * 2.4);
    EXPECT_EQ(grid->cellSize(), cell);
    // With the digital input on, analog offers two cells instead of four. The first row then holds
    // 2 + 4 = 6 cells and the second 8 network cells, and the wider row sets the grid's width.
    EXPECT_EQ(grid->analogCount(), 2);
    EXPECT_EQ(grid->digitalCount(), 4);
    EXPECT_EQ(grid->networkCount(), 8);
    EXPECT_EQ(grid->size(), QSize(8 * cell + 1, 2 * cell + 1));
    EXPECT_EQ(grid->pos(), button->mapToGlobal(button->rect().bottomLeft()));
    QTest::mouseMove(grid, cellCentre(grid, 3, 0));
    saveShot(grid, QStringLiteral("quembra-source-grid"));
    grid->close();

    offer(false, false);
    grid = press();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->analogCount(), 4);
    EXPECT_EQ(grid->digitalCount(), 0);
    EXPECT_EQ(grid->networkCount(), 0);
    // Without network sources the second row goes, and the four analog cells set the width.
    EXPECT_EQ(grid->size(), QSize(4 * cell + 1, cell + 1));
    grid->close();
}

TEST_F(QuembraDirectSource, AReleaseOnACellChoosesItAndClosesTheGrid)
{
    offer(true, true);
    // `column` and `row` say where the mouse goes; `letter` and `number` are the signal's
    // arguments, with the number counted from 0 inside its group; `value` is what the parameter
    // gets.
    struct Case
    {
        int column;
        int row;
        char letter;
        int number;
        unsigned value;
        const char* text;
    };
    // Column 3 of the first row lies one past the first digital cell, after two analog ones:
    // number 1, value 4 + 1 = 5, label D2. Column 7 of the second row is network number 7, value 8
    // + 7 = 15, label N8.
    for (const Case c : {Case{3, 0, 'D', 1, 5, "D2"}, Case{1, 0, 'A', 1, 1, "A2"}, Case{7, 1, 'N', 7, 15, "N8"},
                         Case{0, 1, 'N', 0, 8, "N1"}}) {
        SCOPED_TRACE(c.text);
        QPointer<DirectPop> grid = press();
        ASSERT_TRUE(grid);
        // The spy is attached after press(), so its count covers just the release on the cell.
        QSignalSpy chosen(grid.data(), &DirectPop::clicked);
        QTest::mouseMove(grid, cellCentre(grid, c.column, c.row));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, cellCentre(grid, c.column, c.row));
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
        EXPECT_EQ(chosen.at(0).at(1).value<char>(), c.letter);
        EXPECT_EQ(chosen.at(0).at(2).toInt(), c.number);
        EXPECT_EQ(link(1).value().toUInt(), c.value);
        EXPECT_EQ(button->sourceText(), QLatin1String(c.text));
        // No event loop runs here, so the posted deletion has to be delivered by hand before the
        // QPointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(grid) << "closed and deleted";
    }
}

TEST_F(QuembraDirectSource, AReleaseRightOfTheFirstRowChoosesNothing)
{
    offer(true, true);
    // A value other than 0 makes an unwanted write of the first source visible.
    link(1).setValue(2);
    QPointer<DirectPop> grid = press();
    ASSERT_TRUE(grid);
    QSignalSpy chosen(grid.data(), &DirectPop::clicked);
    // The first row ends at column 5, but the second makes the grid eight cells wide. Column 6 is
    // therefore inside the widget and on no cell.
    QTest::mouseRelease(grid, Qt::LeftButton, {}, cellCentre(grid, 6, 0));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(link(1).value().toUInt(), 2u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The grid closes even though nothing was chosen.
    EXPECT_FALSE(grid);
}

TEST_F(QuembraDirectSource, TheButtonFollowsItsParameterAndIsFilledOnlyWhenEnabled)
{
    link(1).setValue(6);
    EXPECT_EQ(button->sourceText(), QStringLiteral("D3"));
    saveShot(button.get(), QStringLiteral("quembra-source-button"));
    const QPoint inside(button->width() / 2, 2);
    QImage shot = button->grab().toImage();
    EXPECT_EQ(shot.pixelColor(inside), QColor(220, 235, 243));
    button->setEnabled(false);
    shot = button->grab().toImage();
    EXPECT_NE(shot.pixelColor(inside), QColor(220, 235, 243));

    // Without a parameter the choice stays on the button.
    DirectBtn lone(nullptr, 0, QSize(36, 28));
    // With no parameter the value starts at 0, hence A1.
    EXPECT_EQ(lone.sourceText(), QStringLiteral("A1"));
    // Network number 2 is value 8 + 2 = 10, shown as N3.
    lone.onDirectClicked(0, 'N', 2);
    EXPECT_EQ(lone.sourceText(), QStringLiteral("N3"));
    // An unknown letter neither keeps the last choice nor uses the number: the source goes back to
    // value 0.
    lone.onDirectClicked(0, 'x', 2);
    EXPECT_EQ(lone.sourceText(), QStringLiteral("A1"));
}

} // namespace
