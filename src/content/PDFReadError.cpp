// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/PDFReadError.h"

using namespace Qt::StringLiterals;

namespace
{

// Names the page errors for the base class and builds their description. The names stand in the
// order of Case; keep both lists in step.
constexpr std::array<const char *, 5> caseNames{
    "couldNotOpenPage",
    "couldNotGetPageReference",
    "couldNotOpenPageDictionary",
    "couldNotReadResources",
    "cannotCopyData",
};

} // namespace

PDFReadError::PDFReadError(Case errorCase, int page)
    : UserFacingError(u"pdfRead", caseNames, errorCase)
    , m_case(errorCase)
    , m_page(page)
{
}

QString PDFReadError::description() const
{
    // Page 3 gives couldNotOpenPage(3); other cases leave the number out.
    if (m_case == Case::couldNotOpenPage)
        return caseName() + u'(' + QString::number(m_page) + u')';
    return caseName();
}
