// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqStorage.h"

// The storage of a library folder that no document has open: the one library creation, duplication and
// migration write. The folder itself is created on the first write when it is missing.
class ZqStorageSystem : public ZqStorage
{
public:
    explicit ZqStorageSystem(QUrl url);

    std::optional<QUrl> url() const override { return m_url; }

    void zqWrite(const QStringList &path, const QByteArray &data) override;
    bool zqWriteExclusive(const QStringList &path, const QByteArray &data) override;
    std::optional<QByteArray> readRaw(const QStringList &path,
                                      bool relaxed = false,
                                      bool mapped = false) override;
    // Empty when the area folder cannot be listed.
    QStringList zqStorageClientIdList(bool assets = false) override;

private:
    QUrl m_url;
};
