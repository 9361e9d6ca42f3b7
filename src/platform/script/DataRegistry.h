// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class DataRegistryPrivate;

// Bytes handed to scripts without becoming one script value: native code parks them under an identifier,
// the script pulls them in chunks of its own size as Base64 text and may release them. One instance per
// process, never released; any thread. Reads run side by side, writes alone, and a read made after a
// store (or remove) returned sees it.
class DataRegistry
{
public:
    static DataRegistry &shared();

    ~DataRegistry();
    DataRegistry(const DataRegistry &) = delete;
    DataRegistry &operator=(const DataRegistry &) = delete;

    // Replaces an earlier entry of the identifier.
    void store(const QByteArray &data, const QString &identifier);

    // Base64 (standard alphabet, padded, no line breaks) of the bytes from offset up to offset + length,
    // cut at the end of the data. None, with a warning, when there is no entry, the offset is negative or
    // not below the size, the length is negative or offset + length leaves the 64-bit range.
    std::optional<QString> getChunk(const QString &identifier,
                                    std::int64_t offset,
                                    std::int64_t length) const;

    std::optional<std::int64_t> dataSize(const QString &identifier) const;

    // A missing entry is no error.
    void remove(const QString &identifier);

private:
    DataRegistry();

    std::unique_ptr<DataRegistryPrivate> d;
};
