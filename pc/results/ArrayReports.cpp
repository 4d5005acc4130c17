#include "results/ArrayReports.h"

#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "results/LineArrayGroupPrinter.h"
#include "results/LineArrayPrinter.h"
#include "results/PdfDocument.h"
#include "results/ReportFile.h"
#include "win/ShellExecute.h"

#include <QFile>

namespace zok {

namespace {

const char* const pdfSuffix = "pdf";
const char* const csvSuffix = "csv";
const char* const csvEntryEnd = "\r\n";
const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// A report file this run created and could not finish is of no use to anyone; always
// false.
bool removeUnfinished(QFile& file)
{
    file.remove();
    return false;
}

} // namespace

void printArrays(PdfDocument& document, const std::vector<AbstractLineArray*>& arrays)
{
    for (const AbstractLineArray* entry : arrays) {
        if (document.failed())
            return;
        if (const auto* group = dynamic_cast<const LineArrayGroup*>(entry)) {
            LineArrayGroupPrinter printer(document, *group);
            printer.setUpPage();
            printer.drawGrid();
            printer.drawPlan();
            printer.writeDetails();
        } else if (const auto* array = dynamic_cast<const LineArray*>(entry)) {
            LineArrayPrinter printer(document, *array);
            printer.print();
        }
    }
}

bool createArraysPdf(const Model& model, const QString& projectPath)
{
    PdfDocument document;
    if (!document.handle())
        return false;
    printArrays(document, model.arrays());
    if (document.failed())
        return false;
    QFile file;
    if (!createReportFile(reportBaseName(projectPath, "File Create PDF"), QLatin1String(pdfSuffix), file))
        return false;
    return Printer::saveAndOpen(document, file) || removeUnfinished(file);
}

bool createArraysCsv(const Model& model, const QString& projectPath)
{
    QFile file;
    if (!createReportFile(reportBaseName(projectPath, "File Create CSV"), QLatin1String(csvSuffix), file))
        return false;
    return writeArraysCsv(model.arrays(), file) || removeUnfinished(file);
}

bool writeArraysCsv(const std::vector<AbstractLineArray*>& arrays, QFile& file)
{
    QString text;
    for (const AbstractLineArray* entry : arrays)
        text += entry->csvText() + QLatin1String(csvEntryEnd);
    const QByteArray bytes = QByteArray(utf8ByteOrderMark) + text.toUtf8();
    bool written = file.isOpen() && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (written)
        win::shellOpen(file.fileName());
    return written;
}

} // namespace zok
