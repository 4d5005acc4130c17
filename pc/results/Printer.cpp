// The page frame both report pages share: the page, its font, the fitting of the
// drawing into its part of the page, and the calls that hand the drawing's
// millimetres or the text column's points to the library.

#include "results/Printer.h"

#include "results/PdfDocument.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr const char* reportFontName = "Helvetica";
constexpr const char* reportFontEncoding = "ISO8859-2";
// The drawing fills its part of the page but for a margin of a tenth on every side.
constexpr double fitMargin = 1.2;
// A drawing with no extent at all is shown as if it were a metre across; one smaller
// than a hundredth of a millimetre too.
constexpr double emptyDrawingExtent = 1000.0;
constexpr double largestScale = 100000.0;
// The library writes no number beyond 32767 and only five decimals.
constexpr double largestDrawingNumber = 30000.0;
constexpr float measureWidthLimit = 999999.0f;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QRectF finiteRect(const QRectF& rect)
{
    const QRectF normal = rect.normalized();
    if (!std::isfinite(normal.x()) || !std::isfinite(normal.y()) || !std::isfinite(normal.width())
        || !std::isfinite(normal.height()))
        return QRectF();
    return normal;
}

} // namespace

Printer::Printer(PdfDocument& document, const AbstractLineArray& array) : document_(document), array_(array) {}

Printer::~Printer() = default;

void Printer::setUpPage(const PageLayout& layout)
{
    HPDF_Doc doc = document_.handle();
    page_ = doc ? HPDF_AddPage(doc) : nullptr;
    if (!page_)
        return;
    HPDF_Page_SetSize(page_, HPDF_PAGE_SIZE_A4, HPDF_PAGE_LANDSCAPE);
    const HPDF_Box box = HPDF_Page_GetMediaBox(page_);
    pageWidth_ = box.right;
    pageHeight_ = box.top;
    font_ = HPDF_GetFont(doc, reportFontName, reportFontEncoding);

    bounds_ = finiteRect(layout.bounds);
    const double drawingWidth = double(layout.drawingFraction) * pageWidth_;
    const double w = bounds_.width();
    const double h = bounds_.height();
    textColumnX_ = float(drawingWidth);
    double s = std::min(pageHeight_ / (fitMargin * h), drawingWidth / (fitMargin * w));
    if (!std::isfinite(s) || s <= 0.0 || s > largestScale)
        s = std::min(double(pageHeight_), drawingWidth) / (fitMargin * emptyDrawingExtent);
    scale_ = float(s);
    const double visibleWidth = drawingWidth / s;
    const double visibleHeight = pageHeight_ / s;
    const double left = bounds_.x() - (visibleWidth - w) / 2.0;
    const double bottom = bounds_.y() - (visibleHeight - h) / 2.0;
    left_ = float(left);
    bottom_ = float(bottom);
    right_ = float(left + visibleWidth);
    top_ = float(bottom + visibleHeight);

    const double largest = layout.translateByMatrix
                               ? std::max({std::fabs(left), std::fabs(bottom), std::fabs(double(right_)),
                                           std::fabs(double(top_))})
                               : std::max(visibleWidth, visibleHeight);
    // Past the limit the drawing is handed over in points, which a page never exceeds
    // by far and which keeps the matrix's scale exact.
    drawingUnit_ = largest > largestDrawingNumber ? float(1.0 / s) : 1.0f;
    const double unitScale = s * drawingUnit_;

    HPDF_Page_GSave(page_);
    if (layout.translateByMatrix) {
        translation_ = Affine2D();
        HPDF_Page_Concat(page_, float(unitScale), 0.0f, 0.0f, float(unitScale), float(-s * left), float(-s * bottom));
    } else {
        translation_ = Affine2D();
        translation_.c = -left_;
        translation_.f = -bottom_;
        HPDF_Page_Concat(page_, float(unitScale), 0.0f, 0.0f, float(unitScale), 0.0f, 0.0f);
    }
    inDrawing_ = true;
}

void Printer::beginTextColumn()
{
    if (!page_ || !inDrawing_)
        return;
    HPDF_Page_GRestore(page_);
    inDrawing_ = false;
}

float Printer::drawingX(float x) const
{
    if (!inDrawing_)
        return float(finiteOrZero(x));
    return float(finiteOrZero((double(x) + translation_.c) / drawingUnit_));
}

float Printer::drawingY(float y) const
{
    if (!inDrawing_)
        return float(finiteOrZero(y));
    return float(finiteOrZero((double(y) + translation_.f) / drawingUnit_));
}

float Printer::drawingLength(float length) const
{
    return inDrawing_ ? length / drawingUnit_ : length;
}

void Printer::moveTo(float x, float y)
{
    if (!page_)
        return;
    HPDF_Page_MoveTo(page_, drawingX(x), drawingY(y));
    pathOpen_ = true;
}

void Printer::lineTo(float x, float y)
{
    if (page_ && pathOpen_)
        HPDF_Page_LineTo(page_, drawingX(x), drawingY(y));
}

void Printer::line(float x0, float y0, float x1, float y1)
{
    moveTo(x0, y0);
    lineTo(x1, y1);
}

void Printer::circle(float x, float y, float radius)
{
    if (!page_)
        return;
    HPDF_Page_Circle(page_, drawingX(x), drawingY(y), drawingLength(radius));
    pathOpen_ = true;
}

// The library refuses to paint where no path was begun.
void Printer::stroke()
{
    if (page_ && pathOpen_)
        HPDF_Page_Stroke(page_);
    pathOpen_ = false;
}

void Printer::fillStroke()
{
    if (page_ && pathOpen_)
        HPDF_Page_FillStroke(page_);
    pathOpen_ = false;
}

void Printer::setLineWidth(float width)
{
    if (page_)
        HPDF_Page_SetLineWidth(page_, drawingLength(width));
}

void Printer::setStrokeGrey(float level)
{
    if (page_)
        HPDF_Page_SetRGBStroke(page_, level, level, level);
}

void Printer::setFontSize(float size)
{
    if (page_ && font_)
        HPDF_Page_SetFontAndSize(page_, font_, drawingLength(size));
}

void Printer::beginText()
{
    if (page_)
        HPDF_Page_BeginText(page_);
}

void Printer::endText()
{
    if (page_)
        HPDF_Page_EndText(page_);
}

void Printer::textOut(float x, float y, const QByteArray& text)
{
    if (page_)
        HPDF_Page_TextOut(page_, drawingX(x), drawingY(y), text.constData());
}

void Printer::setTextMatrix(float a, float b, float c, float d)
{
    if (page_)
        HPDF_Page_SetTextMatrix(page_, a, b, c, d, 0.0f, 0.0f);
}

float Printer::textWidth(const QByteArray& text) const
{
    if (!page_)
        return 0.0f;
    const float width = HPDF_Page_TextWidth(page_, text.constData());
    return inDrawing_ ? width * drawingUnit_ : width;
}

float Printer::measuredTextWidth(const QByteArray& text) const
{
    if (!page_)
        return 0.0f;
    HPDF_REAL width = 0.0f;
    HPDF_Page_MeasureText(page_, text.constData(), measureWidthLimit, HPDF_FALSE, &width);
    return inDrawing_ ? width * drawingUnit_ : width;
}

} // namespace zok
