// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorage.h"

#include "foundation/ZqFileError.h"
#include "library/ZqEncryptionInfoError.h"
#include "library/ZqStorageError.h"
#include "library/ZqStorageSystem.h"
#include "library/ZqTransactionFileLimit.h"
#include "model/ZqDevice.h"
#include "platform/crypto/ZqPbkdf2.h"
#include "support/ZqLogRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>

namespace
{

// Tests the behaviour shared by all storages through a ZqStorageSystem on a temporary folder: path
// building, the readme and info files, key derivation, unlocking, and sealed or plain content.
// Creating an encryption block or unlocking with one leaves a key on the storage object; from then
// on write() and writeExclusive() seal and read() opens, while zqWrite() stores bytes as given.
// Whatever derives a key has to leave the main thread, which offMain() and the encrypt() helper
// take care of. Tests compare the storage's answers with the bytes on disk, read past it by
// fileBytes().
const QString client = QStringLiteral("0c5d0c5d0c5d0c5d0c5d0c5d0c");

// Key derivation refuses the main thread, so tests derive on a thread of their own.
template <typename F> auto offMain(F &&work)
{
    // launch::async forces a new thread, where a deferred task would run on the caller. get()
    // blocks until the work is done, so captures by reference stay valid, and rethrows its
    // exception here for EXPECT_THROW to see.
    return std::async(std::launch::async, std::forward<F>(work)).get();
}

// Reads past the storage, so sealed content appears sealed. A file that cannot be opened gives
// empty bytes, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class ZqStorageTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    // Uses dir, so it has to be declared after it. It is shared because the asynchronous unlock
    // takes a shared pointer.
    std::shared_ptr<ZqStorageSystem> storage =
        std::make_shared<ZqStorageSystem>(QUrl::fromLocalFile(dir.path()));

    // Besides returning the block, this leaves the new key on the storage, and several tests call
    // it for that alone.
    SyncEncryptionInfo encrypt(const QString &password)
    {
        return offMain([&] { return storage->createEncryptionInfo(password); });
    }
};

// A storage without a folder, as a library storage is once its document is gone.
class RootlessStorage : public ZqStorage
{
public:
    std::optional<QUrl> url() const override { return std::nullopt; }

    void zqWrite(const QStringList &, const QByteArray &) override {}

    bool zqWriteExclusive(const QStringList &, const QByteArray &) override { return false; }

    std::optional<QByteArray> readRaw(const QStringList &, bool, bool) override { return std::nullopt; }

    QStringList zqStorageClientIdList(bool) override { return {}; }
};

} // namespace

