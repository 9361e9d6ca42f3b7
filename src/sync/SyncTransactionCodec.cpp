// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncTransactionCodec.h"

#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "platform/crypto/ZqSha256.h"
#include "sync/SyncDecodingError.h"

#include <QDateTime>

#include <limits>

namespace
{

// In the order of SyncTransactionError::Case; a new case needs its name at the same position.
constexpr std::array<const char *, 5> caseNames{
    "invalidChecksum",
    "invalidHeader",
    "dataCorruption",
    "missingData",
    "tooLarge",
};

constexpr char lineFeed = '\n';

} // namespace

SyncTransactionError::SyncTransactionError(Case errorCase)
    : UserFacingError(u"syncTransaction", caseNames, errorCase)
    , m_case(errorCase)
{
}

// "+42" gives 42, while "4.2", "+" and an empty text give 0. The result alone does not tell a
// refused entry from a real build number 0.
quint32 syncBuildNumber(const QVariantMap &bundleInfo)
{
    const QVariant entry = bundleInfo.value(QStringLiteral("CFBundleVersion"));
    if (entry.typeId() != QMetaType::QString)
        return 0;
    // Keeps the characters alive: `text` is only a view into this string.
    const QString entryText = entry.toString();
    QStringView text = entryText;
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return 0;
    quint64 number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + static_cast<quint64>(c.unicode() - u'0');
        // Checked after each digit, so `number` is at most 4294967295 before the next
        // multiplication and the 64-bit value cannot overflow however long the text is.
        // "4294967296" gives 0.
        if (number > std::numeric_limits<quint32>::max())
            return 0;
    }
    return static_cast<quint32>(number);
}

quint32 appBuildNumber()
{
    static const quint32 number = syncBuildNumber(zqMainBundleInfo());
    return number;
}

// The change section is built first because the header carries its digest and length. Without
// changes the section is empty, `s` is 0 and the file ends with the header's line feed, a form
// that decoding accepts.
QByteArray encodeSyncTransaction(const ZqJsonValue::Array &changes,
                                 std::optional<qint64> timestamp,
                                 const std::optional<QString> &previousHash,
                                 const std::optional<QString> &deviceId,
                                 const std::optional<QString> &appTag)
{
    QByteArray section;
    for (size_t i = 0; i < changes.size(); ++i) {
        // Line feeds stand between changes only, with none after the last. They count towards `s`
        // and `c`: two changes of 7 and 9 bytes make a section of 17.
        if (i > 0)
            section.append(lineFeed);
        section.append(zqJSONStringUtf8(changes[i], false));
    }

    SyncTransactionHeader header;
    header.app = appTag;
    header.b = appBuildNumber();
    header.c = ZqSha256::digestText(section);
    header.did = deviceId;
    header.p = previousHash;
    header.s = section.size();
    // Whole seconds since the epoch. A timestamp of 0 is kept, since only an absent one is
    // replaced by the current time.
    header.t = timestamp ? *timestamp : QDateTime::currentSecsSinceEpoch();
    header.v = syncTransactionFormatVersion;

    // Sorted keys, slashes not escaped: the shared encoder's form. A header holds only texts and integers,
    // so it always has a JSON form.
    const std::optional<QByteArray> headerLine = zqJSONTextUtf8(header.toJson(), ZqJsonFormat::compact);
    if (!headerLine)
        throw ZqThrowException(QStringLiteral("Could not encode the transaction header"));

    QByteArray file;
    file.reserve(headerLine->size() + 1 + section.size());
    file.append(*headerLine);
    file.append(lineFeed);
    file.append(section);
    return file;
}

