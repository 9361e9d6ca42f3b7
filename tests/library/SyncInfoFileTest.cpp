// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/SyncInfoFile.h"

#include "support/TestFiles.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Checks the exact text SyncInfoFile writes, what its decoder accepts and refuses, and how
// readInfoFile gets from a URL to a decoded value. The tests share sample(), which fills the
// optional fields and the encryption block, so one value serves as the expected result of
// encoding, of the round trip and of reading from disk. Decoding reports damage by throwing
// SyncInfoFileError, while readInfoFile answers a missing or damaged file with an empty result and
// a log line.
SyncInfoFile sample()
{
    SyncInfoFile info;
    info.apiVersion = 5;
    info.createClientId = QStringLiteral("0c5d0c5d0c5d0c5d0c5d0c5d0c");
    info.createDate = 1700000000;
    info.createDeviceId = QStringLiteral("d0c5d0c5d0c5d0c5d0c5d0c5d0");
    SyncEncryptionInfo block;
    block.algorithm = QStringLiteral("aes-256-gcm");
    block.kdf = QStringLiteral("pbkdf2");
    block.kdfHash = QStringLiteral("sha256");
    block.kdfIterations = 100000;
    // The slashes here, in verify and in workspaceId show whether the encoder writes "/" as it is
    // or as "\/".
    block.salt = QStringLiteral("ab/cd+ef");
    block.verify = QStringLiteral("v/1");
    info.encryption = block;
    info.workspaceId = QStringLiteral("work/space");
    info.workspaceType = QStringLiteral("dorvane2");
    return info;
}

} // namespace

TEST(SyncInfoFileTest, EncodesPrettySortedWithUnescapedSlashes)
{
    // Compared byte for byte: two blanks of indent per level, a blank on both sides of the colon,
    // keys in alphabetical order inside the nested block too, and no line break after the last
    // brace.
    const QByteArray expected = "{\n"
                                "  \"apiVersion\" : 5,\n"
                                "  \"createClientId\" : \"0c5d0c5d0c5d0c5d0c5d0c5d0c\",\n"
                                "  \"createDate\" : 1700000000,\n"
                                "  \"createDeviceId\" : \"d0c5d0c5d0c5d0c5d0c5d0c5d0\",\n"
                                "  \"encryption\" : {\n"
                                "    \"algorithm\" : \"aes-256-gcm\",\n"
                                "    \"kdf\" : \"pbkdf2\",\n"
                                "    \"kdfHash\" : \"sha256\",\n"
                                "    \"kdfIterations\" : 100000,\n"
                                "    \"salt\" : \"ab/cd+ef\",\n"
                                "    \"verify\" : \"v/1\"\n"
                                "  },\n"
                                "  \"workspaceId\" : \"work/space\",\n"
                                "  \"workspaceType\" : \"dorvane2\"\n"
                                "}";
    EXPECT_EQ(sample().encoded(), expected);
}

TEST(SyncInfoFileTest, AbsentOptionalsAreLeftOut)
{
    // createClientId, createDeviceId and encryption stay unset. Their keys must be missing from
    // the text altogether, not written as null.
    SyncInfoFile info;
    info.apiVersion = 5;
    info.createDate = 1;
    info.workspaceId = QStringLiteral("w");
    info.workspaceType = QStringLiteral("dorvane2");
    EXPECT_EQ(info.encoded(),
              QByteArray("{\n  \"apiVersion\" : 5,\n  \"createDate\" : 1,\n  \"workspaceId\" : \"w\",\n"
                         "  \"workspaceType\" : \"dorvane2\"\n}"));
}

TEST(SyncInfoFileTest, DecodesWhatItEncodes)
{
    EXPECT_EQ(SyncInfoFile::decode(sample().encoded()), sample());
}

