/*
 * Builds the style sheet of push buttons joined into a segmented row and gives a group of such
 * buttons one common size. styleButtonGroup works out the row height and width from the first
 * button's font and one sizing text, then asks segmentStyleSheet for each button's sheet by its
 * place in the row. Font and palette are read at the moment of the call, so a later change of
 * either needs the group styled again.
 */
#include "panels/haverstrand/HvWidget.h"

#include "core/TextFunctions.h"
#include "gui/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

namespace zok::processor_ui {

namespace {

constexpr int segmentLargeRadius = 8;
constexpr int segmentSmallRadius = 5;
constexpr int segmentShadeFactor = 120;
constexpr double segmentRowFactor = 1.66;
constexpr double segmentNarrowPaddingFactor = 0.7;

// Rounds the two corners on one side, so that a row is round only at its outer ends; side is
// "left" or "right".
QString segmentCorners(const char* side, int radius)
{
    return QStringLiteral("border-top-%1-radius:%2px;border-bottom-%1-radius:%2px;")
        .arg(QLatin1String(side))
        .arg(radius);
}

} // namespace

QString segmentStyleSheet(int size, int position)
{
    const int radius = size == 1 ? segmentLargeRadius : segmentSmallRadius;
    QString sheet = QStringLiteral("QPushButton {font-weight:bold;border-style:solid;border-color:#606060;");
    switch (position) {
    case SegmentSingle:
        sheet += QStringLiteral("border-width:2px;border-radius:%1px;").arg(radius);
        break;
    case SegmentFirst:
        sheet += QStringLiteral("border-width:2px;") + segmentCorners("left", radius);
        break;
    case SegmentLast:
        sheet += QStringLiteral("border-width:2px 2px 2px 0px;") + segmentCorners("right", radius);
        break;
    default:
        sheet += QStringLiteral("border-width:2px 2px 2px 0px;");
        break;
    }
    sheet += QLatin1Char('}');

    const QPalette palette = QApplication::palette();
    const QColor window = palette.color(QPalette::Window);
    const QColor unchecked = theme::isDark ? window.lighter(segmentShadeFactor) : window.darker(segmentShadeFactor);
    // The one arg call fills all six markers at once; %4 serves both pressed states and %5 both
    // checked ones.
    sheet += QStringLiteral("QPushButton:checked:!pressed {background-color:%1;color:%5;}"
                            "QPushButton:checked:pressed {background-color:%4;color:%5;}"
                            "QPushButton:!checked{background-color:%2;color:%6;}"
                            "QPushButton:!checked:pressed {background-color:%4;}"
                            "QPushButton:!checked:hover:!pressed {background-color:%3;}")
                 .arg(QStringLiteral("rgb(166,25,46)"), colorToRgbString(unchecked),
                      QStringLiteral("rgba(215,192,192,160)"), QStringLiteral("rgba(166,25,46,64)"),
                      QStringLiteral("rgb(235,235,235)"),
                      colorToRgbString(palette.color(QPalette::Inactive, QPalette::WindowText)));
    return sheet;
}

void styleButtonGroup(const QList<QWidget*>& buttons, int flags, const QString& sizingText, int size, bool segmented)
{
    if (buttons.isEmpty())
        return;
    const QFontMetrics metrics(buttons.first()->font());
    const int height = metrics.height();
    const int rowHeight = int(height * segmentRowFactor);
    // With a font 16 high the row is int(26.56) = 26; the padding per side is 26, or 11.2 when
    // narrow, which adds 52 or int(22.4) = 22 to the text's width.
    const double padding = (flags & SegmentNarrowPadding) ? height * segmentNarrowPaddingFactor : double(rowHeight);
    // The sheet draws the text bold; measured in the plain font it was cut.
    QFont bold = buttons.first()->font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(sizingText) + int(2 * padding);
    const bool row = segmented && buttons.size() >= 2;
    for (int i = 0; i < buttons.size(); ++i) {
        // A lone button stays SegmentSingle even when segmented; three become first, middle and
        // last, two only first and last.
        int position = SegmentSingle;
        if (row)
            position = i == 0 ? SegmentFirst : (i == buttons.size() - 1 ? SegmentLast : SegmentMiddle);
        QWidget* button = buttons.at(i);
        button->setStyleSheet(segmentStyleSheet(size, position));
        button->setFixedHeight(rowHeight);
        if (flags & SegmentFixedWidth)
            button->setFixedWidth(width);
        else
            button->setMaximumWidth(width);
    }
}

} // namespace zok::processor_ui
