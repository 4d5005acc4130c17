/*
 * Turns the model's top-level arrays into a PDF or CSV report in a new file and opens it. Both
 * ways end in a ReportOutcome that is empty on failure, and keptIfFinished then removes the file.
 * The PDF is laid out completely in memory before its file is created, while the CSV file exists
 * before its text is put together.
 */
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

// A report file this run created and could not finish is of no use to anyone.
ReportOutcome keptIfFinished(const ReportOutcome& outcome, QFile& file)
{
    // Called only after createReportFile succeeded, so the file removed is the one just created.
    if (!outcome)
        file.remove();
    return outcome;
}

} // namespace

void printArrays(PdfDocument& document, const std::vector<AbstractLineArray*>& arrays)
{
    for (const AbstractLineArray* entry : arrays) {
        // Tested before each entry, since a failed document can take no more pages; the caller
        // finds the failure with the same call.
        if (document.failed())
            return;
        // A group prints one page for itself, and its columns are not visited here. An entry that
        // is neither kind adds nothing.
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

ReportOutcome createArraysPdf(const Model& model, const QString& projectPath)
{
    PdfDocument document;
    if (!document.handle())
        return ReportOutcome();
    // A failure up to this point leaves nothing to clean up, because no file exists yet.
    printArrays(document, model.arrays());
    if (document.failed())
        return ReportOutcome();
    QFile file;
    if (!createReportFile(reportBaseName(projectPath, "File Create PDF", ReportName::WithExtension),
                          QLatin1String(pdfSuffix), file))
        return ReportOutcome();
    return keptIfFinished(Printer::saveAndOpen(document, file), file);
}

ReportOutcome createArraysCsv(const Model& model, const QString& projectPath)
{
    QFile file;
    if (!createReportFile(reportBaseName(projectPath, "File Create CSV"), QLatin1String(csvSuffix), file))
        return ReportOutcome();
    return keptIfFinished(writeArraysCsv(model.arrays(), file), file);
}

ReportOutcome writeArraysCsv(const std::vector<AbstractLineArray*>& arrays, QFile& file)
{
    QString text;
    for (const AbstractLineArray* entry : arrays)
        text += entry->csvText() + QLatin1String(csvEntryEnd);
    // Without arrays the file holds only the three bytes of the mark.
    const QByteArray bytes = QByteArray(utf8ByteOrderMark) + text.toUtf8();
    // flush pushes buffered bytes out now, so that a full disk shows up here and not after success
    // was reported.
    const bool written = file.isOpen() && file.write(bytes) == bytes.size() && file.flush();
    // Closed before opening, so the other application finds a finished file. Closing can fail as
    // well, hence the second look at the error.
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        return ReportOutcome();
    // The path is returned whether or not the application could be started.
    return ReportOutcome{file.fileName(), win::shellOpen(file.fileName())};
}

} // namespace zok
