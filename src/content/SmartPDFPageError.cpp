#include "content/SmartPDFPageError.h"

namespace
{

QString messageFor(SmartPDFPageError::Case errorCase)
{
    switch (errorCase) {
    case SmartPDFPageError::Case::cannotCreateBitmap:
        return QStringLiteral("No image of this size can be made for the page.");
    case SmartPDFPageError::Case::cannotGetPageAndContext:
        return QStringLiteral("The page could not be drawn.");
    case SmartPDFPageError::Case::couldNotOpenPageDictionary:
        return QStringLiteral("The page could not be opened.");
    case SmartPDFPageError::Case::couldNotReadResources:
        return QStringLiteral("The resources of the page could not be read.");
    case SmartPDFPageError::Case::cannotCopyData:
        return QStringLiteral("The page data could not be copied.");
    }
    return {};
}

} // namespace

SmartPDFPageError::SmartPDFPageError(Case errorCase)
    : UserFacingError(QStringLiteral("PDF Page Error"), messageFor(errorCase))
    , m_case(errorCase)
{
}
