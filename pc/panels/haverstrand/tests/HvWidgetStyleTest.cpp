// The Haverstrand panel base and the segmented button look.
#include "gui/Theme.h"
#include "panels/haverstrand/HvWidget.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok::processor_ui {
namespace {

// Checks the style sheets of a row of segmented buttons, the sizes styleButtonGroup gives a row,
// and the rounded box an HvWidget paints. The sheet colours depend on two pieces of process-wide
// state, the application palette and theme::isDark. The fixture therefore saves the palette when
// it is built, usePalette changes both, and TearDown restores the palette and clears the flag. The
// group test compares each button with segmentStyleSheet's own output, so the content of the
// sheets is covered by the two tests before it. The panel test stands outside the fixture and
// tells painted pixels from unpainted ones by rendering into a transparent image.
class HvStyleTheme : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The flag goes to false rather than to a saved value, so a test that needs the dark theme
        // has to set it through usePalette.
        theme::isDark = false;
        QApplication::setPalette(saved);
    }

    void usePalette(const QColor& window, const QColor& inactiveText, bool dark)
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, window);
        // Just the inactive group's text colour is changed, so a sheet that took its text from the
        // active group would not show rgb(10,20,30).
        palette.setColor(QPalette::Inactive, QPalette::WindowText, inactiveText);
        QApplication::setPalette(palette);
        theme::isDark = dark;
    }

    // Initialised while the fixture object is built, which happens anew for each test and before
    // its body can call usePalette.
    QPalette saved = QApplication::palette();
};

TEST_F(HvStyleTheme, SegmentSheetsRoundOnlyTheEndsOfARow)
{
    struct Case
    {
        int size, position;
        const char* border;
        // Null means that the base rule must not mention a radius at all.
        const char* corners;
    };
    // Position 0 stands alone, 1 is the left end, 2 the middle and 3 the right end; 7 lies past
    // them and is styled like a middle. Size 1 rounds by 8px and size 0 by 5px. Middles and right
    // ends have no left border, so the line between two neighbours stays 2px wide instead of 4px.
    const Case cases[] = {
        {1, 0, "border-width:2px;", "border-radius:8px;"},
        {0, 0, "border-width:2px;", "border-radius:5px;"},
        {1, 1, "border-width:2px;", "border-top-left-radius:8px;border-bottom-left-radius:8px;"},
        {2, 3, "border-width:2px 2px 2px 0px;", "border-top-right-radius:5px;border-bottom-right-radius:5px;"},
        {0, 2, "border-width:2px 2px 2px 0px;", nullptr},
        {1, 7, "border-width:2px 2px 2px 0px;", nullptr},
    };
    for (const Case& c : cases) {
        const QString sheet = segmentStyleSheet(c.size, c.position);
        // Keeps the first rule up to its closing brace, so a radius in a later rule cannot affect
        // the check. Without a brace indexOf gives -1, head is empty and the startsWith check
        // fails.
        const QString head = sheet.left(sheet.indexOf(QLatin1Char('}')) + 1);
        EXPECT_TRUE(head.startsWith("QPushButton {font-weight:bold;border-style:solid;border-color:#606060;"
                                    + QLatin1String(c.border)))
            << c.size << "/" << c.position << ": " << head.toStdString();
        if (c.corners)
            EXPECT_TRUE(head.contains(QLatin1String(c.corners))) << head.toStdString();
        else
            EXPECT_FALSE(head.contains(QLatin1String("radius"))) << head.toStdString();
    }
}

TEST_F(HvStyleTheme, SegmentColoursFollowTheThemeWindowColour)
{
    const QColor window(100, 110, 120);
    const QColor text(10, 20, 30);
    for (const bool dark : {true, false}) {
        usePalette(window, text, dark);
        const QString sheet = segmentStyleSheet(1, 0);
        // Both calls scale the HSV value by 1.2. The window's value is 120, so the dark theme
        // expects about 144 and the light one about 100.
        const QColor unchecked = dark ? window.lighter(120) : window.darker(120);
        const QString expected = QStringLiteral("QPushButton:!checked{background-color:rgb(%1,%2,%3);color:rgb(10,20,30);}")
                                     .arg(unchecked.red())
                                     .arg(unchecked.green())
                                     .arg(unchecked.blue());
        EXPECT_TRUE(sheet.contains(expected)) << dark << ": " << sheet.toStdString();
        // The checked, pressed and hover rules must read the same in both passes, because they do
        // not depend on the palette or the flag.
        for (const char* fixed : {"QPushButton:checked:!pressed {background-color:rgb(166,25,46);color:rgb(235,235,235);}",
                                  "QPushButton:checked:pressed {background-color:rgba(166,25,46,64);color:rgb(235,235,235);}",
                                  "QPushButton:!checked:pressed {background-color:rgba(166,25,46,64);}",
                                  "QPushButton:!checked:hover:!pressed {background-color:rgba(215,192,192,160);}"})
            EXPECT_TRUE(sheet.contains(QLatin1String(fixed))) << fixed;
    }
}

