#include "platform/pdf/PdfError.h"

namespace
{

QString titleFor(PdfError::Case errorCase)
{
    switch (errorCase) {
    case PdfError::Case::writeFailed:
        return QStringLiteral("Cannot Save PDF");
    case PdfError::Case::renderFailed:
    case PdfError::Case::tooLarge:
        return QStringLiteral("Cannot Draw PDF Page");
    default:
        return QStringLiteral("Cannot Open PDF");
    }
}

QString messageFor(PdfError::Case errorCase)
{
    switch (errorCase) {
    case PdfError::Case::empty:
        return QStringLiteral("The file is empty.");
    case PdfError::Case::notPdf:
        return QStringLiteral("The file is not a PDF document.");
    case PdfError::Case::damaged:
        return QStringLiteral("The PDF document is damaged and cannot be read.");
    case PdfError::Case::passwordRequired:
        return QStringLiteral("The PDF document is protected with a password.");
    case PdfError::Case::fileUnreadable:
        return QStringLiteral("The file could not be read.");
    case PdfError::Case::tooLarge:
        return QStringLiteral("The PDF page is too large to be drawn.");
    case PdfError::Case::renderFailed:
        return QStringLiteral("The PDF page could not be drawn.");
    case PdfError::Case::writeFailed:
        return QStringLiteral("The PDF document could not be written.");
    }
    return {};
}

} // namespace

PdfError::PdfError(Case errorCase, const QString &detail)
    : UserFacingError(titleFor(errorCase), messageFor(errorCase))
    , m_case(errorCase)
    , m_detail(detail)
{
}