TEST_F(ZqStorageTest, FileUrlOfRelativePaths)
{
    // The address is only composed; the file does not have to exist.
    EXPECT_EQ(storage->fileURL({QStringLiteral("info.json")}).toLocalFile(),
              dir.filePath(QStringLiteral("info.json")));
    EXPECT_EQ(
        storage->fileURL({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c.dat")}).toLocalFile(),
        dir.filePath(QStringLiteral("a/b/c.dat")));
    try {
        storage->fileURL({});
        ADD_FAILURE() << "empty path accepted";
    } catch (const ZqStorageError &error) {
        EXPECT_EQ(error.errorCase(), ZqStorageError::Case::pathEmpty);
    }
}

TEST_F(ZqStorageTest, NoRootThrowsBeforeThePathIsLookedAt)
{
    RootlessStorage rootless;
    try {
        // Both faults are present, no root and an empty path, and the missing root is the one
        // reported.
        rootless.fileURL({});
        ADD_FAILURE() << "no error";
    } catch (const ZqStorageError &error) {
        EXPECT_EQ(error.errorCase(), ZqStorageError::Case::storageNotAvailable);
    }
}

TEST_F(ZqStorageTest, UnsafeComponentsAreRefused)
{
    // The entry with the zero character needs its length of 3 spelled out, or the string would end
    // after the "a".
    const QString unsafe[] = {QString(),
                              QStringLiteral("."),
                              QStringLiteral(".."),
                              QStringLiteral("a/b"),
                              QStringLiteral("/etc"),
                              QString::fromUtf16(u"a\u0000b", 3),
                              QStringLiteral("line\nbreak")};
    for (const QString &component : unsafe) {
        SCOPED_TRACE(component.toStdString());
        EXPECT_FALSE(ZqStorage::isSafePathComponent(component));
        // Tried between two good components and, below, as the whole path, since neither position
        // may let it through.
        EXPECT_THROW(storage->fileURL({QStringLiteral("transactions"), component, QStringLiteral("0.dat")}),
                     ZqFileError);
        EXPECT_THROW(storage->zqWrite({component}, "x"), ZqFileError);
    }
    // Only the exact names "." and ".." are refused; a leading dot is allowed, and the hidden copy
    // of the info file depends on that.
    EXPECT_TRUE(ZqStorage::isSafePathComponent(QStringLiteral("..dat")));
    EXPECT_TRUE(ZqStorage::isSafePathComponent(QStringLiteral(".info.json")));
}

TEST_F(ZqStorageTest, TransactionFilePaths)
{
    struct Case {
        qint64 index;
        const char *extension;
        const char *expected;
    };

    // The index is split into groups of three digits, preceded by the number of groups. So 1234567
    // becomes 3/1/234/567, and 1000 becomes 2/1/0, because groups are not padded with zeros.
    const Case cases[] = {
        {0, ".dat", "transactions/C/1/0.dat"},
        {999, ".dat", "transactions/C/1/999.dat"},
        {1000, ".dat", "transactions/C/2/1/0.dat"},
        {1234567, ".dat", "transactions/C/3/1/234/567.dat"},
        {5, "", "transactions/C/1/5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // The extension is state of the storage and goes on the last component only, so the empty
        // one yields a bare "5".
        storage->setFileExtension(QString::fromLatin1(c.extension));
        const std::optional<QStringList> path = storage->transactionFilePath(client, c.index);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->join(QLatin1Char('/')),
                  QString::fromLatin1(c.expected).replace(QLatin1Char('C'), client));
    }
    // A negative index or a name that is not a client identifier gives no path instead of an
    // exception, and readTransactionFile() passes that on as a missing file.
    EXPECT_FALSE(storage->transactionFilePath(client, -1));
    EXPECT_FALSE(storage->transactionFilePath(QStringLiteral(".."), 0));
    EXPECT_FALSE(storage->transactionFilePath(QStringLiteral("c"), 0));
    EXPECT_FALSE(storage->readTransactionFile(QStringLiteral("../../etc"), 0));
}

TEST_F(ZqStorageTest, ReadmeIsWrittenPlainAndByteExact)
{
    // With a key set, ordinary writes would be sealed. The readme must stay legible to someone who
    // opens the folder without the password.
    storage->setEncryptionKey(*ZqSymmetricKey::fromBytes(QByteArray(32, 'k')));
    storage->writeReadme();
    storage->writeReadme(); // again: replaces the file
    const QString name = QString::fromUtf8("\xE2\x9A\xA0\xEF\xB8\x8F README.txt");
    // Three bytes for the sign, three for its variation selector and eleven for " README.txt".
    EXPECT_EQ(name.toUtf8().size(), 17);
    const QByteArray text = fileBytes(dir.filePath(name));
    const QByteArray stars(52, '*');
    const QByteArray expected =
        stars + "\n*** DO NOT MODIFY FILES IN THIS FOLDER MANUALLY! ***\n" + stars
        + "\n\nAll data in this package is managed by the Dorvane Kestrum application. \n\n"
          "Do not make any manual changes, as this will cause data corruption and may "
          "result in data loss!\n\n"
          "The help installed with the application (help/index.html in its share/dorvane-kestrum "
          "folder) describes the library and how to repair it.";
    EXPECT_EQ(text, expected);
    // The text ends without a line break, and the space before the first blank line after
    // "application." belongs to it.
    EXPECT_EQ(text.count('\n'), 8);
}

TEST_F(ZqStorageTest, InfoFileAndItsCopyAreIdenticalAndChecksummed)
{
    // No password, so the file gets no encryption block and the storage no key.
    const QString checksum = storage->createInfoFile(QStringLiteral("ws/1"), client, std::nullopt);
    const QByteArray info = fileBytes(dir.filePath(QStringLiteral("info.json")));
    // The hidden copy has to match byte for byte.
    EXPECT_EQ(info, fileBytes(dir.filePath(QStringLiteral(".info.json"))));
    EXPECT_FALSE(info.contains("encryption"));
    EXPECT_TRUE(info.contains("\"workspaceId\" : \"ws/1\""));
    // Pins the layout as well as the values: two spaces of indent, a space on both sides of the
    // colon, and apiVersion before createClientId.
    EXPECT_TRUE(info.startsWith(
        QByteArray("{\n  \"apiVersion\" : 5,\n  \"createClientId\" : \"" + client.toUtf8() + "\",\n")));
    // 32 bytes in Base64 take 44 characters, or 43 without the "=" at the end.
    EXPECT_EQ(checksum.size(), 43);
    EXPECT_EQ(storage->infoFileChecksum(), checksum);
    // The checksum covers the bytes as stored, so rewriting the same values in another layout
    // would change it.
    EXPECT_EQ(ZqStorage::checksum(info), checksum);

    const SyncInfoFile loaded = storage->loadInfoFile();
    EXPECT_EQ(loaded.workspaceType, QStringLiteral("dorvane2"));
    EXPECT_EQ(loaded.createDeviceId, zqCurrentDeviceId());
    // Five seconds of tolerance for the time between creating and checking.
    EXPECT_LE(qAbs(loaded.createDate - QDateTime::currentSecsSinceEpoch()), 5);
}

TEST_F(ZqStorageTest, MissingInfoFile)
{
    EXPECT_THROW(storage->loadInfoFile(), ZqFileError);
    // A missing file gives an empty checksum, whereas loading it throws.
    EXPECT_FALSE(storage->infoFileChecksum());
}

TEST_F(ZqStorageTest, DecodingTheInfoFileChangesNothing)
{
    SyncInfoFile info;
    info.apiVersion = 1;
    info.workspaceId = QStringLiteral("w");
    info.workspaceType = QStringLiteral("dorvane2");
    storage->writeInfoFile(info);
    // Version 1 is old enough for loadInfoFile() to drop the file extension. Decoding alone has to
    // leave the storage's extension as it was.
    EXPECT_EQ(storage->decodeInfoFile(), info);
    EXPECT_EQ(storage->fileExtension(), QStringLiteral(".dat"));
    EXPECT_EQ(storage->infoChecksum(), storage->infoFileChecksum());
}

TEST_F(ZqStorageTest, OldApiVersionsDropTheExtension)
{
    // 2 is the last version without an extension and 3 the first that keeps it, so the pair pins
    // the boundary.
    for (qint64 version : {2, 3}) {
        SCOPED_TRACE(version);
        // Set again for each round, because the storage is shared and the round for version 2
        // clears it.
        storage->setFileExtension(QStringLiteral(".dat"));
        SyncInfoFile info;
        info.apiVersion = version;
        info.workspaceId = QStringLiteral("w");
        info.workspaceType = QStringLiteral("dorvane2");
        storage->writeInfoFile(info);
        storage->loadInfoFile();
        EXPECT_EQ(storage->fileExtension(), version <= 2 ? QString() : QStringLiteral(".dat"));
    }
}

TEST_F(ZqStorageTest, LoadRefusesUnknownEncryption)
{
    SyncInfoFile info;
    info.apiVersion = 5;
    info.workspaceId = QStringLiteral("w");
    info.workspaceType = QStringLiteral("dorvane2");
    // Only the algorithm is filled in. Loading must refuse the unknown name at once instead of
    // waiting for an unlock to fail.
    info.encryption = SyncEncryptionInfo{};
    info.encryption->algorithm = QStringLiteral("rot13");
    storage->writeInfoFile(info);
    EXPECT_THROW(storage->loadInfoFile(), ZqEncryptionInfoError);
}

TEST_F(ZqStorageTest, NewEncryptionBlockHasTheDocumentedShape)
{
    const QString checksum =
        offMain([&] { return storage->createInfoFile(QStringLiteral("w"), client, QStringLiteral("pw")); });
    EXPECT_EQ(storage->infoFileChecksum(), checksum);
    const SyncInfoFile info = storage->loadInfoFile();
    ASSERT_TRUE(info.encryption);
    const SyncEncryptionInfo &block = *info.encryption;
    EXPECT_EQ(block.algorithm, QStringLiteral("aes-256-gcm"));
    EXPECT_EQ(block.kdf, QStringLiteral("pbkdf2"));
    EXPECT_EQ(block.kdfHash, QStringLiteral("sha256"));
    EXPECT_EQ(block.kdfIterations, 100000);
    ASSERT_TRUE(block.salt && block.verify);
    // 16 bytes of salt make 24 Base64 characters, 22 without the two "=".
    EXPECT_EQ(block.salt->size(), 22);
    // The 9 bytes of known plaintext grow by 28 when sealed. 37 bytes make 52 Base64 characters,
    // 50 without the two "=".
    EXPECT_EQ(block.verify->size(), 50);
    EXPECT_FALSE(block.salt->contains(QLatin1Char('=')));
    EXPECT_FALSE(block.verify->contains(QLatin1Char('=')));
    // Creating the file with a password also leaves the key on the storage, so it can be used
    // without unlocking it first.
    EXPECT_TRUE(storage->encryptionKey());
    EXPECT_EQ(ZqStorage::knownPlaintext().size(), 9);
}

TEST_F(ZqStorageTest, UnlockWithRightAndWrongPassword)
{
    const SyncEncryptionInfo block = encrypt(QStringLiteral("correct horse"));
    const ZqSymmetricKey key = *storage->encryptionKey();

    // A second storage on the same folder starts without a key, as a new session would.
    ZqStorageSystem other(QUrl::fromLocalFile(dir.path()));
    ZqLogRecorder recorder;
    EXPECT_FALSE(offMain([&] { return other.tryUnlock(QStringLiteral("wrong"), block); }));
    // A failed attempt must not leave the wrongly derived key behind, or later writes would be
    // sealed with it.
    EXPECT_FALSE(other.encryptionKey());
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Unlock error: authenticationFailure")));
    // zqRestoreKey() lets the error out that tryUnlock() turns into a log line and false.
    EXPECT_THROW(offMain([&] { return other.zqRestoreKey(QStringLiteral("wrong"), block); }), ZqCryptoError);

    EXPECT_TRUE(offMain([&] { return other.tryUnlock(QStringLiteral("correct horse"), block); }));
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Unlock successful")));
    ASSERT_TRUE(other.encryptionKey());
    // The password and the block alone lead back to the key that was made with them.
    EXPECT_TRUE(*other.encryptionKey() == key);
}

TEST_F(ZqStorageTest, SaltInEitherAlphabetAndWithoutFillRestoresTheSameKey)
{
    // A salt whose Base64 has "+" and "/" in it, so the URL-safe spelling differs.
    SyncEncryptionInfo block = encrypt(QStringLiteral("pw"));
    const QByteArray salt = QByteArray::fromHex("fbefbefbefbefbefbefbefbefbefbeff");
    ZqStorageSystem maker(QUrl::fromLocalFile(dir.path()));
    // Rebuild the block on that salt with the key it gives.
    const ZqSymmetricKey key =
        *ZqSymmetricKey::fromBytes(offMain([&] { return zqPBKDF2(QStringLiteral("pw"), salt, 100000, 32); }));
    // The verify text must be sealed with the key of the replaced salt, or no spelling could
    // unlock. It keeps its "=" here, so the filled form is covered for verify too.
    block.verify = QString::fromLatin1(ZqSealedBox::seal(ZqStorage::knownPlaintext(), key).toBase64());
    const QString standard = QString::fromLatin1(salt.toBase64());
    // Guards the sample itself: with neither character present, the third spelling would equal the
    // first and prove nothing.
    ASSERT_TRUE(standard.contains(QLatin1Char('+')) || standard.contains(QLatin1Char('/')));
    // The spellings are the standard one, the same without "=", and the URL alphabet with "="
    // still on. All must decode to the same salt and so to the same key.
    for (QString spelling : {standard,
                             QString(standard).remove(QLatin1Char('=')),
                             QString(standard)
                                 .replace(QLatin1Char('+'), QLatin1Char('-'))
                                 .replace(QLatin1Char('/'), QLatin1Char('_'))}) {
        SCOPED_TRACE(spelling.toStdString());
        block.salt = spelling;
        const std::optional<ZqSymmetricKey> restored =
            offMain([&] { return maker.zqRestoreKey(QStringLiteral("pw"), block); });
        ASSERT_TRUE(restored);
        EXPECT_TRUE(*restored == key);
    }
}

TEST_F(ZqStorageTest, IterationCountOfTheBlockIsUsed)
{
    const QByteArray salt(16, 's');
    SyncEncryptionInfo block;
    block.salt = QString::fromLatin1(salt.toBase64());
    // A block without a count stands for 100000 iterations, while 1000 must be taken as written.
    // With any other count the derived key would differ and the verify text would not open.
    for (std::optional<qint64> iterations : {std::optional<qint64>(), std::optional<qint64>(1000)}) {
        SCOPED_TRACE(iterations.value_or(0));
        const ZqSymmetricKey key = *ZqSymmetricKey::fromBytes(
            offMain([&] { return zqPBKDF2(QStringLiteral("pw"), salt, iterations.value_or(100000), 32); }));
        block.kdfIterations = iterations;
        block.verify = QString::fromLatin1(ZqSealedBox::seal(ZqStorage::knownPlaintext(), key).toBase64());
        EXPECT_TRUE(offMain([&] { return storage->tryUnlock(QStringLiteral("pw"), block); }));
    }
}

TEST_F(ZqStorageTest, DamagedBlocksFailToUnlock)
{
    SyncEncryptionInfo good = encrypt(QStringLiteral("pw"));

    struct Case {
        const char *name;
        std::function<void(SyncEncryptionInfo &)> change;
        const char *line;
    };

    // Each case damages one field and names the log line expected for it. "AAAA" decodes to 3
    // bytes, fewer than the 28 that sealing adds, so it is refused by size. The iteration count of
    // two billion must be refused before derivation starts, as running it would block for a very
    // long time.
    const Case cases[] = {
        {"noVerify",
         [](SyncEncryptionInfo &i) { i.verify.reset(); },
         "Encryption info creation verify missing"},
        {"noSalt", [](SyncEncryptionInfo &i) { i.salt.reset(); }, "Encryption info creation salt failed"},
        {"badSalt",
         [](SyncEncryptionInfo &i) { i.salt = QStringLiteral("!!!"); },
         "Encryption info creation salt failed"},
        {"shortVerify",
         [](SyncEncryptionInfo &i) { i.verify = QStringLiteral("AAAA"); },
         "Unlock error: incorrectParameterSize"},
        {"hugeIterations",
         [](SyncEncryptionInfo &i) { i.kdfIterations = 2'000'000'000; },
         "Unlock error: damagedIterations \"2000000000\""},
        {"kdf",
         [](SyncEncryptionInfo &i) { i.kdf = QStringLiteral("scrypt"); },
         "Unlock error: unsupportedKdf \"scrypt\""},
    };
    ZqStorageSystem other(QUrl::fromLocalFile(dir.path()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not add up.
        SyncEncryptionInfo block = good;
        c.change(block);
        // A new recorder for each case, so a line logged by an earlier one cannot satisfy this
        // check.
        ZqLogRecorder recorder;
        EXPECT_FALSE(offMain([&] { return other.tryUnlock(QStringLiteral("pw"), block); }));
        EXPECT_TRUE(recorder.messages().contains(QString::fromUtf8(c.line)))
            << recorder.messages().join(QLatin1Char('|')).toStdString();
        // The same storage serves all cases, so this also shows that it had no key left from the
        // case before.
        EXPECT_FALSE(other.encryptionKey());
    }
    // A verify that opens to another text.
    SyncEncryptionInfo other9 = good;
    // Sealed with the right key and, like the known plaintext, 9 bytes long. Opening succeeds, and
    // only the comparison of the text can refuse it.
    other9.verify = QString::fromLatin1(
        ZqSealedBox::seal("not-this!", *storage->encryptionKey()).toBase64(QByteArray::OmitTrailingEquals));
    ZqLogRecorder recorder;
    EXPECT_FALSE(offMain([&] { return other.tryUnlock(QStringLiteral("pw"), other9); }));
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Encryption info creation verify failed")));
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Unlock failed: wrong password")));
}

TEST_F(ZqStorageTest, KeyDerivationRefusesTheMainThread)
{
    try {
        // Called directly instead of through encrypt(), which would move it to another thread.
        storage->createEncryptionInfo(QStringLiteral("pw"));
        ADD_FAILURE() << "derived on the main thread";
    } catch (const ZqStorageError &error) {
        EXPECT_EQ(error.errorCase(), ZqStorageError::Case::onMainThread);
    }
    EXPECT_FALSE(storage->encryptionKey());
    // tryUnlock() answers false instead of letting an error out.
    EXPECT_FALSE(storage->tryUnlock(QStringLiteral("pw"), SyncEncryptionInfo{}));
}

TEST_F(ZqStorageTest, AsyncUnlockAnswersOnTheContextThread)
{
    const SyncEncryptionInfo block = encrypt(QStringLiteral("pw"));
    auto other = std::make_shared<ZqStorageSystem>(QUrl::fromLocalFile(dir.path()));
    QObject context;
    std::vector<bool> answers;
    QThread *answeredOn = nullptr;
    QEventLoop loop;
    QTimer deadline;
    // If an answer is lost, the timer ends the loop and the count below fails, instead of the test
    // hanging.
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Runs in the event loop of the context's thread, so the vector needs no lock. The second
    // answer ends the loop.
    auto record = [&](bool unlocked) {
        answers.push_back(unlocked);
        answeredOn = QThread::currentThread();
        if (answers.size() == 2)
            loop.quit();
    };
    ZqStorage::tryUnlockAsync(other, QStringLiteral("wrong"), block, &context, record);
    ZqStorage::tryUnlockAsync(other, QStringLiteral("pw"), block, &context, record);
    deadline.start(20000);
    loop.exec();
    ASSERT_EQ(answers.size(), 2u);
    // Either attempt may finish first, so the answers are counted and not compared in order.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 1);
    EXPECT_EQ(answeredOn, QThread::currentThread());
    // Holds for both orders: a wrong password must not clear a key that the right one has set.
    EXPECT_TRUE(other->encryptionKey());
}

TEST_F(ZqStorageTest, AsyncUnlockWhoseContextWentDropsTheAnswer)
{
    const SyncEncryptionInfo block = encrypt(QStringLiteral("pw"));
    auto other = std::make_shared<ZqStorageSystem>(QUrl::fromLocalFile(dir.path()));
    bool answered = false;
    {
        // The context is destroyed at the end of this block, before any event is handled, so the
        // answer cannot have been delivered yet.
        QObject context;
        ZqStorage::tryUnlockAsync(other, QStringLiteral("pw"), block, &context, [&answered](bool) {
            answered = true;
        });
    }
    // The unlock itself is not cancelled. It still finishes and sets the key; only the answer is
    // dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->encryptionKey().has_value(); }, 20000));
    // Keeps handling events for a moment after the key has arrived, so that an answer queued by
    // mistake would be delivered and noticed.
    QTest::qWait(50);
    EXPECT_FALSE(answered);
}

TEST_F(ZqStorageTest, SealedWritesAndReads)
{
    encrypt(QStringLiteral("pw"));
    const QStringList path = *storage->transactionFilePath(client, 0);
    storage->write(path, "transaction");
    const QByteArray stored = fileBytes(storage->fileURL(path).toLocalFile());
    // 11 bytes of text plus 28 for AES-GCM, which are a nonce of 12 and a tag of 16.
    EXPECT_EQ(stored.size(), 11 + 28);
    EXPECT_FALSE(stored.contains("transaction"));
    EXPECT_EQ(storage->read(path), QByteArray("transaction"));

    const std::optional<ZqTransactionFile> first = storage->readTransactionFile(client, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data, QByteArray("transaction"));
    EXPECT_EQ(first->checksum, ZqStorage::checksum(stored)); // of the sealed bytes
    // The same text again gives the same data but another checksum, so checksums of sealed files
    // cannot be used to compare their content.
    storage->write(path, "transaction");
    const std::optional<ZqTransactionFile> second = storage->readTransactionFile(client, 0);
    EXPECT_EQ(second->data, first->data);
    EXPECT_NE(second->checksum, first->checksum); // fresh nonce

    // Places the bytes with zqWrite(), which does not seal, and expects both ways of reading to
    // fail instead of returning damaged text.
    auto expectCase = [&](const QByteArray &bytes, ZqCryptoError::Case expected) {
        storage->zqWrite(path, bytes);
        try {
            storage->readTransactionFile(client, 0);
            ADD_FAILURE() << "opened";
        } catch (const ZqCryptoError &error) {
            EXPECT_EQ(error.errorCase(), expected);
        }
        EXPECT_THROW(storage->read(path), ZqCryptoError);
    };
    // One byte less than nonce and tag need, so it is refused by size before anything is
    // decrypted.
    expectCase(QByteArray(27, 'x'), ZqCryptoError::Case::incorrectParameterSize);
    QByteArray flipped = stored;
    // One changed bit in the 39 stored bytes is enough for the tag to stop matching.
    flipped[20] = static_cast<char>(flipped[20] ^ 0x10);
    expectCase(flipped, ZqCryptoError::Case::authenticationFailure);
}

TEST_F(ZqStorageTest, ExclusiveWritesCreateFoldersSealAndNeverReplace)
{
    const QStringList path{QStringLiteral("assets"), client, QStringLiteral("1"), QStringLiteral("5.dat")};
    const QString local = dir.filePath(QStringLiteral("assets/") + client + QStringLiteral("/1/5.dat"));
    // Plain has to come first, because the key that encrypt() sets stays on the storage.
    for (bool sealed : {false, true}) {
        SCOPED_TRACE(sealed);
        // Removes the file of the round before, which would otherwise make the first exclusive
        // write fail. In the first round there is nothing to remove.
        QFile::remove(local);
        if (sealed)
            encrypt(QStringLiteral("pw"));
        EXPECT_TRUE(storage->writeExclusive(path, "asset"));
        const QByteArray stored = fileBytes(local);
        EXPECT_EQ(stored.size(), sealed ? 5 + 28 : 5);
        EXPECT_EQ(stored.contains("asset"), !sealed);
        EXPECT_EQ(storage->read(path), QByteArray("asset"));

        EXPECT_FALSE(storage->writeExclusive(path, "other"));
        EXPECT_FALSE(storage->zqWriteExclusive(path, "other"));
        // Compared as stored bytes: sealing the same text again would change them, so this also
        // rules out a silent rewrite.
        EXPECT_EQ(fileBytes(local), stored);
    }
    // An unsafe component and an empty path fail with different error types, and neither is
    // reported as a taken name.
    EXPECT_THROW(storage->writeExclusive({QStringLiteral("assets"), QStringLiteral("..")}, "x"), ZqFileError);
    EXPECT_THROW(storage->writeExclusive({}, "x"), ZqStorageError);
}

TEST_F(ZqStorageTest, PlainTransactionsAndMissingFiles)
{
    const QStringList path = *storage->transactionFilePath(client, 1000);
    // Index 1000 leads to 2/1/0.dat, where neither file nor folders exist yet. A missing
    // transaction gives an empty optional, not an error.
    EXPECT_FALSE(storage->readTransactionFile(client, 1000));
    storage->write(path, "plain");
    EXPECT_EQ(
        fileBytes(dir.filePath(QStringLiteral("transactions/") + client + QStringLiteral("/2/1/0.dat"))),
        QByteArray("plain"));
    const std::optional<ZqTransactionFile> file = storage->readTransactionFile(client, 1000);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->data, QByteArray("plain"));
    // Without a key the stored bytes are the data, so the checksum is simply that of the text.
    EXPECT_EQ(file->checksum, ZqStorage::checksum("plain"));
    // A folder where the file should be counts as missing.
    ASSERT_TRUE(
        QDir(dir.path()).mkpath(QStringLiteral("transactions/") + client + QStringLiteral("/1/3.dat")));
    EXPECT_FALSE(storage->readTransactionFile(client, 3));
    EXPECT_FALSE(storage->readRaw(*storage->transactionFilePath(client, 3), true));
    // Without the flag, a missing file throws even here, where the folder around it exists.
    EXPECT_THROW(storage->readRaw(*storage->transactionFilePath(client, 4)), ZqFileError);
}

TEST_F(ZqStorageTest, OversizedTransactionIsRefusedBeforeItIsRead)
{
    // A small write first, so that the folders and the file exist before the file is enlarged.
    storage->write(*storage->transactionFilePath(client, 5), "x");
    const QString path = dir.filePath(QStringLiteral("transactions/") + client + QStringLiteral("/1/5.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sparse: the size is what a hostile folder can claim, without the disk space.
    ASSERT_TRUE(file.resize(zqTransactionFileMaximumBytes + 1));
    // Closed before the read, so that the storage meets a finished file of the new size.
    file.close();
    // One byte over the maximum is enough. The refusal is an exception and not an empty optional,
    // so the file cannot pass for a missing transaction.
    EXPECT_THROW(storage->readTransactionFile(client, 5), ZqFileError);
}
