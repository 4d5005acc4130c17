#include "results/PdfDocument.h"

#include "results/ReportLog.h"

namespace zok {

PdfDocument::PdfDocument()
{
    handle_ = HPDF_New(&PdfDocument::errorHandler, this);
}

PdfDocument::~PdfDocument()
{
    free();
}

void PdfDocument::setError(HPDF_STATUS error)
{
    if (error_ == HPDF_OK)
        error_ = error;
}

void PdfDocument::free()
{
    if (handle_)
        HPDF_Free(handle_);
    handle_ = nullptr;
}

void HPDF_STDCALL PdfDocument::errorHandler(HPDF_STATUS error, HPDF_STATUS detail, void* userData) noexcept
{
    auto* document = static_cast<PdfDocument*>(userData);
    if (document && document->error_ == HPDF_OK) {
        document->error_ = error;
        document->detail_ = detail;
    }
    try {
        qCDebug(reportLog, "PDF library error 0x%04X, detail %u", unsigned(error), unsigned(detail));
    } catch (...) {
        // The library is a C library: nothing may unwind through it.
    }
}

} // namespace zok
