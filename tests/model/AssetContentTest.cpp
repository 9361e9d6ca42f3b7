// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/AssetContent.h"

#include "foundation/ZqFileError.h"
#include "model/AssetInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how a content description is made from bytes or a file, how its checksum is verified, and
// how it survives the trip through an asset URL and JSON. Data in memory and a streamed file must
// give the same checksum, so either can stand for the same asset. Helpers supply repeatable bytes,
// write them to a temporary folder and check the checksum's form. This constant is the client id
// put into the asset URLs.
const QString client = u"0123456789abcdefghjkmnpqrt"_s;

// Repeatable bytes computed from their position: index 7 gives 917 + 1 = 918, and its low byte is
// 150. The i / 7 term keeps the data from repeating every 256 bytes, so a block read twice or
// skipped would alter the checksum.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return bytes;
}

// The file is closed when this returns, which flushes the bytes, so callers can read it through
// the URL at once. EXPECT is used because ASSERT can't be used in a function that returns a value.
QUrl writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

bool isChecksumText(const QString &text)
{
    // 43 characters of 6 bits hold a 32-byte digest in URL-safe Base64 without its padding sign.
    // The expression is static so that it is compiled once.
    static const QRegularExpression form(u"^[A-Za-z0-9_-]{43}$"_s);
    return form.match(text).hasMatch();
}

TEST(AssetContentTest, EmptyDataHasTheDigestOfNoBytes)
{
    const AssetContent content = AssetContent::fromData(QByteArray());
    EXPECT_EQ(content.size, 0);
    // Without a type or name given, the type falls back to this generic one and the name stays
    // empty.
    EXPECT_EQ(content.type, u"application/octet-stream"_s);
    EXPECT_EQ(content.name, QString());
    EXPECT_EQ(content.checksum, u"47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU"_s);
}

