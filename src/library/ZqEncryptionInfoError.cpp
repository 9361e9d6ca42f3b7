#include "library/ZqEncryptionInfoError.h"

#include "library/SyncInfoFile.h"
#include "platform/crypto/ZqPbkdf2.h"

#include <QCoreApplication>

#include <utility>

namespace
{

QString messageFor(ZqEncryptionInfoError::Case errorCase, const QString &value)
{
    switch (errorCase) {
    case ZqEncryptionInfoError::Case::unsupportedAlgorithm:
        return QCoreApplication::translate("ZqEncryptionInfoError",
                                           "The library is encrypted with \"%1\", which this version of the "
                                           "application does not support.")
            .arg(value);
    case ZqEncryptionInfoError::Case::unsupportedKdf:
        return QCoreApplication::translate("ZqEncryptionInfoError",
                                           "The library's password is protected with the key derivation "
                                           "\"%1\", which this version of the application does not support.")
            .arg(value);
    case ZqEncryptionInfoError::Case::unsupportedKdfHash:
        return QCoreApplication::translate("ZqEncryptionInfoError",
                                           "The library's key derivation uses the hash \"%1\", which this "
                                           "version of the application does not support.")
            .arg(value);
    case ZqEncryptionInfoError::Case::damagedIterations:
        return QCoreApplication::translate("ZqEncryptionInfoError",
                                           "The library is damaged: its encryption settings are invalid.");
    }
    return {};
}

QString caseName(ZqEncryptionInfoError::Case errorCase)
{
    switch (errorCase) {
    case ZqEncryptionInfoError::Case::unsupportedAlgorithm:
        return QStringLiteral("unsupportedAlgorithm");
    case ZqEncryptionInfoError::Case::unsupportedKdf:
        return QStringLiteral("unsupportedKdf");
    case ZqEncryptionInfoError::Case::unsupportedKdfHash:
        return QStringLiteral("unsupportedKdfHash");
    case ZqEncryptionInfoError::Case::damagedIterations:
        return QStringLiteral("damagedIterations");
    }
    return {};
}

void expect(const std::optional<QString> &value, const char *known, ZqEncryptionInfoError::Case errorCase)
{
    if (value && *value != QLatin1String(known))
        throw ZqEncryptionInfoError(errorCase, *value);
}

} // namespace

ZqEncryptionInfoError::ZqEncryptionInfoError(Case errorCase, QString value)
    : UserFacingError(QCoreApplication::translate("ZqEncryptionInfoError", "Cannot Unlock Library"),
                      messageFor(errorCase, value))
    , m_case(errorCase)
    , m_value(std::move(value))
{
}

QString ZqEncryptionInfoError::description() const
{
    return caseName(m_case) + QStringLiteral(" \"") + m_value + QLatin1Char('"');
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
