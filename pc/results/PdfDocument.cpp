/*
 * Wraps a PDF library document and records the first error, whether it comes through the library's
 * C callback or from the report itself.
 */
#include "results/PdfDocument.h"

#include "results/ReportLog.h"

namespace zok {

PdfDocument::PdfDocument()
{
    // The members already hold their defaults here, so an error raised inside HPDF_New is
    // recorded.
    handle_ = HPDF_New(&pdfErrorHandler, this);
}

PdfDocument::~PdfDocument()
{
    free();
}

void PdfDocument::setError(HPDF_STATUS error, HPDF_STATUS detail)
{
    if (error_ != HPDF_OK)
        return;
    error_ = error;
    detail_ = detail;
}

void PdfDocument::free()
{
    if (handle_)
        HPDF_Free(handle_);
    // Cleared because the destructor calls this again after an explicit free; the error record
    // stays readable.
    handle_ = nullptr;
}

void HPDF_STDCALL pdfErrorHandler(HPDF_STATUS error, HPDF_STATUS detail, void* userData) noexcept
{
    if (auto* document = static_cast<PdfDocument*>(userData))
        document->setError(error, detail);
    try {
        qCDebug(reportLog, "PDF library error 0x%04X, detail %u", unsigned(error), unsigned(detail));
    } catch (...) {
        // The library is a C library: nothing may unwind through it.
    }
}

} // namespace zok
