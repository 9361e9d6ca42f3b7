// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncDecodingError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

// Gives each decoding failure its case name and a localized title, and passes both to the base
// class with the debug description. The names stand in the order of the enumerators, which has to
// be kept when a case is added.
constexpr std::array<const char *, 4> caseNames{"keyNotFound",
                                                "valueNotFound",
                                                "typeMismatch",
                                                "dataCorrupted"};

QString titleFor(SyncDecodingError::Case errorCase)
{
    // Without a default label, a compiler that checks switches can point out a new case; until it
    // is handled, it gets the format title.
    switch (errorCase) {
    case SyncDecodingError::Case::keyNotFound:
    case SyncDecodingError::Case::valueNotFound:
        return zqLocalized(u"error.syncDecoding.missing"_s);
    case SyncDecodingError::Case::typeMismatch:
    case SyncDecodingError::Case::dataCorrupted:
        break;
    }
    return zqLocalized(u"error.syncDecoding.format"_s);
}

} // namespace

SyncDecodingError::SyncDecodingError(Case errorCase,
                                     const QString &codingPath,
                                     const QString &debugDescription)
    : UserFacingError(zqCaseName(caseNames, errorCase), titleFor(errorCase), debugDescription)
    , m_case(errorCase)
    , m_codingPath(codingPath)
{
}