TEST(SyncInfoFileTest, DecodingToleratesNullsAndUnknownKeys)
{
    // An explicit null for encryption reads the same as a missing key, and the list under the
    // unknown key "x" is skipped, not refused.
    const SyncInfoFile info = SyncInfoFile::decode(
        R"({"apiVersion":2,"createDate":3,"workspaceId":"w","workspaceType":"t","encryption":null,"x":[1]})");
    EXPECT_EQ(info.apiVersion, 2);
    EXPECT_FALSE(info.encryption);
    EXPECT_FALSE(info.createClientId);
}

TEST(SyncInfoFileTest, DecodingRefusesDamagedFiles)
{
    // The object cases each break one rule: a required key is missing, a number comes as text or
    // with a fraction, encryption is no object, or a field inside it has the wrong type.
    const char *cases[] = {
        "",
        "[]",
        "{\"apiVersion\":5,\"createDate\":1,\"workspaceId\":\"w\"}",                             // no type
        "{\"apiVersion\":\"5\",\"createDate\":1,\"workspaceId\":\"w\",\"workspaceType\":\"t\"}", // text
        "{\"apiVersion\":5.5,\"createDate\":1,\"workspaceId\":\"w\",\"workspaceType\":\"t\"}",
        "{\"apiVersion\":5,\"createDate\":1,\"workspaceId\":\"w\",\"workspaceType\":\"t\",\"encryption\":1}",
        "{\"apiVersion\":5,\"createDate\":1,\"workspaceId\":\"w\",\"workspaceType\":\"t\","
        "\"encryption\":{\"salt\":5}}",
        "{apiVersion:5,createDate:1,workspaceId:'w',workspaceType:'t'}", // JSON5 is not accepted
    };
    for (const char *text : cases) {
        // Names the offending text when a case fails, since all the cases share one expectation.
        SCOPED_TRACE(text);
        EXPECT_THROW(SyncInfoFile::decode(text), SyncInfoFileError);
    }
}

TEST(SyncInfoFileTest, ReadInfoFileTakesFolderOrFile)
{
    QTemporaryDir dir;
    writeTestFile(dir.filePath(QStringLiteral("info.json")), sample().encoded());
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    // Must hold before the results below are dereferenced, as an empty optional has no value to
    // compare.
    ASSERT_TRUE(readInfoFile(folder));
    EXPECT_EQ(*readInfoFile(folder), sample());
    EXPECT_EQ(*readInfoFile(QUrl::fromLocalFile(dir.path() + QStringLiteral("/"))), sample());
    EXPECT_EQ(*readInfoFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("info.json")))), sample());
    // No URL at all gives an empty result too, without an exception.
    EXPECT_FALSE(readInfoFile(std::nullopt));
}

TEST(SyncInfoFileTest, ReadInfoFileOfMissingOrInvalidFileLogs)
{
    QTemporaryDir dir;
    ZqLogRecorder recorder;
    EXPECT_FALSE(readInfoFile(QUrl::fromLocalFile(dir.path())));
    // Only the exact name counts as the file itself; "Info.json" is taken as a folder.
    writeTestFile(dir.filePath(QStringLiteral("Info.json")), sample().encoded());
    // The lookup goes to "Info.json/info.json", which cannot exist below a plain file.
    EXPECT_FALSE(readInfoFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Info.json")))));
    writeTestFile(dir.filePath(QStringLiteral("info.json")), "{not json");
    // Here the file is found but does not parse; the decoding error ends as a log line and does
    // not reach the caller.
    EXPECT_FALSE(readInfoFile(QUrl::fromLocalFile(dir.path())));
    int lines = 0;
    for (const auto &line : recorder.lines()) {
        if (line.message.startsWith(QStringLiteral("Error reading file: "))) {
            ++lines;
            EXPECT_EQ(line.level, ZqLogLevel_info);
        }
    }
    // One line for each failed read above: nothing in the folder, the name taken as a folder, and
    // the text that is not JSON.
    EXPECT_EQ(lines, 3);
}
