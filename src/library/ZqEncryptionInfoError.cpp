// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqEncryptionInfoError.h"

#include "foundation/ZqLocalizedString.h"
#include "library/SyncInfoFile.h"
#include "platform/crypto/ZqPbkdf2.h"

#include <utility>

namespace
{

constexpr std::array<const char *, 4> caseNames{
    "unsupportedAlgorithm",
    "unsupportedKdf",
    "unsupportedKdfHash",
    "damagedIterations",
};

QString messageFor(ZqEncryptionInfoError::Case errorCase, const QString &value)
{
    const QString text =
        zqLocalized(QStringLiteral("error.encryptionInfo.") + zqCaseName(caseNames, errorCase));
    // The damaged count is not shown: it means nothing to the reader.
    return errorCase == ZqEncryptionInfoError::Case::damagedIterations ? text : text.arg(value);
}

void expect(const std::optional<QString> &value, const char *known, ZqEncryptionInfoError::Case errorCase)
{
    if (value && *value != QLatin1String(known))
        throw ZqEncryptionInfoError(errorCase, *value);
}

} // namespace

ZqEncryptionInfoError::ZqEncryptionInfoError(Case errorCase, QString value)
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(QStringLiteral("error.encryptionInfo.title")),
                      messageFor(errorCase, value))
    , m_case(errorCase)
    , m_value(std::move(value))
{
}

QString ZqEncryptionInfoError::description() const
{
    return caseName() + QStringLiteral(" \"") + m_value + QLatin1Char('"');
}

void zqValidateEncryptionInfo(const SyncEncryptionInfo &info)
{
    expect(info.algorithm, "aes-256-gcm", ZqEncryptionInfoError::Case::unsupportedAlgorithm);
    expect(info.kdf, "pbkdf2", ZqEncryptionInfoError::Case::unsupportedKdf);
    expect(info.kdfHash, "sha256", ZqEncryptionInfoError::Case::unsupportedKdfHash);
    if (info.kdfIterations && !zqIsAcceptableKdfIterations(*info.kdfIterations))
        throw ZqEncryptionInfoError(ZqEncryptionInfoError::Case::damagedIterations,
                                    QString::number(*info.kdfIterations));
}
