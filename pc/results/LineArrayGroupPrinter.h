#pragma once

#include "results/Printer.h"

#include <vector>

namespace zok {

class LineArrayGroup;

// The report page of one array group: the group from above in venue coordinates
// with the first module of every column, the column names, the hang points and the
// chains of distances between them; then the group's and each column's rigging
// values.
class LineArrayGroupPrinter : public Printer
{
public:
    LineArrayGroupPrinter(PdfDocument& document, const LineArrayGroup& group);

    // The four steps of the page, in this order: setUpPage, drawGrid, drawPlan,
    // writeDetails.
    void setUpPage();
    void drawPlan();
    // The distances along x above the columns and along y to their right, each on
    // its own copy of the hang points.
    void drawXDimensions(std::vector<Point3D> points);
    void drawYDimensions(std::vector<Point3D> points);
    void writeDetails();

private:
    // The module outlines' corners of all columns, venue coordinates.
    std::vector<Point3D> outlinePoints() const;

    const LineArrayGroup& group_;
};

} // namespace zok
