// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportError.h"

#include "foundation/ZqLocalizedString.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// The entries stand in the order of ZRExportError::Case, one for each enumerator, and a new case
// needs its name at the same place. The name also ends the key of the message, as in
// "export.error.pdfWrite".
constexpr std::array<const char *, 13> caseNames = {
    "csvWrite",
    "xlsWrite",
    "jsonWrite",
    "pdfWrite",
    "datevWrite",
    "zipWrite",
    "copyFailed",
    "destinationRefused",
    "folderCreation",
    "targetFolderMissing",
    "cancelled",
    "documentUnreadable",
    "unexpectedFailure",
};

} // namespace

ZRExportError::ZRExportError(Case errorCase, const QString &detail)
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(u"error.export.title"_s),
                      zqLocalized(u"export.error."_s + zqCaseName(caseNames, errorCase)))
    , m_case(errorCase)
    , m_detail(detail)
{
}

QString ZRExportError::description() const
{
    // Only this text carries the detail, in brackets; message() stays without it.
    return m_detail.isEmpty() ? message() : message() + u" ("_s + m_detail + u')';
}
