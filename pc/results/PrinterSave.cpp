// Writing the finished report: the library's memory stream copied into the file,
// which is then opened with the desktop's default application.

#include "results/Printer.h"

#include "results/PdfDocument.h"
#include "win/ShellExecute.h"

#include <QFile>

namespace zok {

namespace {

constexpr HPDF_UINT32 copyPieceBytes = 4096;

// False as soon as the stream cannot be read or the file not written.
bool copyStreamInto(HPDF_Doc doc, QFile& file)
{
    for (;;) {
        HPDF_BYTE piece[copyPieceBytes];
        HPDF_UINT32 size = copyPieceBytes;
        const HPDF_STATUS status = HPDF_ReadFromStream(doc, piece, &size);
        // The last piece comes with the stream's end, the next read with nothing.
        if (status != HPDF_OK && status != HPDF_STREAM_EOF)
            return false;
        if (size == 0)
            return true;
        if (file.write(reinterpret_cast<const char*>(piece), qint64(size)) != qint64(size))
            return false;
    }
}

} // namespace

ReportOutcome Printer::saveAndOpen(PdfDocument& document, QFile& file)
{
    HPDF_Doc doc = document.handle();
    bool written = doc && !document.failed() && file.isOpen() && HPDF_SaveToStream(doc) == HPDF_OK
                   && !document.failed();
    if (written && !copyStreamInto(doc, file)) {
        document.setError(HPDF_FILE_IO_ERROR);
        written = false;
    }
    if (written && !file.flush()) {
        document.setError(HPDF_FILE_IO_ERROR);
        written = false;
    }
    file.close();
    if (written && file.error() != QFileDevice::NoError) {
        document.setError(HPDF_FILE_IO_ERROR);
        written = false;
    }
    document.free();
    if (!written)
        return ReportOutcome();
    return ReportOutcome{file.fileName(), win::shellOpen(file.fileName())};
}

} // namespace zok
