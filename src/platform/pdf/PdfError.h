// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// What the PDF engine raises when a document cannot be opened, read, drawn or written. Every MuPDF
// failure ends here, so callers see one error type with a case they can act on.
class PdfError : public UserFacingError
{
public:
    enum class Case {
        empty,            // no bytes at all
        notPdf,           // the bytes do not start like a PDF file
        damaged,          // a PDF that MuPDF could not read or repair
        passwordRequired, // encrypted with a user password we do not have
        fileUnreadable,   // the file could not be opened or read
        tooLarge,         // a raster or page count beyond what we are willing to allocate
        renderFailed,     // drawing a page failed part-way
        writeFailed,      // writing the document out failed
    };

    // detail is a short technical reason for logs (MuPDF's message); it never holds document text.
    explicit PdfError(Case errorCase, const QString &detail = {});

    Case errorCase() const { return m_case; }

    const QString &detail() const { return m_detail; }

private:
    Case m_case;
    QString m_detail;
};
