// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncTransactionCodec.h"

#include "foundation/Decimal.h"
#include "foundation/ZqJsonParser.h"
#include "platform/crypto/ZqRandomBytes.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/crypto/ZqSha256.h"
#include "support/ErrorCaseChecks.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncValueHelpers.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Text that does not parse is reported and replaced by a null value, so the calling test goes on
// without dereferencing an empty optional.
ZqJsonValue json(const char *text)
{
    std::optional<ZqJsonValue> value = ZqJsonParser::parse(QByteArray(text));
    EXPECT_TRUE(value) << text;
    return value.value_or(ZqJsonValue());
}

// The keys stand in no sorted order here, while the exact-bytes test expects them sorted in the
// file.
ZqJsonValue::Array twoChanges()
{
    return {json(R"({"_v":3,"gross":12.34,"_type":"DocumentSchema","_id":"a1"})"),
            json(R"({"url":"https://x.example/a/b","_id":"b2","_deleted":true})")};
}

// Turns the exception into a value that can be compared. If decoding succeeds, the failure is
// recorded before the return, so the missingData returned then cannot make a test pass, even one
// that expects that case. Exceptions of other types are not caught.
SyncTransactionError::Case decodeFailure(const QByteArray &data, bool skipValidation = false)
{
    try {
        decodeSyncTransaction(data, skipValidation);
    } catch (const SyncTransactionError &error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "decoded: " << data.constData();
    return SyncTransactionError::Case::missingData;
}

// How the library's storage keeps a file: as it is, or sealed for an encrypted library.
struct Sealing {
    std::function<QByteArray(const QByteArray &)> seal;
    // Must undo what `seal` did; both have to come from the same Sealing object.
    std::function<QByteArray(const QByteArray &)> open;
};

Sealing plainStorage()
{
    return {[](const QByteArray &plain) { return plain; }, [](const QByteArray &stored) { return stored; }};
}

// AES-256-GCM under a fresh key, as the storage of an encrypted library stores its files.
Sealing sealedStorage()
{
    // Each call draws a new key, so files sealed through one Sealing cannot be opened through
    // another. The lambdas hold the key by value and thus remain valid after this function
    // returns.
    const ZqSymmetricKey key = *ZqSymmetricKey::fromBytes(zqRandomBytes(ZqSymmetricKey::length));
    return {[key](const QByteArray &plain) { return ZqSealedBox::seal(plain, key); },
            [key](const QByteArray &stored) { return ZqSealedBox::open(stored, key); }};
}

// Three files of one client as stored, each chained to the previous one's stored bytes, the first to the
// library's info file.
std::vector<QByteArray> writeChain(const Sealing &sealing, const QString &infoChecksum)
{
    std::vector<QByteArray> stored;
    QString previous = infoChecksum;
    for (int index = 0; index < 3; ++index) {
        ZqJsonValue::Array changes;
        // The value n is index * 10 + i, so the three files differ in content: the middle one
        // holds 10 to 14 and the last one 20 to 24.
        for (int i = 0; i < 5; ++i)
            changes.push_back(ZqJsonValue(
                ZqJsonValue::Object{{QStringLiteral("_id"), ZqJsonValue(QStringLiteral("r%1").arg(i))},
                                    {QStringLiteral("n"), ZqJsonValue(index * 10 + i)}}));
        // The first file alone carries the device and the app; the later ones leave both out. The
        // timestamps are 100, 101 and 102.
        const QByteArray plain = index == 0 ? encodeSyncTransaction(changes,
                                                                    100 + index,
                                                                    previous,
                                                                    QStringLiteral("dev"),
                                                                    QStringLiteral("dk"))
                                            : encodeSyncTransaction(changes, 100 + index, previous);
        stored.push_back(sealing.seal(plain));
        // The digest is taken after sealing, over the bytes as stored. Hashing the plain text
        // instead would break the links for sealed storage, because verifyChain hashes the stored
        // bytes too.
        previous = ZqSha256::digestText(stored.back());
    }
    return stored;
}

struct ChainCheck {
    std::vector<bool> readable; // the file opens and decodes with validation
    std::vector<bool> linked;   // its p names the previous file's stored bytes (or the info file)
};

// Goes on after a file that fails, so that the result has one entry in each list per stored file
// and shows how far the damage reaches.
ChainCheck verifyChain(const Sealing &sealing,
                       const std::vector<QByteArray> &stored,
                       const QString &infoChecksum)
{
    ChainCheck check;
    QString expectedPrevious = infoChecksum;
    for (const QByteArray &file : stored) {
        // Both flags start as false and are set only after the step they stand for, so a file that
        // cannot be opened or decoded counts as neither readable nor linked.
        bool readable = false;
        bool linked = false;
        try {
            const SyncTransactionDescription description = decodeSyncTransaction(sealing.open(file));
            readable = true;
            linked = description.header.p == expectedPrevious;
        } catch (const std::exception &) {
        }
        check.readable.push_back(readable);
        check.linked.push_back(linked);
        // The expected link comes from the bytes actually found, even if the file was unreadable.
        // That is why a change in one file shows up as a broken link in the next.
        expectedPrevious = ZqSha256::digestText(file);
    }
    return check;
}

} // namespace

TEST(SyncTransactionCodecTest, KnownChangesEncodeToExactBytes)
{
    const QByteArray file = encodeSyncTransaction(twoChanges(),
                                                  1700000000,
                                                  QStringLiteral("prev"),
                                                  QStringLiteral("dev1"),
                                                  QStringLiteral("dk"));
    // The section holds one object per line with sorted keys, a line break between the lines and
    // none after the last.
    const QByteArray section = R"({"_id":"a1","_type":"DocumentSchema","_v":3,"gross":12.34})"
                               "\n"
                               R"({"_deleted":true,"_id":"b2","url":"https://x.example/a/b"})";
    // The value of s is the section's length in bytes: two lines of 58 and the line break between
    // them make 117. The value of c is the section's SHA-256 in URL-safe Base64 without padding.
    // The build number is inserted at run time because it depends on the build.
    const QByteArray header =
        QByteArray(R"({"app":"dk","b":)") + QByteArray::number(appBuildNumber())
        + R"(,"c":"InKhNNf0uI_-WOFokI0RC3L8LyyUz48LULM0PBFD7o0","did":"dev1","p":"prev","s":117,"t":1700000000,"v":1})";
    EXPECT_EQ(file, header + '\n' + section);
}

TEST(SyncTransactionCodecTest, EmptyChangeListHasDigestOfNoBytes)
{
    const QByteArray file = encodeSyncTransaction({}, 5);
    // Without changes the header still ends in a line break, s is 0 and c is the digest of zero
    // bytes. The fields p, did and app were not given and are left out, not written as null.
    const QByteArray expected = QByteArray(R"({"b":)") + QByteArray::number(appBuildNumber())
                                + R"(,"c":"47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU","s":0,"t":5,"v":1})"
                                + '\n';
    EXPECT_EQ(file, expected);
    // An empty section must decode to no lines with and without validation, not to one blank line.
    for (const bool skip : {false, true})
        EXPECT_TRUE(decodeSyncTransaction(file, skip).lines.empty());
}

TEST(SyncTransactionCodecTest, RoundTripKeepsHeaderAndChangesInOrder)
{
    const ZqJsonValue::Array changes = twoChanges();
    const SyncTransactionDescription description = decodeSyncTransaction(
        encodeSyncTransaction(changes, 42, QStringLiteral("p1"), QStringLiteral("d1"), QStringLiteral("dk")));
    EXPECT_EQ(description.header.t, 42);
    EXPECT_EQ(description.header.p, QStringLiteral("p1"));
    EXPECT_EQ(description.header.did, QStringLiteral("d1"));
    EXPECT_EQ(description.header.app, QStringLiteral("dk"));
    EXPECT_EQ(description.header.v, 1);
    ASSERT_EQ(description.lines.size(), 2u);
    EXPECT_EQ(description.lines[0], changes[0]);
    EXPECT_EQ(description.lines[1], changes[1]);
}

TEST(SyncTransactionCodecTest, AmountsKeepTheirDigits)
{
    // The large amount has 29 significant digits, far more than a double can hold, so it survives
    // only if the number is carried as decimal text from encoding to decoding.
    const ZqJsonValue::Array changes = {
        json(R"({"gross":12.34,"net":0.1,"big":12345678901234567890.123456789})")};
    const SyncTransactionDescription description = decodeSyncTransaction(encodeSyncTransaction(changes, 1));
    const ZqJsonValue &line = description.lines.at(0);
    EXPECT_EQ(line.value(QStringLiteral("gross")).numberText(), QStringLiteral("12.34"));
    EXPECT_EQ(syncDecimalValue(line.value(QStringLiteral("gross"))), Decimal::fromString(u"12.34"));
    EXPECT_EQ(syncDecimalValue(line.value(QStringLiteral("big")))->toString(),
              QStringLiteral("12345678901234567890.123456789"));
}

TEST(SyncTransactionCodecTest, WithoutTimestampTheCurrentSecondIsTaken)
{
    // The clock is read before and after encoding because the second may change in between; the
    // timestamp only has to lie within these bounds.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const SyncTransactionDescription description = decodeSyncTransaction(encodeSyncTransaction({}));
    EXPECT_GE(description.header.t, before);
    EXPECT_LE(description.header.t, QDateTime::currentSecsSinceEpoch());
    EXPECT_FALSE(description.header.app);
    EXPECT_FALSE(description.header.did);
    EXPECT_FALSE(description.header.p);
}

TEST(SyncTransactionCodecTest, FailuresComeInTheirOrder)
{
    const QByteArray good = encodeSyncTransaction(twoChanges(), 7);
    // The first line break ends the header; everything behind it is the section that s and c
    // describe.
    const qsizetype headerEnd = good.indexOf('\n');
    const QByteArray header = good.left(headerEnd);

    struct Case {
        const char *name;
        QByteArray data;
        SyncTransactionError::Case expected;
    };

    QByteArray flipped = good;
    // The section starts at headerEnd + 1, so this is its fifth byte, the d in the first "_id",
    // which becomes x. The length stays 117 and the line stays valid JSON, which leaves the
    // checksum as the one check that can object.
    flipped[headerEnd + 5] = flipped[headerEnd + 5] == 'x' ? 'y' : 'x';
    QByteArray truncatedHeader = header;
    truncatedHeader.replace(R"("s":117,)", "");
    // The rows fix the order of the checks: empty data, then the header, then the length, then the
    // checksum. An added or removed byte would also change the digest, yet it must be reported as
    // dataCorruption, because the length is compared first. A trailing line break counts as part
    // of the section, making it 118 bytes instead of 117.
    const std::vector<Case> cases = {
        {"Empty", QByteArray(), SyncTransactionError::Case::missingData},
        {"OnlyNewlines", QByteArray("\n\n\n"), SyncTransactionError::Case::invalidHeader},
        {"HeaderWithoutNewline", header, SyncTransactionError::Case::invalidHeader},
        {"HeaderNotJson", QByteArray("{not json\n{}"), SyncTransactionError::Case::invalidHeader},
        {"HeaderWithoutLength",
         truncatedHeader + '\n' + good.mid(headerEnd + 1),
         SyncTransactionError::Case::invalidHeader},
        {"ByteAdded", good + 'x', SyncTransactionError::Case::dataCorruption},
        {"ByteRemoved", good.left(good.size() - 1), SyncTransactionError::Case::dataCorruption},
        {"TrailingNewline", good + '\n', SyncTransactionError::Case::dataCorruption},
        {"ByteChanged", flipped, SyncTransactionError::Case::invalidChecksum},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeFailure(c.data), c.expected);
    }
}

TEST(SyncTransactionCodecTest, InvalidLineIsSkippedWithAWarningAfterValidation)
{
    // The recorder has to exist before decoding starts, or the warning would be missed.
    ZqLogRecorder log;
    // The second line is cut off in the middle, but the header below is computed from this very
    // text. Length and checksum therefore match, and the fault first appears when the line is
    // parsed.
    const QByteArray section = "{\"a\":1}\n{\"b\":";
    const QByteArray header = QByteArray(R"({"c":")") + ZqSha256::digestText(section).toLatin1() + R"(","s":)"
                              + QByteArray::number(section.size()) + R"(,"t":1,"v":1})";
    const SyncTransactionDescription decoded = decodeSyncTransaction(QByteArray(header + '\n' + section));
    ASSERT_EQ(decoded.lines.size(), 1u);
    EXPECT_EQ(decoded.lines[0].value(QStringLiteral("a")).toInt64(), 1);
    const QStringList warnings =
        log.messages(ZqLogLevel_warning, QStringLiteral("#sync #read Skipping change line 2"));
    EXPECT_EQ(warnings.size(), 1);
    // With a wrong length the length is reported first, not the parser's error.
    EXPECT_EQ(decodeFailure(header + '\n' + section + "}"), SyncTransactionError::Case::dataCorruption);
}

TEST(SyncTransactionCodecTest, HeaderFieldsOutsideTheChecksumPassValidation)
{
    const QByteArray good = encodeSyncTransaction(twoChanges(),
                                                  7,
                                                  QStringLiteral("pp"),
                                                  QStringLiteral("dd"),
                                                  QStringLiteral("dk"));
    // The fields s and c describe the change lines alone, so the edits below leave both matching.
    // Decoding then returns the changed values as they stand and ignores the unknown key "extra".
    QByteArray changed = good;
    changed.replace(R"("t":7)", R"("t":8)");
    changed.replace(R"("p":"pp")", R"("p":"qq")");
    changed.replace(R"("app":"dk")", R"("app":"zz","extra":[1])");
    const SyncTransactionDescription description = decodeSyncTransaction(changed);
    EXPECT_EQ(description.header.t, 8);
    EXPECT_EQ(description.header.p, QStringLiteral("qq"));
    EXPECT_EQ(description.lines.size(), 2u);
}

TEST(SyncTransactionCodecTest, SkippingValidationReadsDamagedSections)
{
    const QByteArray good = encodeSyncTransaction(twoChanges(), 7);
    // With validation this extra line break would be refused as a wrong length. Without it, the
    // blank line must not turn into a third change.
    EXPECT_EQ(decodeSyncTransaction(QByteArray(good + '\n'), true).lines.size(), 2u);
    // Blank lines ahead of the header are passed over, so the first line with content is taken as
    // the header.
    EXPECT_EQ(decodeSyncTransaction(QByteArray("\n\n" + good), true).lines.size(), 2u);
}

TEST(SyncTransactionCodecTest, LineThatIsNoObjectIsSkippedWithAWarning)
{
    // The three middle lines are valid JSON but not objects. Again the header matches the section,
    // so validation passes and each line is judged by itself.
    const QByteArray section = "{\"a\":1}\n\"text\"\n42\n[1,2]\n{\"b\":2}";
    const QByteArray header = QByteArray(R"({"c":")") + ZqSha256::digestText(section).toLatin1() + R"(","s":)"
                              + QByteArray::number(section.size()) + R"(,"t":1,"v":1})";
    ZqLogRecorder recorder;
    const SyncTransactionDescription description = decodeSyncTransaction(QByteArray(header + '\n' + section));
    ASSERT_EQ(description.lines.size(), 2u);
    // Skipped lines leave no gap: the fifth line of the section becomes the second entry of the
    // result.
    EXPECT_EQ(description.lines[1].value(QStringLiteral("b")), ZqJsonValue(2));
    EXPECT_EQ(recorder.messages().filter(QStringLiteral("not a JSON object")).size(), 3);
}

TEST(SyncTransactionCodecTest, OversizedFileIsRefusedBeforeParsing)
{
    // Only the size is looked at: the bytes are not even a header.
    const QByteArray huge(syncTransactionMaximumBytes + 1, '\n');
    // The data is one byte above the maximum. Line breaks alone would otherwise give
    // invalidHeader, as in the table above, so tooLarge shows that the size is checked first.
    EXPECT_EQ(decodeFailure(huge), SyncTransactionError::Case::tooLarge);
}

TEST(SyncTransactionCodecTest, BuildNumberComesFromDigitsOnly)
{
    struct Case {
        QVariant entry;
        quint32 expected;
    };

    // 4294967295 is the largest quint32; one more no longer fits and gives 0. A leading plus sign
    // is accepted, but a minus sign, a fraction or an empty text gives 0. The entry must be text:
    // the number 512 as a QVariant gives 0, and so does a missing entry.
    const std::vector<Case> cases = {{QStringLiteral("512"), 512},
                                     {QStringLiteral("+7"), 7},
                                     {QStringLiteral("4294967295"), 4294967295u},
                                     {QStringLiteral("4294967296"), 0},
                                     {QStringLiteral("1.0"), 0},
                                     {QStringLiteral(""), 0},
                                     {QStringLiteral("-1"), 0},
                                     {QVariant(512), 0},
                                     {QVariant(), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.toString().toStdString());
        QVariantMap info;
        // An invalid QVariant stands for an info map that lacks the key altogether.
        if (c.entry.isValid())
            info.insert(QStringLiteral("CFBundleVersion"), c.entry);
        EXPECT_EQ(syncBuildNumber(info), c.expected);
    }
}

TEST(SyncTransactionCodecTest, ChainOfThreeFilesVerifiesAndAChangedMiddleFileIsDetected)
{
    const QString infoChecksum = ZqSha256::digestText("{\"apiVersion\":5}");
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "plain");
        const Sealing sealing = sealed ? sealedStorage() : plainStorage();
        std::vector<QByteArray> stored = writeChain(sealing, infoChecksum);
        if (sealed) {
            // Makes sure that the sealed run really stores something other than the plain text;
            // otherwise it would only repeat the plain run.
            EXPECT_NE(stored[1].left(20), sealing.open(stored[1]).left(20));
        }

        ChainCheck intact = verifyChain(sealing, stored, infoChecksum);
        EXPECT_EQ(intact.readable, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(intact.linked, (std::vector<bool>{true, true, true}));

        // One byte in the middle file's change lines (near its end, past the header).
        const qsizetype at = stored[1].size() - (sealed ? 20 : 4);
        // The XOR flips the lowest bit, so the byte surely changes while the length stays the
        // same. In the plain file it turns the colon before the final 14 into a semicolon, which
        // the checksum catches. In the sealed file AES-GCM refuses to open the data.
        stored[1][at] = static_cast<char>(stored[1][at] ^ 0x01);
        ChainCheck damaged = verifyChain(sealing, stored, infoChecksum);
        // The damage stays within the middle file: the third file's own bytes are untouched, so it
        // still opens and passes its own checksum.
        EXPECT_EQ(damaged.readable, (std::vector<bool>{true, false, true}));
        // The next file still names the bytes the middle file had: its link no longer matches.
        EXPECT_FALSE(damaged.linked[2]);
        EXPECT_TRUE(damaged.linked[0]);
        if (!sealed) {
            // verifyChain turns every failure into false, so the plain file is decoded once more
            // to see which error it raises. The sealed bytes cannot be decoded directly, without
            // being opened first.
            try {
                decodeSyncTransaction(stored[1]);
            } catch (const SyncTransactionError &error) {
                EXPECT_EQ(error.errorCase(), SyncTransactionError::Case::invalidChecksum);
            }
        }
    }
}

TEST(SyncTransactionCodecTest, AwkwardValuesStillGiveReadableLines)
{
    // Keys and texts from other machines' records may hold anything; a double may be non-finite.
    ZqJsonValue::Object change;
    // A raw line break in a key would split the change into two lines, so it has to be escaped in
    // the file and restored on reading.
    change.emplace(QStringLiteral("quote\"and\nnewline"),
                   ZqJsonValue(QStringLiteral("tab\tand\u2028separator")));
    // Half of a surrogate pair has no valid UTF-8 form; it comes back as the replacement character
    // U+FFFD.
    change.emplace(QStringLiteral("lone"), ZqJsonValue(QString(QChar(0xDC00))));
    // JSON has no notation for NaN, so the value is written as null and the line remains readable.
    change.emplace(QStringLiteral("nan"), ZqJsonValue(std::numeric_limits<double>::quiet_NaN()));
    // The length is passed explicitly because the first byte is zero, which would end a C string
    // at once. The bytes 00 FF are written as Base64 text without padding, "AP8", and come back as
    // that text.
    change.emplace(QStringLiteral("bytes"), ZqJsonValue::fromBinary(QByteArray("\x00\xff", 2)));
    change.emplace(QStringLiteral("nil"), ZqJsonValue());
    // The same change is given twice, so the file also has a separator between two awkward lines.
    const QByteArray file = encodeSyncTransaction({ZqJsonValue(change), ZqJsonValue(change)}, 1);
    EXPECT_EQ(file.count('\n'), 2); // the header's and the one between the two lines
    const SyncTransactionDescription description = decodeSyncTransaction(file);
    ASSERT_EQ(description.lines.size(), 2u);
    const ZqJsonValue &line = description.lines[0];
    EXPECT_EQ(line.value(QStringLiteral("quote\"and\nnewline")).toString(),
              QStringLiteral("tab\tand\u2028separator"));
    EXPECT_TRUE(line.value(QStringLiteral("nan")).isNull());
    EXPECT_TRUE(line.value(QStringLiteral("nil")).isNull());
    EXPECT_EQ(line.value(QStringLiteral("bytes")).toString(), QStringLiteral("AP8"));
    EXPECT_EQ(line.value(QStringLiteral("lone")).toString(), QString(QChar(0xFFFD)));
}

TEST(SyncTransactionCodecTest, EveryErrorCaseHasItsNameAndTexts)
{
    using Case = SyncTransactionError::Case;
    // The list is written out by hand and has to grow along with the enum. The lambda builds an
    // error for a given case, so that the shared check can examine its name and texts.
    expectEveryCaseNamedAndWorded(
        {Case::invalidChecksum, Case::invalidHeader, Case::dataCorruption, Case::missingData, Case::tooLarge},
        [](Case errorCase) { return SyncTransactionError(errorCase); });
}