TEST_F(HvStyleTheme, AButtonGroupTakesItsSizeFromTheFirstFontAndTheSizingText)
{
    // The buttons have no parent, so this vector owns them while row holds plain pointers to them.
    std::vector<std::unique_ptr<QPushButton>> owned;
    QList<QWidget*> row;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<QPushButton>(QStringLiteral("Tab %1").arg(i)));
        row.append(owned.back().get());
    }
    // Measured before any styling, because the sheet makes the font bold. The height comes from
    // this plain font, the text width from the bold one.
    const QFontMetrics metrics(row.first()->font());
    const int h = metrics.height();
    // The cast drops the fraction: a font height of 16 gives 26.56 and so a row of 26.
    const int rowHeight = int(h * 1.66);
    const QString sizing = QStringLiteral("Analog");
    // The buttons' text is bold.
    QFont bold = row.first()->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);

    styleButtonGroup(row, SegmentNarrowPadding | SegmentFixedWidth, sizing, 1, true);
    // The padding is 0.7 of the font height on both sides, doubled before it is cut to an integer.
    // With a height of 17 that is 23, whereas cutting each side first would give 22.
    const int narrow = boldMetrics.horizontalAdvance(sizing) + int(2 * (h * 0.7));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row.at(i)->minimumHeight(), rowHeight);
        EXPECT_EQ(row.at(i)->maximumHeight(), rowHeight);
        EXPECT_EQ(row.at(i)->minimumWidth(), narrow);
        EXPECT_EQ(row.at(i)->maximumWidth(), narrow);
        EXPECT_EQ(row.at(i)->styleSheet(), segmentStyleSheet(1, i == 0 ? 1 : (i == 2 ? 3 : 2))) << i;
    }

    QPushButton lone(QStringLiteral("Prev"));
    // Without the narrow flag the padding on each side is a whole row height, so a row height of
    // 26 adds 52 to the text width.
    styleButtonGroup({&lone}, 0, sizing, 0, true);
    EXPECT_EQ(lone.styleSheet(), segmentStyleSheet(0, SegmentSingle)) << "one button stands alone";
    EXPECT_EQ(lone.maximumWidth(), boldMetrics.horizontalAdvance(sizing) + 2 * rowHeight);
    EXPECT_EQ(lone.minimumWidth(), 0) << "without flag 1 only the maximum width is set";

    // With the last argument false the same three buttons are each styled as standing alone, and
    // the new sheets replace the joined ones.
    styleButtonGroup(row, 0, sizing, 0, false);
    for (QWidget* button : row)
        EXPECT_EQ(button->styleSheet(), segmentStyleSheet(0, SegmentSingle));
}

TEST(HvWidgetBase, StartsWithoutTabAndPaintsItsRoundedBoxOnlyWhenAsked)
{
    for (const bool rounded : {true, false}) {
        QWidget host;
        host.setAttribute(Qt::WA_TranslucentBackground);
        HvWidget panel(nullptr, HvChannelInfo::zone(1), &host, rounded);
        EXPECT_EQ(panel.tabId(), HvWidget::noTab);
        EXPECT_EQ(panel.channel(), HvChannelInfo::zone(1));
        EXPECT_EQ(panel.backgroundRole(), QPalette::Window);
        EXPECT_GE(panel.minimumWidth(), 200);
        // Auto-fill would paint the whole rectangle, corners included, and hide the rounding.
        panel.setAutoFillBackground(false);
        // The box colour is taken at construction; paint it on a clear frame.
        panel.resize(240, 60);
        QImage frame(panel.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground leaves the frame transparent wherever the
        // panel paints nothing itself.
        panel.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor centre = frame.pixelColor(frame.width() / 2, 30);
        // This pixel is about 12 away from the arc's centre at (10, 10), so a box with a radius of
        // 10 does not reach it.
        const QColor corner = frame.pixelColor(1, 1);
        if (rounded) {
            EXPECT_EQ(centre.rgb(), panel.backgroundColour().rgb());
            EXPECT_EQ(centre.alpha(), 255);
            EXPECT_EQ(corner.alpha(), 0) << "outside the radius of 10 the corner stays clear";
            EXPECT_EQ(frame.pixelColor(frame.width() - 2, 58).alpha(), 0);
            EXPECT_EQ(frame.pixelColor(15, 1).alpha(), 255) << "the straight edge is filled";
        } else {
            EXPECT_EQ(centre.alpha(), 0) << "a plain panel paints nothing of its own";
        }
    }
}

} // namespace
} // namespace zok::processor_ui
