#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

namespace zok::testing {

// What the tests read back from a report: the pages of an uncompressed PDF as the
// library wrote them, each with its media box and what its content stream paints.
// Coordinates are given twice: in user space, as the writer handed them to the
// library, and on the page in points, through the current transformation.
struct PdfTextRun
{
    QByteArray bytes;
    double fontSize = 0.0;
    QPointF user;
    QPointF page;
    // The text matrix's turning part (a, b, c, d).
    std::array<double, 4> turn{1.0, 0.0, 0.0, 1.0};
};

struct PdfPaint
{
    // Polylines in user space; a curve counts by its end point.
    std::vector<std::vector<QPointF>> subpaths;
    int curves = 0;
    bool filled = false;
    double lineWidth = 1.0;
    std::array<double, 3> strokeColour{0.0, 0.0, 0.0};
    // The transformation (a, b, c, d, e, f) from user space to the page.
    std::array<double, 6> matrix{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

    QPointF toPage(const QPointF& user) const;
    // The straight segments, user space, as (from, to) pairs.
    std::vector<std::array<QPointF, 2>> segments() const;
};

struct PdfPage
{
    QRectF mediaBox;
    QByteArray content;
    std::vector<PdfTextRun> texts;
    std::vector<PdfPaint> paints;
    std::vector<std::array<double, 6>> concatenations;

    // The runs whose bytes are the text, in order.
    std::vector<PdfTextRun> textsEqualTo(const QByteArray& bytes) const;
    const PdfTextRun* firstText(const QByteArray& bytes) const;
    // The runs whose bytes begin with the prefix.
    std::vector<PdfTextRun> textsStartingWith(const QByteArray& prefix) const;
    // The paints stroked in that grey at that width.
    std::vector<PdfPaint> strokesIn(double grey, double width) const;
};

struct PdfFile
{
    bool read = false;
    // The page count the page tree declares.
    int declaredPages = -1;
    std::vector<PdfPage> pages;
};

PdfFile readPdf(const QString& path);
PdfFile readPdfBytes(const QByteArray& bytes);

} // namespace zok::testing
