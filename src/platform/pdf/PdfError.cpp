// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

// Builds the name, title and message that UserFacingError takes from a single error case. The
// names stand in the order of PdfError::Case, one for each, and also end the message key: damaged
// gives error.pdf.damaged.
constexpr std::array<const char *, 8> caseNames{
    "empty",
    "notPdf",
    "damaged",
    "passwordRequired",
    "fileUnreadable",
    "tooLarge",
    "renderFailed",
    "writeFailed",
};

QString titleKeyFor(PdfError::Case errorCase)
{
    switch (errorCase) {
    case PdfError::Case::writeFailed:
        return u"error.pdf.title.save"_s;
    case PdfError::Case::renderFailed:
    case PdfError::Case::tooLarge:
        return u"error.pdf.title.draw"_s;
    // The cases left over all concern opening or reading, so a newly added case gets this title
    // too.
    default:
        return u"error.pdf.title.open"_s;
    }
}

} // namespace

PdfError::PdfError(Case errorCase, const QString &detail)
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(titleKeyFor(errorCase)),
                      zqLocalized(u"error.pdf."_s + zqCaseName(caseNames, errorCase)))
    , m_case(errorCase)
    , m_detail(detail)
{
}
