// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/SyncReadWarning.h"

#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"

#include <array>

namespace
{

// Builds the alert for a sync read problem. These names stand in the order of Case and must keep
// to it.
constexpr std::array<const char *, 3> caseNames{"transactionsSkipped", "changeLinesDropped", "newerFormat"};

} // namespace

// The case name also completes the message key, as in "error.syncRead.newerFormat", and count
// fills that text's placeholder.
SyncReadWarning::SyncReadWarning(Case errorCase, qint64 count)
    : UserFacingError(
        zqCaseName(caseNames, errorCase),
        zqLocalized(QStringLiteral("error.syncRead.title")),
        zqLocalized(QStringLiteral("error.syncRead.") + zqCaseName(caseNames, errorCase)).arg(count))
    , m_case(errorCase)
{
}

QUrl SyncReadWarning::helpUrl() const
{
    return zqHelpLink(QStringLiteral("repair"));
}
