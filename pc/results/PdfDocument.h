#pragma once

#include <hpdf.h>

namespace zok {

// A PDF document of the library with the first error its calls reported. The
// library's handler only records: nothing unwinds through the library, and the
// report checks the record instead.
class PdfDocument
{
public:
    // Null when the library cannot create a document.
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    HPDF_Doc handle() const { return handle_; }
    bool failed() const { return error_ != HPDF_OK; }
    HPDF_STATUS error() const { return error_; }
    HPDF_STATUS errorDetail() const { return detail_; }
    // A failure, kept unless one came first: the library's, through its handler, or
    // the report's own (a file that cannot be written).
    void setError(HPDF_STATUS error, HPDF_STATUS detail = HPDF_OK);
    // Frees the document; a second call does nothing.
    void free();

private:
    HPDF_Doc handle_ = nullptr;
    HPDF_STATUS error_ = HPDF_OK;
    HPDF_STATUS detail_ = HPDF_OK;
};

// The error handler given to the library; its user data is the document.
void HPDF_STDCALL pdfErrorHandler(HPDF_STATUS error, HPDF_STATUS detail, void* userData) noexcept;

} // namespace zok
