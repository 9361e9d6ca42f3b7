// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"
#include "foundation/ZqJsonValue.h"
#include "library/ZqTransactionFileLimit.h"
#include "sync/SyncTransactionHeader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The byte format of one transaction file: a compact JSON header line, a line feed, then one compact JSON
// line per change joined by line feeds. The header's `c` and `s` cover the change lines only; sealing and
// the chain hash over the stored bytes are the caller's. Stateless; any thread.

// Why a transaction file could not be read. tooLarge: beyond syncTransactionMaximumBytes, refused before
// anything is parsed.
class SyncTransactionError : public UserFacingError
{
public:
    enum class Case { invalidChecksum, invalidHeader, dataCorruption, missingData, tooLarge };

    explicit SyncTransactionError(Case errorCase);

    Case errorCase() const { return m_case; }

    friend bool operator==(const SyncTransactionError &a, const SyncTransactionError &b)
    {
        return a.m_case == b.m_case;
    }

private:
    Case m_case;
};

// No transaction of a save comes near this; anything larger is damaged or hostile and is not read.
constexpr qint64 syncTransactionMaximumBytes = zqTransactionFileMaximumBytes;

// The format version every file gets.
constexpr qint64 syncTransactionFormatVersion = 1;

struct SyncTransactionDescription {
    SyncTransactionHeader header;
    ZqJsonValue::Array lines; // the change objects in file order
    // Lines of the file that are no JSON object: left out of `lines`, each with a developer-log line.
    qsizetype droppedLines = 0;
    // That developer-log line of each dropped line, in file order.
    QStringList droppedLineNotes;
};

// The build number of an information dictionary's "CFBundleVersion": digits only (an optional leading
// "+"), fitting 32 bits; 0 for anything else.
quint32 syncBuildNumber(const QVariantMap &bundleInfo);

// The build number of this application, computed once.
quint32 appBuildNumber();

// The plain bytes of one file. Without a timestamp the current time is taken. Throws only what encoding
// the header throws.
QByteArray encodeSyncTransaction(const ZqJsonValue::Array &changes,
                                 std::optional<qint64> timestamp = std::nullopt,
                                 const std::optional<QString> &previousHash = std::nullopt,
                                 const std::optional<QString> &deviceId = std::nullopt,
                                 const std::optional<QString> &appTag = std::nullopt);

// The header and change objects of a file's plain bytes. Checks in this order, the first failure ending
// it: missingData, tooLarge, invalidHeader, then unless skipValidation the length (dataCorruption) before
// the checksum (invalidChecksum). A line that is not valid JSON, or JSON that is not an object, is
// skipped with a warning instead of failing the file.
SyncTransactionDescription decodeSyncTransaction(QByteArrayView data, bool skipValidation = false);

// The same, with validation, logging nothing: the caller logs the dropped lines' notes (logDroppedLines)
// once it uses the file, so that a file decoded twice (a read-ahead that was overtaken) warns once.
SyncTransactionDescription decodeSyncTransactionUnlogged(QByteArrayView data);

// The developer-log lines of the lines decoding left out.
void logDroppedLines(const SyncTransactionDescription &transaction);
