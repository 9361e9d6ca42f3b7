// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTokenError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

// Picks the identifier from the case, while title and message are the same localized texts for
// both; the detail stays out of them.
ZRTokenError::ZRTokenError(Case errorCase, const QString &detail)
    : UserFacingError(errorCase == Case::unknownKey ? u"unknownKey"_s : u"unexpectedElement"_s,
                      zqLocalized(u"template.error.title"_s),
                      zqLocalized(u"template.error.message"_s))
    , m_case(errorCase)
    , m_detail(detail)
{
}
