/*
 * Checks the item delegates by their pixels: a cell is painted into an off-screen picture and
 * compared with another picture, such as the plain Qt delegate's or the style's own drawing. The
 * helpers build a one-cell model, paint it with a fixed size, font and palette, and find the
 * columns that hold ink. Pictures are comparable only because they all go through the same size
 * and options. The double click test is the exception, as it needs a real table view on the
 * screen.
 */
#include "shell/ItemDelegates.h"
#include "shell/services/ProgressItemDelegate.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Shared by the pictures and the options' rectangles; QImage calls pictures of different sizes
// unequal, whatever they show.
constexpr QSize cellSize(240, 24);

// The cell of the model's first row painted by the delegate into a white picture.
QImage painted(QStyledItemDelegate& delegate, QStandardItemModel& model, bool selected = false,
               bool active = true)
{
    QImage image(cellSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without the fill two equal paintings could differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cellSize);
    option.font = QApplication::font();
    // Setting the option's font does not update its metrics, so they are set along with it.
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    if (active)
        option.state |= QStyle::State_Active;
    // The state flag alone does not change the palette; this makes its plain colour lookups use
    // the same group.
    option.palette.setCurrentColorGroup(active ? QPalette::Active : QPalette::Inactive);
    delegate.paint(&painter, option, model.index(0, 0));
    // Painting has to end before the picture is handed out and compared.
    painter.end();
    return image;
}

// The columns that hold anything but the plain background of the first pixel.
std::pair<int, int> inkedColumns(const QImage& image, QRgb background)
{
    // Returns the first and last inked column and ignores gaps: ink in columns 10 and 30 alone
    // gives {10, 30}. A picture of one colour gives {-1, -1}.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                // One differing pixel settles a column.
                break;
            }
    return {first, last};
}

// The model has no parent, so the caller owns it and puts it in a unique_ptr. Without a note the
// role is left unset.
QStandardItemModel* cell(const QVariant& value, const QString& note = {})
{
    auto* model = new QStandardItemModel(1, 1);
    model->setData(model->index(0, 0), value, Qt::DisplayRole);
    if (!note.isEmpty())
        model->setData(model->index(0, 0), note, ProgressItemDelegate::NoteRole);
    return model;
}

// The reference picture: what Qt's standard delegate paints for the same cell.
QImage withoutProgress(QStandardItemModel& model)
{
    QStyledItemDelegate plain;
    return painted(plain, model);
}

TEST(ProgressItemDelegate, OnlyNumbersGetABarWithTheirOwnPercentage)
{
    ProgressItemDelegate delegate(nullptr);
    // Text that is no number must fall through to the standard painting, pixel for pixel.
    std::unique_ptr<QStandardItemModel> text(cell("abc"));
    EXPECT_EQ(painted(delegate, *text), withoutProgress(*text));

    std::unique_ptr<QStandardItemModel> over(cell(150));
    std::unique_ptr<QStandardItemModel> same(cell("150"));
    const QImage bar = painted(delegate, *over);
    EXPECT_NE(bar, withoutProgress(*over));
    // Text that reads as the number paints the same bar.
    EXPECT_EQ(painted(delegate, *same), bar);

    // The bar's own drawing of "150%" is what the cell shows.
    QImage expected(cellSize, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        // The inner block destroys the painter before the picture is compared.
        QPainter painter(&expected);
        QStyleOptionProgressBar option;
        option.rect = QRect(QPoint(0, 0), cellSize);
        option.minimum = 0;
        option.maximum = 100;
        // The value stays above the maximum of 100 on purpose of the comparison: neither the
        // progress nor the text "150%" is clamped before it reaches the style.
        option.progress = 150;
        option.text = QStringLiteral("150%");
        option.textVisible = true;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &option, &painter);
    }
    EXPECT_EQ(bar, expected);
}

