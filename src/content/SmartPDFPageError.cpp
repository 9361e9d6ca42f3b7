// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFPageError.h"

namespace
{

// Hands the base class the key pdfPage, the case names and the case itself; the names follow the
// order of SmartPDFPageError::Case.
constexpr std::array<const char *, 5> caseNames{
    "cannotCreateBitmap",
    "cannotGetPageAndContext",
    "couldNotOpenPageDictionary",
    "couldNotReadResources",
    "cannotCopyData",
};

} // namespace

SmartPDFPageError::SmartPDFPageError(Case errorCase)
    : UserFacingError(u"pdfPage", caseNames, errorCase)
    , m_case(errorCase)
{
}
