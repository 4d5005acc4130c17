/*
 * Renders small panel widgets and checks single pixels, sizes, texts and layout positions. For the
 * symbol buttons, prepare sets known colours and a fixed size, frame turns the widget into an
 * image, and strokesAcross counts how often a row of pixels crosses the symbol. The remaining
 * tests cover a collapsible frame, a number badge and boxes that take over parts of an existing
 * layout. Each test builds its own widgets; they share just the two symbol colours.
 */
#include "panels/ProcessorButtons.h"

#include "panels/BoxyWidget.h"
#include "panels/CollapseWidget.h"
#include "panels/IdentNum.h"
#include "testing/ShotFolder.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok::processor_ui;

// The two colours lie far more than the tolerance of near() apart, so a pixel cannot match both.
const QColor symbol(0, 160, 0);
const QColor disabledSymbol(200, 0, 200);

// The button with a symbol colour that no face colour has, shown at that size.
template <class Button>
void prepare(Button& button, int width, int height)
{
    QPalette colours = button.palette();
    // Active and Inactive get the same colour, so the result does not depend on whether the test
    // window has the focus.
    colours.setColor(QPalette::Active, QPalette::WindowText, symbol);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, symbol);
    colours.setColor(QPalette::Disabled, QPalette::WindowText, disabledSymbol);
    button.setPalette(colours);
    button.resize(width, height);
    button.show();
}

QImage frame(QWidget& widget)
{
    // RGB32 has no alpha, so pixels compare equal to opaque colours. Pixel positions match widget
    // coordinates at a device pixel ratio of 1.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Lets softened edge pixels count as symbol: a channel may be off by up to 39.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Runs of symbol-coloured pixels along the row y.
int strokesAcross(const QImage& image, int y, const QColor& colour)
{
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool hit = near(image.pixelColor(x, y), colour);
        // Counts the step from a miss to a hit, so a stroke counts once however wide it is: miss,
        // hit, hit, miss, hit gives 2.
        runs += hit && !inside ? 1 : 0;
        inside = hit;
    }
    return runs;
}