namespace
{

// Trouble with the file as a whole throws; trouble with a single change line is only counted and
// noted in the result. Nothing is logged here, which lets the two public functions differ in when
// the notes reach the log.
SyncTransactionDescription decodeTransaction(QByteArrayView data, bool skipValidation)
{
    if (data.isEmpty())
        throw SyncTransactionError(SyncTransactionError::Case::missingData);
    if (data.size() > syncTransactionMaximumBytes)
        throw SyncTransactionError(SyncTransactionError::Case::tooLarge);

    // Blank lines before the header are skipped; the header must end with a line feed.
    qsizetype headerStart = 0;
    while (headerStart < data.size() && data[headerStart] == lineFeed)
        ++headerStart;
    // Data made of nothing but line feeds ends here, as a file without a header and not as missing
    // data.
    if (headerStart == data.size())
        throw SyncTransactionError(SyncTransactionError::Case::invalidHeader);
    const qsizetype headerEnd = data.indexOf(lineFeed, headerStart);
    if (headerEnd < 0)
        throw SyncTransactionError(SyncTransactionError::Case::invalidHeader);

    SyncTransactionDescription description;
    try {
        // Only a SyncDecodingError is turned into invalidHeader; any other exception passes
        // through to the caller unchanged.
        description.header = SyncTransactionHeader::decode(data.sliced(headerStart, headerEnd - headerStart));
    } catch (const SyncDecodingError &) {
        throw SyncTransactionError(SyncTransactionError::Case::invalidHeader);
    }

    // When the header's line feed is the last byte, this is an empty view and the file has no
    // changes.
    const QByteArrayView section = data.sliced(headerEnd + 1);
    if (!skipValidation) {
        // Comparing lengths is cheap and tells a cut-off file from an altered one before anything
        // is hashed. The match is exact to the byte, so even an added line feed at the end fails
        // it.
        if (section.size() != description.header.s)
            throw SyncTransactionError(SyncTransactionError::Case::dataCorruption);
        if (ZqSha256::digestText(section) != description.header.c)
            throw SyncTransactionError(SyncTransactionError::Case::invalidChecksum);
    }

    qsizetype lineNumber = 0;
    qsizetype lineStart = 0;
    while (lineStart < section.size()) {
        qsizetype lineEnd = section.indexOf(lineFeed, lineStart);
        // The last change has no line feed after it, so it runs to the end of the section.
        if (lineEnd < 0)
            lineEnd = section.size();
        if (lineEnd > lineStart) {
            ++lineNumber;
            ZqJsonParser::Error error;
            std::optional<ZqJsonValue> value =
                ZqJsonParser::parse(section.sliced(lineStart, lineEnd - lineStart),
                                    ZqJsonParser::Syntax::strict,
                                    &error);
            // One damaged line costs that change, not the file's others.
            if (!value || !value->isObject())
                ++description.droppedLines;
            if (!value)
                description.droppedLineNotes.append(
                    QStringLiteral("#sync #read Skipping change line %1 of a transaction: %2 at byte %3")
                        .arg(lineNumber)
                        .arg(error.message)
                        .arg(error.offset));
            else if (value->isObject())
                description.lines.push_back(*std::move(value));
            else
                description.droppedLineNotes.append(
                    QStringLiteral("#sync #read Skipping change line %1 of a transaction: not a JSON object")
                        .arg(lineNumber));
        }
        // After an unterminated last line this lies one past the section's size, which is why the
        // loop tests with `<`.
        lineStart = lineEnd + 1;
    }
    return description;
}

} // namespace

SyncTransactionDescription decodeSyncTransaction(QByteArrayView data, bool skipValidation)
{
    // If decoding throws, no note is logged, not even for a file whose lines would have been
    // dropped.
    SyncTransactionDescription description = decodeTransaction(data, skipValidation);
    logDroppedLines(description);
    return description;
}

SyncTransactionDescription decodeSyncTransactionUnlogged(QByteArrayView data)
{
    // The notes stay in the result; unless the caller passes it to logDroppedLines, the skipped
    // lines leave no trace in the log.
    return decodeTransaction(data, false);
}

void logDroppedLines(const SyncTransactionDescription &transaction)
{
    for (const QString &note : transaction.droppedLineNotes)
        zqLogWarning(note);
}
