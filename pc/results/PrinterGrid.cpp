// The measuring grid of the drawing part and the word wrapping of the text column.

#include "results/Printer.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "results/PdfText.h"

#include <cmath>
#include <vector>

namespace zok {

namespace {

constexpr float gridInset = 100.0f;
constexpr float frameOutset = 25.0f;
constexpr float frameGrey = 0.5f;
constexpr float frameWidth = 7.0f;
constexpr float minorGrey = 0.9f;
constexpr float majorGrey = 0.75f;
constexpr float gridLineWidth = 5.0f;
constexpr double metricStep = 100.0;
// 0.4 feet in millimetres; five of these steps make 609.6 mm, or two feet, between major lines.
// The metric major lines are 500 mm apart.
constexpr double feetStep = 121.92;
constexpr double majorSteps = 5.0;
constexpr float gridLabelSize = 45.0f;
constexpr int metricLabelDecimals = 1;
constexpr int feetLabelDecimals = 0;
// A drawing so large that a family of lines would pass this count gets none of it:
// its lines would lie closer than a hair's breadth on the page.
constexpr double mostGridLines = 2000.0;

// From the step's multiple nearer to zero than the first edge up to the second edge.
std::vector<double> gridPositions(double from, double to, double step)
{
    std::vector<double> positions;
    // Truncation goes towards zero: with step 100, an edge at 250 starts at 200 and one at -250
    // starts at -200. From 250 to 520 the result is 200, 300, 400, 500.
    const double first = step * std::trunc(from / step);
    // Written as a negation so that a NaN edge also ends here; the count below is tested the same
    // way before it is converted to int.
    if (!(to >= first))
        return positions;
    const double count = std::floor((to - first) / step) + 1.0;
    if (!(count <= mostGridLines))
        return positions;
    // Multiplying from the first position keeps rounding errors from adding up along the grid.
    for (int i = 0; i < int(count); ++i)
        positions.push_back(first + i * step);
    return positions;
}

} // namespace

void Printer::drawGrid()
{
    if (!hasPage())
        return;
    // The grid area lies 100 mm inside the visible rectangle and the frame 25 mm outside the grid
    // area, so 75 mm remain between the frame and the visible edge.
    const float l = left_ + gridInset;
    const float b = bottom_ + gridInset;
    const float r = right_ - gridInset;
    const float t = top_ - gridInset;

    setStrokeGrey(frameGrey);
    setLineWidth(frameWidth);
    moveTo(l - frameOutset, b - frameOutset);
    lineTo(l - frameOutset, t + frameOutset);
    lineTo(r + frameOutset, t + frameOutset);
    lineTo(r + frameOutset, b - frameOutset);
    lineTo(l - frameOutset, b - frameOutset);
    stroke();

    const bool metric = isMetric();
    const double minor = metric ? metricStep : feetStep;
    const double major = majorSteps * minor;
    // Both directions are gathered into one path and painted by a single stroke, with the grey and
    // width set beforehand. The line limit applies per direction and step: across 500000 mm the
    // 100 mm lines are left out, while the 500 mm lines, 1001 of them, are drawn.
    const auto drawFamily = [&](double step) {
        for (double u : gridPositions(l, r, step))
            line(float(u), t, float(u), b);
        for (double v : gridPositions(b, t, step))
            line(r, float(v), l, float(v));
        stroke();
    };
    setStrokeGrey(minorGrey);
    setLineWidth(gridLineWidth);
    drawFamily(minor);
    // Major positions are also multiples of the minor step, so the darker lines must come second
    // to cover the lighter ones.
    setStrokeGrey(majorGrey);
    drawFamily(major);

    setFontSize(gridLabelSize);
    const int decimals = metric ? metricLabelDecimals : feetLabelDecimals;
    for (double u : gridPositions(l, r, major)) {
        beginText();
        textOut(float(u), b, latin1Text(formatLength(float(u), decimals)));
        endText();
    }
    for (double v : gridPositions(b, t, major)) {
        beginText();
        textOut(l, float(v), latin1Text(formatLength(float(v), decimals)));
        endText();
    }
}

QStringList Printer::wrapText(const QString& text, float width) const
{
    QStringList lines;
    QString current;
    for (const QString& word : text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Lines are filled greedily: the word is measured together with the line so far, since the
        // space between them counts too.
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        const float candidateWidth = textWidth(latin1Text(candidate));
        if (candidateWidth > width) {
            if (!current.isEmpty())
                lines << current;
            // The word that did not fit starts the next line unmeasured against the width; if it
            // is too wide itself, the next word pushes it out alone.
            current = word;
        } else if (candidateWidth < width) {
            current = candidate;
        } else {
            // An exact fit closes the line at once, as any further word would exceed the width.
            lines << candidate;
            current.clear();
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

int Printer::drawWrappedText(const QString& text, float width, float x, float y, float lineHeight)
{
    // The caller must have set the font size, which the wrapping measures with, and begun the
    // text, since the lines are shown here without beginText.
    const QStringList lines = wrapText(text, width);
    for (int j = 0; j < lines.size(); ++j)
        textOut(x, y - j * lineHeight, latin1Text(lines.at(j)));
    return int(lines.size()) - 1;
}

} // namespace zok
