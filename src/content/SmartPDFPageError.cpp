#include "content/SmartPDFPageError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

constexpr std::array<const char *, 5> caseNames{
    "cannotCreateBitmap",
    "cannotGetPageAndContext",
    "couldNotOpenPageDictionary",
    "couldNotReadResources",
    "cannotCopyData",
};

} // namespace

SmartPDFPageError::SmartPDFPageError(Case errorCase)
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(u"error.pdfPage.title"_s),
                      zqLocalized(u"error.pdfPage."_s + zqCaseName(caseNames, errorCase)))
    , m_case(errorCase)
{
}
