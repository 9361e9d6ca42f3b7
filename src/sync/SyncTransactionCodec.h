#pragma once

#include "foundation/UserFacingError.h"
#include "foundation/ZqJsonValue.h"
#include "library/ZqTransactionFileLimit.h"
#include "sync/SyncTransactionHeader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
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

// A change line that is not valid JSON: the parser's reason, the line's number (1 for the first change
// line) and the byte offset within the line.
class SyncTransactionLineError : public UserFacingError
{
public:
    SyncTransactionLineError(const QString &parserMessage, qsizetype lineNumber, qsizetype offset);

    const QString &parserMessage() const { return m_parserMessage; }

    qsizetype lineNumber() const { return m_lineNumber; }

    qsizetype offset() const { return m_offset; }

private:
    QString m_parserMessage;
    qsizetype m_lineNumber;
    qsizetype m_offset;
};

// No transaction of a save comes near this; anything larger is damaged or hostile and is not read.
constexpr qint64 syncTransactionMaximumBytes = zqTransactionFileMaximumBytes;

// The format version every file gets.
constexpr qint64 syncTransactionFormatVersion = 1;

struct SyncTransactionDescription {
    SyncTransactionHeader header;
    ZqJsonValue::Array lines; // the change objects in file order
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
// the checksum (invalidChecksum), then each line (SyncTransactionLineError). A line holding valid JSON
// that is not an object is skipped with a warning instead of failing the file.
SyncTransactionDescription decodeSyncTransaction(QByteArrayView data, bool skipValidation = false);