TEST(ProcessorButtons, PolarityShowsPlusAndOnlyTheHorizontalStrokeWhenInverted)
{
    PolarityButton button;
    prepare(button, 24, 24);
    // 2-pixel strokes through column 11 and row 11 cover columns and rows 10 and 11.
    const QPoint onVertical(10, 8);
    // Each point touches one stroke alone: (10, 8) lies above rows 10 and 11, and (8, 10) left of
    // columns 10 and 11. That way a missing vertical stroke cannot hide behind the horizontal one.
    const QPoint onHorizontal(8, 10);
    QImage plus = frame(button);
    EXPECT_EQ(plus.pixelColor(onVertical), symbol);
    EXPECT_EQ(plus.pixelColor(onHorizontal), symbol);

    button.click();
    ASSERT_TRUE(button.isChecked());
    const QImage minus = frame(button);
    EXPECT_NE(minus.pixelColor(onVertical), symbol);
    EXPECT_EQ(minus.pixelColor(onHorizontal), symbol);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST(ProcessorButtons, StereoShowsOneRingAndTwoWhenChecked)
{
    StereoButton button;
    prepare(button, 30, 24);
    // Row 12 runs through the middle of the 24-pixel height and crosses a ring twice, at its left
    // and right side.
    EXPECT_EQ(strokesAcross(frame(button), 12, symbol), 2);
    button.setChecked(true);
    EXPECT_EQ(strokesAcross(frame(button), 12, symbol), 4) << "two overlapping rings";
}

TEST(ProcessorButtons, ADisabledButtonDrawsInTheDisabledTextColour)
{
    UsefulButton plus(UsefulButton::PlusMinusKind);
    prepare(plus, 24, 24);
    plus.setEnabled(false);
    // (8, 10) is the point on the horizontal stroke, clear of the vertical one.
    EXPECT_EQ(frame(plus).pixelColor(8, 10), disabledSymbol);

    UsefulButton arrow(UsefulButton::ArrowKind);
    prepare(arrow, 24, 24);
    // Checking the enabled colour first proves that the arrow covers (12, 12), so the later check
    // reads the symbol and not the face.
    EXPECT_EQ(frame(arrow).pixelColor(12, 12), symbol);
    arrow.setEnabled(false);
    EXPECT_EQ(frame(arrow).pixelColor(12, 12), disabledSymbol);
}

TEST(ProcessorButtons, MuteIsASquareRedMWhenChecked)
{
    MuteButton mute;
    // The style's own size is twice the cap height of a font 2 points above the default.
    EXPECT_EQ(mute.minimumHeight(), 2 * QFontMetrics(mute.font()).capHeight());
    mute.applyStyle(7);
    // A larger minimum height would override the 20 pixels asked for below and spoil the fixed
    // pixel positions.
    ASSERT_LE(mute.minimumHeight(), 20);
    mute.show();
    // The width of 50 is asked for on purpose: the button has to bring it back to its height, and
    // may do so while events are processed.
    mute.resize(50, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(mute.size(), QSize(20, 20));
    EXPECT_EQ(mute.text(), "M");
    EXPECT_TRUE(mute.font().bold());

    mute.setChecked(true);
    const QImage checked = frame(mute);
    // (10, 3) is near the top edge, above the letter, so it shows the face colour.
    EXPECT_EQ(checked.pixelColor(10, 3), QColor("#BB0000"));
    int white = 0;
    for (int y = 0; y < checked.height(); ++y) {
        // Counts pure white alone; softened edges of the letter do not match, so a few pixels are
        // enough as proof.
        for (int x = 0; x < checked.width(); ++x)
            white += checked.pixelColor(x, y) == Qt::white ? 1 : 0;
    }
    EXPECT_GT(white, 4) << "the M is white";
    mute.setChecked(false);
    EXPECT_NE(frame(mute).pixelColor(10, 3), QColor("#BB0000"));
    saveShot(&mute, QStringLiteral("mute-button"));
}

TEST(ProcessorButtons, RgbaStringWritesEveryChannel)
{
    EXPECT_EQ(rgbaString(QColor(255, 0, 0)), "rgba(255,0,0,255)");
    EXPECT_EQ(rgbaString(QColor(1, 22, 133, 64)), "rgba(1,22,133,64)");
}

TEST(SmallWidgets, ACollapseWidgetStartsClosedAndItsButtonOpensIt)
{
    auto* content = new QLabel("content");
    CollapseWidget frame("Title", content);
    // A child is not visible until its window is, so without this call the check for closed
    // content would hold for any state.
    frame.show();
    EXPECT_FALSE(content->isVisible());
    EXPECT_FALSE(frame.button()->isChecked());
    frame.button()->click();
    EXPECT_TRUE(content->isVisible());
    frame.button()->click();
    EXPECT_FALSE(content->isVisible());
    CollapseWidget empty("Nothing", nullptr);
    // With no content to open, the click just has to return.
    empty.button()->click();
}

TEST(SmallWidgets, IdentNumShowsTheTextOfARegisteredNumber)
{
    IdentNum badge;
    badge.setIdentText(3, "C");
    badge.setIdentText(3, "D");
    EXPECT_TRUE(badge.text().isEmpty()) << "nothing shows until a number is picked";
    badge.setIdent(3);
    EXPECT_EQ(badge.text(), "D") << "one entry per number";
    const QSize size = badge.size();
    // 4 was never registered, so the badge keeps its text and size.
    badge.setIdent(4);
    EXPECT_EQ(badge.text(), "D");
    EXPECT_EQ(badge.size(), size);
    const int cap = QFontMetrics(badge.font()).capHeight();
    EXPECT_EQ(badge.height(), 2 * cap);
    badge.setIdentText(12, "Long name");
    badge.setIdent(12);
    // The width is 1.4 times the text's advance, cut to whole pixels: an advance of 53 gives 74.2
    // and so 74.
    EXPECT_EQ(badge.width(), int(QFontMetrics(badge.font()).horizontalAdvance("Long name") * 1.4));
}

TEST(BoxyWidgets, TheBoxIsRoundedInItsColourOverItsParent)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette outer = parent.palette();
    outer.setColor(QPalette::Window, QColor(20, 30, 40));
    parent.setPalette(outer);
    parent.resize(200, 120);
    auto* box = new ProcBaseWidget(&parent);
    QPalette inner = box->palette();
    inner.setColor(QPalette::Window, QColor(220, 200, 0));
    box->setPalette(inner);
    // Has to follow setPalette, as the box takes its colour from the palette it has at this
    // moment.
    box->takePaletteColor();
    box->setGeometry(20, 10, 160, 100);
    parent.show();

    const QImage image = frame(parent);
    // (20, 10) is the box's own top left pixel in the parent's coordinates; (100, 60) is its
    // middle.
    EXPECT_EQ(image.pixelColor(20, 10), QColor(20, 30, 40)) << "the rounded corner leaves the parent";
    EXPECT_EQ(image.pixelColor(100, 60), QColor(220, 200, 0));
    EXPECT_EQ(box->boxColor(), QColor(220, 200, 0));
}

TEST(BoxyWidgets, TheHighlightFollowsItsAnchors)
{
    BoxyWidget box;
    box.resize(300, 200);
    auto* a = new QWidget(&box);
    a->setGeometry(40, 30, 50, 20);
    auto* b = new QWidget(&box);
    b->setGeometry(120, 60, 30, 20);
    auto* c = new QWidget(&box);
    c->setGeometry(40, 100, 50, 20);
    // Widget edges are inclusive: a ends at x 89 and y 49, b at x 149, c at y 119. With h = 11 and
    // d = 8 the left is 40 - 11 = 29, the top 30 - 8 = 22, the right 149 + 11 - 1 = 159 and the
    // bottom 119 + 8 - 1 = 126.
    box.highlighted = 1;
    box.topLeftAnchor = a;
    box.rightAnchor = b;
    box.bottomAnchor = c;
    box.show();
    // h = 60 - 49 = 11 and d = 8.14 truncated.
    EXPECT_EQ(box.highlightRect(), QRect(QPoint(29, 22), QPoint(159, 126)));

    // b now starts above a's lower edge, 40 - 49 = -9, so the margins turn negative and the frame
    // shrinks inwards: left 40 + 9 = 49, right 149 - 9 - 1 = 139.
    b->move(120, 40);
    box.updateHighlight();
    // h = -9 and d = -6.66 truncated toward zero.
    EXPECT_EQ(box.highlightRect(), QRect(QPoint(49, 36), QPoint(139, 112)));
    // A wider box leaves the anchors where they are, so the frame must not move.
    box.resize(310, 200);
    EXPECT_EQ(box.highlightRect(), QRect(QPoint(49, 36), QPoint(139, 112)));
}

TEST(BoxyWidgets, TheHelpersPutAPartOfALayoutIntoABoxAtItsPlace)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* top = new QLabel("top");
    auto* middle = new QWidget;
    auto* middleButton = new QPushButton("inside", middle);
    (new QHBoxLayout(middle))->addWidget(middleButton);
    auto* inner = new QHBoxLayout;
    auto* bottom = new QLabel("bottom");
    layout->addWidget(top);
    layout->addWidget(middle);
    layout->addLayout(inner);
    layout->addWidget(bottom);

    // The QPointer turns null once the old widget is deleted, while its button has to survive
    // inside the new box.
    QPointer<QWidget> gone = middle;
    QWidget* middleBox = replaceWidgetWithBoxyWidget(middle, &host);
    ASSERT_NE(middleBox, nullptr);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(layout->indexOf(middleBox), 1);
    EXPECT_EQ(middleButton->parentWidget(), middleBox);
    EXPECT_EQ(middleBox->backgroundRole(), QPalette::Window);

    QWidget* innerBox = replaceLayoutWithBoxyWidget(layout, inner);
    ASSERT_NE(innerBox, nullptr);
    // The nested layout itself becomes the box's layout instead of being copied, so pointers to it
    // stay valid.
    EXPECT_EQ(innerBox->layout(), inner);
    EXPECT_EQ(layout->indexOf(innerBox), 2);

    QWidget* bottomBox = replaceSpacerWithBoxyWidget(layout, bottom);
    ASSERT_NE(bottomBox, nullptr);
    EXPECT_EQ(bottom->parentWidget(), bottomBox);
    EXPECT_EQ(layout->indexOf(bottomBox), 3);

    QLabel loose("loose");
    EXPECT_EQ(replaceSpacerWithBoxyWidget(layout, &loose), nullptr);
    EXPECT_EQ(replaceWidgetWithBoxyWidget(&loose, &host), nullptr);
    // inner now belongs to its box and is no longer an item of the outer layout, so a second call
    // finds nothing to replace.
    EXPECT_EQ(replaceLayoutWithBoxyWidget(layout, inner), nullptr);

    EXPECT_EQ(layout->count(), 4);
    EXPECT_EQ(layout->itemAt(0)->widget(), top);
    auto* alone = new QLabel("alone");
    // The wrapper comes back without a place in a layout, so the test owns it; the label is its
    // child and goes with it.
    std::unique_ptr<QWidget> wrapped(wrapInBoxyWidget(alone));
    EXPECT_EQ(alone->parentWidget(), wrapped.get());
    EXPECT_EQ(wrapped->layout()->indexOf(alone), 0);
}

} // namespace
