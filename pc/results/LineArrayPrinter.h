#pragma once

#include "results/Printer.h"

#include <vector>

class QTextCodec;

namespace zok {

class LineArray;
class LineArrayItem;

// The report page of one line array: its side view in its own coordinates with the
// module outlines, rigging and pullback lines and the texts along the modules; then
// the module table and the "Array", "Flybar" and "Pullback" sections.
class LineArrayPrinter : public Printer
{
public:
    LineArrayPrinter(PdfDocument& document, const LineArray& array);

    // Writes the whole page; an array without items gets none.
    void print();

private:
    void drawModules(const std::vector<LineArrayItem*>& items);
    void drawModuleTexts(const std::vector<LineArrayItem*>& items);
    // The top line of the sections below the table.
    float writeModuleTable(const std::vector<LineArrayItem*>& items);
    // A section's title, underlined.
    void writeSectionHeading(const char* title, float x, float ruleFrom, float ruleTo, float top);
    void writeArraySection(float top);
    void writeFlybarSection(float top);
    void writePullbackSection(float top);
    QByteArray angleText(float radians, int decimals) const;

    const LineArray& lineArray_;
    const QTextCodec* angleCodec_ = nullptr;
};

} // namespace zok
