// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqStorage.h"

#include <QString>

#include <mutex>
#include <optional>

// The state of a storage, each part read and written under the lock: any thread may ask.
class ZqStoragePrivate
{
public:
    mutable std::mutex lock;
    QString fileExtension = QStringLiteral(".dat");
    std::optional<ZqSymmetricKey> encryptionKey;
};
