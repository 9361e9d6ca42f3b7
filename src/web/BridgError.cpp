// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

// Builds the bridge's error from a case and a text: the name comes from caseNames, so a new Case
// needs an entry there, and description() joins both.
constexpr std::array<const char *, 1> caseNames{"invalidData"};

} // namespace

BridgError::BridgError(Case errorCase, const QString &text)
    : UserFacingError(zqCaseName(caseNames, errorCase), zqLocalized(u"error.bridge.title"_s), text)
    , m_case(errorCase)
    , m_text(text)
{
}

QString BridgError::description() const
{
    return caseName() + u"(\""_s + m_text + u"\")"_s;
}
