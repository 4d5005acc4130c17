// The settings panels' apply button: its size from its font and its two looks.
#include "panels/haverstrand/HvApplyButtonStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace zok::processor_ui {
namespace {

// A font whose lines are exactly this many pixels high: the default family when one of
// its sizes is, else any family the machine has.
std::optional<QFont> fontWithLineHeight(int pixels)
{
    QStringList families{QFont().family()};
    families += QFontDatabase().families();
    for (const QString& family : families) {
        QFont font(family);
        for (int size = pixels; size > pixels / 2; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).height() == pixels)
                return font;
        }
    }
    return std::nullopt;
}

// The darkest pixel inside the button's border.
int darkestInside(const QImage& image)
{
    int darkest = 255;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min(darkest, std::max({c.red(), c.green(), c.blue()}));
        }
    return darkest;
}

TEST(HvApplyButtonStyle, SizeFollowsTheTextAndTheLineHeight)
{
    const std::optional<QFont> font = fontWithLineHeight(16);
    if (!font)
        GTEST_SKIP() << "no font on this machine has lines 16 pixels high";
    QPushButton button(QStringLiteral("Apply"));
    button.setFont(*font);
    styleApplyButton(&button);

    const QFontMetrics metrics(*font);
    EXPECT_EQ(button.minimumSize(), button.maximumSize());
    EXPECT_EQ(button.height(), 26);
    EXPECT_EQ(button.width(), metrics.horizontalAdvance(QStringLiteral("Apply")) + 2 * metrics.capHeight() + 32);
}

TEST(HvApplyButtonStyle, GreyWhileDisabledAndGreenWithBlackTextWhenEnabled)
{
    QPushButton button(QStringLiteral("Apply"));
    styleApplyButton(&button);
    // Left of the text and clear of the rounded corners.
    const QPoint plain(6, button.height() / 2);

    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_EQ(disabled.pixelColor(plain), QColor(QStringLiteral("#C7C7C7")));
    EXPECT_GT(darkestInside(disabled), 60) << "disabled text is not drawn black";

    button.setEnabled(true);
    const QImage enabled = button.grab().toImage();
    EXPECT_EQ(enabled.pixelColor(plain), QColor(QStringLiteral("#B5E61D")));
    EXPECT_LT(darkestInside(enabled), 40) << "enabled text is black";
}

} // namespace
} // namespace zok::processor_ui
