#pragma once

#include "core/Point3D.h"

#include <QByteArray>
#include <QRectF>
#include <QStringList>

#include "results/ReportFile.h"

#include <hpdf.h>

class QFile;

namespace zok {

class AbstractLineArray;
class PdfDocument;

// The base of the report's page writers: one A4 landscape page with a scaled drawing
// on a measuring grid in its left part and a column of texts on the right. While the
// drawing part is written, coordinates, line widths and font sizes are model
// millimetres; in the text column they are points.
class Printer
{
public:
    Printer(PdfDocument& document, const AbstractLineArray& array);
    virtual ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Writes the document into the file (open for writing, empty) in pieces of 4096
    // bytes, closes it and opens it with the desktop's default application; frees the
    // document in every case. A document whose library calls failed is not written.
    // No path, and nothing opened, unless the file was written completely.
    static ReportOutcome saveAndOpen(PdfDocument& document, QFile& file);

    // The frame, grid and grid labels of the drawing part.
    void drawGrid();

    // The text's words in lines no wider than the width, measured with the page's
    // current font and size; a word wider than the width stands on a line of its own.
    QStringList wrapText(const QString& text, float width) const;
    // Shows the wrapped lines (Latin-1) one line height apart downwards from (x, y);
    // the number of lines minus one, -1 for an empty text.
    int drawWrappedText(const QString& text, float width, float x, float y, float lineHeight);

protected:
    struct PageLayout
    {
        // The drawing's bounds in model millimetres.
        QRectF bounds;
        // The part of the page width the drawing takes.
        float drawingFraction = 0.5f;
        // True: the page's matrix moves the visible rectangle's corner to the page's
        // corner; false: every point is moved by the writer instead.
        bool translateByMatrix = true;
    };

    // Adds the page, fetches the font and fits the drawing into its part of the page.
    void setUpPage(const PageLayout& layout);
    // Back to page points for the text column.
    void beginTextColumn();

    // Drawing and text calls. In the drawing part they take model millimetres.
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void line(float x0, float y0, float x1, float y1);
    void circle(float x, float y, float radius);
    void stroke();
    void fillStroke();
    void setLineWidth(float width);
    void setStrokeGrey(float level);
    void setFontSize(float size);
    void beginText();
    void endText();
    // The library's text-out: moves the text position and shows the bytes.
    void textOut(float x, float y, const QByteArray& text);
    // Widths at the current font size, in the units of the part being written.
    float textWidth(const QByteArray& text) const;
    float measuredTextWidth(const QByteArray& text) const;
    void setTextMatrix(float a, float b, float c, float d);

    float pageWidth() const { return pageWidth_; }
    float pageHeight() const { return pageHeight_; }
    float textColumnX() const { return textColumnX_; }
    float scale() const { return scale_; }
    const QRectF& bounds() const { return bounds_; }
    float top() const { return top_; }
    bool hasPage() const { return page_ != nullptr; }

    PdfDocument& document_;
    const AbstractLineArray& array_;

private:
    float drawingX(float x) const;
    float drawingY(float y) const;
    float drawingLength(float length) const;

    HPDF_Page page_ = nullptr;
    float pageWidth_ = 0.0f;
    float pageHeight_ = 0.0f;
    HPDF_Font font_ = nullptr;
    QRectF bounds_;
    float textColumnX_ = 0.0f;
    float scale_ = 1.0f;
    float left_ = 0.0f;
    float bottom_ = 0.0f;
    float right_ = 0.0f;
    float top_ = 0.0f;
    // The translation by (-left, -bottom) of a page that moves its points itself.
    Affine2D translation_;
    // Model millimetres per unit handed to the library in the drawing part: 1, or
    // for drawings too large for the library's numbers as many as make a point.
    float drawingUnit_ = 1.0f;
    bool inDrawing_ = false;
    bool pathOpen_ = false;
};

} // namespace zok