TEST(ProgressItemDelegate, ANoteMovesThePercentageRightAndKeepsItsRoomFree)
{
    ProgressItemDelegate delegate(nullptr);
    // All three cells hold 0, so a difference between their pictures comes from the note alone.
    std::unique_ptr<QStandardItemModel> plain(cell(0));
    std::unique_ptr<QStandardItemModel> shortNote(cell(0, QStringLiteral("W")));
    std::unique_ptr<QStandardItemModel> longNote(cell(0, QString(60, QLatin1Char('W'))));
    const QImage brief = painted(delegate, *shortNote);
    const QImage cut = painted(delegate, *longNote);

    // The notes differ only left of the room kept for the percentage, however long.
    const int room = QFontMetrics(QApplication::font()).horizontalAdvance(QLatin1String("888 %"));
    // Stays -1 if both notes paint alike, which fails the first check below.
    int lastNoteColumn = -1;
    for (int x = 0; x < cellSize.width(); ++x)
        for (int y = 0; y < cellSize.height(); ++y)
            if (brief.pixel(x, y) != cut.pixel(x, y))
                lastNoteColumn = std::max(lastNoteColumn, x);
    // The long note must pass the middle and still end before the kept room. With a room of 40 in
    // the 240 wide cell, the last differing column may be 121 to 199.
    EXPECT_GT(lastNoteColumn, cellSize.width() / 2);
    EXPECT_LT(lastNoteColumn, cellSize.width() - room);

    // The percentage stands in that room with a note, and in the middle without one,
    // where the style places the text as the bar asks.
    const QString previous = QApplication::style()->objectName();
    // setStyle takes ownership and deletes the style it replaces, so only the old style's name is
    // kept and a new one is made from it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    const QRect right(cellSize.width() - room, 0, room, cellSize.height());
    EXPECT_NE(painted(delegate, *shortNote).copy(right), painted(delegate, *plain).copy(right));
    // The style belongs to the whole application, so it is put back for the tests that run
    // afterwards.
    QApplication::setStyle(QStyleFactory::create(previous));
}

TEST(NoEditProgressItemDelegate, ADoubleClickOpensNoEditor)
{
    QStandardItemModel model(1, 1);
    // Standard items are editable and a table view edits on a double click by default, so it is
    // the delegate that must prevent the editor.
    model.setData(model.index(0, 0), 40);
    QTableView view;
    view.setModel(&model);
    // The view does not take ownership of its delegate; the parent given here does.
    view.setItemDelegate(new NoEditProgressItemDelegate(&view));
    view.resize(300, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // visualRect is in viewport coordinates, which is why the clicks go to the viewport.
    const QRect rect = view.visualRect(model.index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rect.center());
    QApplication::processEvents();
    EXPECT_EQ(view.indexWidget(model.index(0, 0)), nullptr);
    // Looks through all descendants, so the line edit inside a spin box, the standard editor for a
    // whole number, would be found too.
    EXPECT_TRUE(view.findChildren<QLineEdit*>().isEmpty());
    saveShot(&view, QStringLiteral("progress-delegate"));
}

TEST(RichTextItemDelegate, ASelectedCellKeepsTheActiveHighlightWithoutFocus)
{
    // The cell's text takes the place of %1 in the markup.
    RichTextItemDelegate delegate(nullptr, QStringLiteral("<span style=\"font-weight:bold;\">%1</span>"));
    std::unique_ptr<QStandardItemModel> model(cell(QStringLiteral("KVQ7126")));
    const QImage active = painted(delegate, *model, true, true);
    const QImage inactive = painted(delegate, *model, true, false);
    EXPECT_EQ(active, inactive);
    // The corner pixel lies outside the text and so shows the background; equal pictures alone
    // could both have the inactive colour.
    EXPECT_EQ(active.pixel(1, 1), QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb());
    // The text is drawn, and bold: wider than the plain text would be.
    const QRgb highlight = active.pixel(1, 1);
    const auto inked = inkedColumns(active, highlight);
    ASSERT_GE(inked.first, 0);
    // The ink covers last - first + 1 columns, and one more is allowed: ink from 20 to 69 counts
    // as 51. That must reach the advance of the text in the normal font.
    EXPECT_GE(inked.second - inked.first + 2, QFontMetrics(QApplication::font()).horizontalAdvance("KVQ7126"));
}

TEST(RichTextItemDelegate, AnEmptyValueDrawsOnlyTheBackgroundAndSelection)
{
    RichTextItemDelegate delegate(nullptr, QStringLiteral("<b>%1</b>"));
    // No value is set, so the delegate gets an invalid QVariant for the text.
    QStandardItemModel empty(1, 1);
    const QImage selected = painted(delegate, empty, true);
    const QRgb highlight = selected.pixel(1, 1);
    EXPECT_EQ(inkedColumns(selected, highlight).first, -1);
    // The background is taken from the picture itself, so the check asks only for a single colour
    // and not for a certain one.
    const QImage plain = painted(delegate, empty, false);
    EXPECT_EQ(inkedColumns(plain, plain.pixel(1, 1)).first, -1);
}

} // namespace
