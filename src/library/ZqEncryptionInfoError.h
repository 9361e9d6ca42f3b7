// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

struct SyncEncryptionInfo;

// An encryption block this application cannot unlock: a cipher, key derivation or hash it does not
// know (a newer or foreign writer), or an iteration count no sane writer uses (a damaged file). Deriving
// with guessed parameters would only ever end in "wrong password", so the library is refused instead.
class ZqEncryptionInfoError : public UserFacingError
{
public:
    enum class Case { unsupportedAlgorithm, unsupportedKdf, unsupportedKdfHash, damagedIterations };

    ZqEncryptionInfoError(Case errorCase, QString value);

    Case errorCase() const { return m_case; }

    // The value at fault, as found in the file.
    const QString &value() const { return m_value; }

    // One line for logs: the case and the value.
    QString description() const override;

private:
    Case m_case;
    QString m_value;
};

// Accepts a block whose "algorithm", "kdf" and "kdfHash" are absent or "aes-256-gcm", "pbkdf2" and
// "sha256", and whose "kdfIterations" is absent or within 1 to 10,000,000; throws ZqEncryptionInfoError
// otherwise.
void zqValidateEncryptionInfo(const SyncEncryptionInfo &info);
