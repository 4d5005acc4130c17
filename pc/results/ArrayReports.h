#pragma once

#include "results/ReportFile.h"

#include <QString>

#include <vector>

class QFile;

namespace zok {

class AbstractLineArray;
class Model;
class PdfDocument;

// The File menu's "Create PDF...": one page per top-level line array or array group
// of the document (columns of a group only through their group's page), written to a
// new file in the temporary folder named after the project file, its extension
// included, and opened with the default application. No path when no complete file
// was written: nothing is then left behind and nothing opened.
ReportOutcome createArraysPdf(const Model& model, const QString& projectPath);

// The pages of the report run, added to the document in list order; it stops at the
// first failure of the library.
void printArrays(PdfDocument& document, const std::vector<AbstractLineArray*>& arrays);

// The File menu's "Create CSV...": the rows of every top-level array and group in a
// new file in the temporary folder named after the project, opened with the default
// application. No path when no complete file was written.
ReportOutcome createArraysCsv(const Model& model, const QString& projectPath);

// Writes the UTF-8 byte-order mark and every entry's rows, each entry followed by
// "\r\n", into the file (open for writing), closes it and opens it with the default
// application. No path, and nothing opened, when it could not be written completely.
ReportOutcome writeArraysCsv(const std::vector<AbstractLineArray*>& arrays, QFile& file);

} // namespace zok