TEST(AssetContentTest, StreamedAndInMemoryChecksumsAgreeAcrossTheChunkSize)
{
    QTemporaryDir dir;
    // Sizes around 1 MiB (1048576 bytes): one below, exact and one above, then three full blocks
    // with a tail of 5 bytes. Empty and one-byte files cover the short end.
    for (qsizetype size : {qsizetype(0),
                           qsizetype(1),
                           qsizetype(1048575),
                           qsizetype(1048576),
                           qsizetype(1048577),
                           qsizetype(3 * 1048576 + 5)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = pattern(size);
        const QUrl url = writeFile(dir, u"file-%1.bin"_s.arg(size), bytes);
        const AssetContent memory = AssetContent::fromData(bytes);
        const AssetContent streamed = AssetContent::fromFile(url);
        EXPECT_EQ(streamed.checksum, memory.checksum);
        EXPECT_EQ(streamed.size, size);
        EXPECT_TRUE(isChecksumText(memory.checksum)) << memory.checksum.toStdString();
        EXPECT_TRUE(zqVerifyAssetChecksum(bytes, memory.checksum));
    }
}

TEST(AssetContentTest, FileContentTakesTypeAndNameFromTheFile)
{
    QTemporaryDir dir;
    const AssetContent pdf = AssetContent::fromFile(writeFile(dir, u"Scan 1.pdf"_s, "%PDF-1.4\n"));
    EXPECT_EQ(pdf.type, u"application/pdf"_s);
    EXPECT_EQ(pdf.name, u"Scan 1.pdf"_s);
    // Eight visible characters and the newline make nine bytes.
    EXPECT_EQ(pdf.size, 9);
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // literal at once.
    const AssetContent unknown =
        AssetContent::fromFile(writeFile(dir, u"blob.zzqq"_s, QByteArray("\x00\x01\xff", 3)));
    EXPECT_EQ(unknown.type, u"application/octet-stream"_s);
}

TEST(AssetContentTest, MissingFileThrows)
{
    QTemporaryDir dir;
    const QUrl missing = QUrl::fromLocalFile(dir.filePath(u"missing.pdf"_s));
    // Caught by hand because EXPECT_THROW checks only the type, and here the error case matters
    // too. Reaching the line after the call is itself a failure.
    try {
        AssetContent::fromFile(missing);
        ADD_FAILURE() << "content from nothing";
    } catch (const ZqFileError &error) {
        EXPECT_EQ(error.errorCase(), ZqFileError::Case::noSuchFile);
    }
    // A URL that isn't a local file and a path that is a folder must fail with the same error
    // type; which case they report is left open.
    EXPECT_THROW(AssetContent::fromFile(QUrl(u"https://example.com/a.pdf"_s)), ZqFileError);
    EXPECT_THROW(AssetContent::fromFile(QUrl::fromLocalFile(dir.path())), ZqFileError);
}

TEST(AssetContentTest, VerificationAcceptsEveryWrittenFormAndNothingElse)
{
    const QByteArray bytes = pattern(5000);
    const QString text = AssetContent::fromData(bytes).checksum;
    // The same digest in the standard Base64 alphabet, with + and / in place of - and _. This
    // form, the URL-safe one and the padded one must all verify.
    QString standard = text;
    standard.replace(u'-', u'+').replace(u'_', u'/');
    EXPECT_TRUE(zqVerifyAssetChecksum(bytes, text));
    EXPECT_TRUE(zqVerifyAssetChecksum(bytes, text + u'='));
    EXPECT_TRUE(zqVerifyAssetChecksum(bytes, standard));
    // Flips a single bit in the first, middle and last byte, so a check that skips either end of
    // the data would be noticed.
    for (qsizetype i : {qsizetype(0), qsizetype(2500), qsizetype(4999)}) {
        QByteArray changed = bytes;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(zqVerifyAssetChecksum(changed, text)) << i;
    }
    EXPECT_FALSE(zqVerifyAssetChecksum(bytes, QString()));
    // The refused forms differ in kind: 42 characters are too short, while the next two have the
    // full 43 but contain characters outside the alphabet, the last one beyond ASCII.
    EXPECT_FALSE(zqVerifyAssetChecksum(bytes, text.left(42)));
    EXPECT_FALSE(zqVerifyAssetChecksum(bytes, text.left(40) + u"!!!"_s));
    EXPECT_FALSE(zqVerifyAssetChecksum(bytes, text.left(42) + QChar(0x00e9)));
}

TEST(AssetContentTest, ReferenceMatchesTheRecordsAndParsesBack)
{
    const AssetContent content = AssetContent::fromData(QByteArray(), QString(), u"application/pdf"_s);
    const QString url = content.assetUrl(client, 3);
    // The URL must equal the one an AssetInfo with the same fields builds, so both ways of writing
    // a reference stay interchangeable.
    EXPECT_EQ(url,
              (AssetInfo{client, 3, content.size, content.type, content.checksum, content.name}).assetUrl());
    const std::optional<AssetInfo> parsed = assetInfoFromAssetUrl(url);
    ASSERT_TRUE(parsed);
    // Size zero and an empty name must come back as such and not make the URL unreadable.
    EXPECT_EQ(parsed->size, 0);
    EXPECT_EQ(parsed->name, QString());
    EXPECT_EQ(parsed->type, u"application/pdf"_s);
    EXPECT_EQ(parsed->checksum, content.checksum);
}

TEST(AssetContentTest, NamesAreKeptAsGivenButForControlCharacters)
{
    struct Case {
        QString given;
        QString stored;
    };

    // Slashes and dots stay as given, even in names that look like paths, so a stored name must
    // not be taken for a bare file name. Only the newline is replaced, by an underscore.
    for (const Case &c : {Case{u"Invoice.pdf"_s, u"Invoice.pdf"_s},
                          Case{u"2024/March/Invoice.pdf"_s, u"2024/March/Invoice.pdf"_s},
                          Case{u"../../etc/passwd"_s, u"../../etc/passwd"_s},
                          Case{u".."_s, u".."_s},
                          Case{u"line\nbreak.pdf"_s, u"line_break.pdf"_s}}) {
        SCOPED_TRACE(c.given.toStdString());
        const AssetContent content = AssetContent::fromData("x", c.given);
        EXPECT_EQ(content.name, c.stored);
        // The name must also pass through the URL unchanged, slashes included.
        const std::optional<AssetInfo> read = assetInfoFromAssetUrl(content.assetUrl(client, 1));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name, c.stored);
    }
}

TEST(AssetContentTest, JsonRoundTrip)
{
    const AssetContent content = AssetContent::fromData("abc", u"a.txt"_s, u"text/plain"_s);
    EXPECT_EQ(AssetContent::fromJson(content.toJson()), content);
    // Each broken value starts from a fresh toJson, so it has exactly one defect: here a missing
    // key, below a size of the wrong type.
    ZqJsonValue missing = content.toJson();
    missing.objectRef().erase(u"checksum"_s);
    EXPECT_THROW(AssetContent::fromJson(missing), AssetCodingError);
    ZqJsonValue wrong = content.toJson();
    // A number written as text is refused, not converted.
    wrong.objectRef()[u"size"_s] = u"3"_s;
    EXPECT_THROW(AssetContent::fromJson(wrong), AssetCodingError);
}

} // namespace
