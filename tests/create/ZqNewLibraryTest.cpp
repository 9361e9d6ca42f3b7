// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqNewLibrary.h"

#include "create/ZqLibraryCreateError.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/ZqDevice.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncTransactionCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace
{

// Creates new library folders and reads them back: the exact files written, the variant sealed
// with a password, the clean-up after a failure, and the checks on names and destinations. The
// writing tests call zqWriteNewLibrary on a path inside a temporary folder, then compare what lies
// on disk through raw file reads, the transaction decoder or a ZqStorageSystem. Calls with a
// password have to leave the main thread, where they are refused; one test uses that refusal to
// make a write stop half way. The helpers run such work, read and list files and build the choices
// that are passed in.
template <typename F> auto offMain(F &&work)
{
    // The launch policy forces a new thread; the default one could run the work inside get(), on
    // the calling thread. get() waits for the end and rethrows an exception of the work here, so
    // lambdas may capture the caller's locals by reference.
    return std::async(std::launch::async, std::forward<F>(work)).get();
}

// Gives an empty array when the file can't be opened, so a missing file shows up as a mismatch
// with the expected bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden is needed for .info.json, which counts as a hidden file on Unix because of its
    // leading dot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order. The sorted list compares by character code, so .info.json
    // comes first and the README, which starts with a symbol, comes last.
    files.sort();
    return files;
}

// Two rates, each keyed by the text of its percentage. Without an argument there is no password,
// and the library is written unsealed.
ZqNewLibraryChoices choices(std::optional<QString> password = std::nullopt)
{
    return {QStringLiteral("EUR"),
            {{QStringLiteral("19"), TaxRate(19)}, {QStringLiteral("7"), TaxRate(7)}},
            std::move(password)};
}

// Returns a reference so that lookups can be nested, as for the rate inside a tax rate entry. The
// value for an absent key is static because a reference to a local would dangle after the return.
const ZqJsonValue &member(const ZqJsonValue &record, const char *key)
{
    static const ZqJsonValue nil;
    const ZqJsonValue *value = record.find(QString::fromLatin1(key));
    return value ? *value : nil;
}

} // namespace

TEST(ZqNewLibraryTest, WritesTheExactLayout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Books.dorvane-kestrum"));
    const QString clientId = zqWriteNewLibrary(QUrl::fromLocalFile(path), choices());

    // The client ID is known from the return value alone, so the expected path has to be put
    // together after the write.
    const QString transaction = QStringLiteral("transactions/") + clientId + QStringLiteral("/1/0.dat");
    EXPECT_EQ(filesBelow(path),
              (QStringList{QStringLiteral(".info.json"),
                           QStringLiteral("info.json"),
                           transaction,
                           QStringLiteral("⚠️ README.txt")}));
    EXPECT_EQ(fileBytes(path + QStringLiteral("/⚠️ README.txt")), ZqStorage::readmeText());
    const QByteArray info = fileBytes(path + QStringLiteral("/info.json"));
    // Both info files must hold the same bytes, not just the same decoded content.
    EXPECT_EQ(fileBytes(path + QStringLiteral("/.info.json")), info);
    const SyncInfoFile decodedInfo = SyncInfoFile::decode(info);
    EXPECT_FALSE(decodedInfo.encryption);
    EXPECT_EQ(decodedInfo.createClientId, std::optional<QString>(clientId));

    const SyncTransactionDescription file = decodeSyncTransaction(fileBytes(path + u'/' + transaction));
    // The checksum is taken over the stored bytes of the info file. Formatting the same JSON
    // differently would change it, so the info file must not be rewritten once the transaction
    // exists.
    EXPECT_EQ(file.header.p, std::optional<QString>(ZqStorage::checksum(info)));
    // Stops the test here, since both lines are accessed by index below.
    ASSERT_EQ(file.lines.size(), 2);
    const ZqJsonValue &shared = file.lines[0];
    EXPECT_EQ(member(shared, "_id").toString(), QStringLiteral("00000000000000000000000001"));
    EXPECT_EQ(member(shared, "_type").toString(), QStringLiteral("settings"));
    EXPECT_EQ(member(shared, "sCurrency").toString(), QStringLiteral("EUR"));
    EXPECT_EQ(member(shared, "sDidMigrateFromPlist").toBool(), true);
    EXPECT_EQ(member(shared, "sShowReference").toBool(), false);
    for (const char *flag : {"sShowTitle",
                             "sShowTax",
                             "sShowContact",
                             "sShowCategory",
                             "sShowTag",
                             "sShowNotes",
                             "sShowPayment",
                             "sShowBank"})
        EXPECT_EQ(member(shared, flag).toBool(), true) << flag;
    for (const char *templateKey : {"sTemplateBankReason",
                                    "sTemplateExport",
                                    "sTemplatePDFBottomLeft",
                                    "sTemplatePDFBottomRight",
                                    "sTemplatePDFTopLeft",
                                    "sTemplatePDFTopRight",
                                    "sTemplateReference"})
        EXPECT_FALSE(member(shared, templateKey).toString().isEmpty()) << templateKey;
    // The rates become an object keyed like the choices: 19 leads to a nested object whose rate is
    // the number 19.
    const ZqJsonValue &rates = member(shared, "sTaxRates");
    ASSERT_TRUE(rates.isObject());
    EXPECT_EQ(rates.object().size(), 2);
    EXPECT_EQ(member(member(rates, "19"), "rate").toDouble(), 19);

    const ZqJsonValue &local = file.lines[1];
    EXPECT_EQ(member(local, "_id").toString(), zqCurrentDeviceId());
    EXPECT_EQ(member(local, "_type").toString(), QStringLiteral("local"));
    EXPECT_EQ(member(local, "title").toString(), zqDeviceDisplayName());
    EXPECT_EQ(member(local, "name").toString(), zqDeviceDisplayName());
    EXPECT_EQ(member(local, "lExportPDF").toBool(), true);
    EXPECT_EQ(member(local, "lExportXLS").toBool(), true);
    // The assets folder isn't created in advance for a library without files.
    EXPECT_FALSE(QDir(path + QStringLiteral("/assets")).exists());
}

TEST(ZqNewLibraryTest, WithAPasswordOnlyTheTransactionIsSealed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sealed"));
    const QUrl url = QUrl::fromLocalFile(path);
    const QString clientId = offMain([&] { return zqWriteNewLibrary(url, choices(QStringLiteral("pw"))); });

    const QByteArray info = fileBytes(path + QStringLiteral("/info.json"));
    const SyncInfoFile decodedInfo = SyncInfoFile::decode(info);
    // Has to stop the test on failure, because the encryption details are dereferenced for the
    // unlock below.
    ASSERT_TRUE(decodedInfo.encryption);
    EXPECT_EQ(fileBytes(path + QStringLiteral("/⚠️ README.txt")), ZqStorage::readmeText());
    // Kept as separate parts because the storage reads by a list of path components; the plain
    // file read joins them with slashes.
    const QStringList transaction = {QStringLiteral("transactions"),
                                     clientId,
                                     QStringLiteral("1"),
                                     QStringLiteral("0.dat")};
    const QByteArray sealed = fileBytes(path + u'/' + transaction.join(u'/'));
    // An unsealed transaction would show this word, as it is the type of the first record.
    EXPECT_FALSE(sealed.contains("settings"));
    EXPECT_THROW(decodeSyncTransaction(sealed), std::exception);

    ZqStorageSystem storage(url);
    storage.setFileExtension(QStringLiteral(".dat"));
    // The unlock has to come before the read, which then returns the opened bytes. It derives the
    // key from the password and the details in the info file, again off the main thread.
    ASSERT_TRUE(offMain([&] { return storage.tryUnlock(QStringLiteral("pw"), *decodedInfo.encryption); }));
    const SyncTransactionDescription file = decodeSyncTransaction(*storage.read(transaction));
    EXPECT_EQ(file.header.p, std::optional<QString>(ZqStorage::checksum(info)));
    EXPECT_EQ(file.lines.size(), 2u);
}

TEST(ZqNewLibraryTest, AFailedWriteLeavesNothingAndLogsOnce)
{
    QTemporaryDir dir;
    // Must exist before the write starts in order to catch its messages.
    ZqLogRecorder log;
    // A password on the main thread is refused after the notice file was written.
    const QString path = dir.filePath(QStringLiteral("Broken"));
    EXPECT_THROW(zqWriteNewLibrary(QUrl::fromLocalFile(path), choices(QStringLiteral("pw"))), std::exception);
    EXPECT_FALSE(QFileInfo::exists(path));
    // One failure gives one message, even though it passes through several steps on its way out.
    EXPECT_EQ(log.messages(ZqLogLevel_error, QStringLiteral("Failed to create new library at ")).size(), 1);
    // It went to the user's Trash, not into folders of the working directory.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash/files");
    // The wildcard allows for a suffix, which a trash folder needs when an item of the same name
    // is already in it.
    EXPECT_FALSE(QDir(trash).entryList({QStringLiteral("Broken*")}, QDir::Dirs).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/Broken"))));
}

TEST(ZqNewLibraryTest, TheDestinationAppearsOnlyOnceTheLibraryIsComplete)
{
    // A process that ends half way (a crash, a power cut) must not leave a folder at the chosen place
    // that looks like a library without being one. The key derivation of a password gives the watch
    // below time to see every step of the write.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Watched.dorvane-kestrum"));
    auto writing = std::async(std::launch::async, [&path] {
        return zqWriteNewLibrary(QUrl::fromLocalFile(path), choices(QStringLiteral("pw")));
    });
    QList<QStringList> seen;
    // A wait of zero seconds just polls, so the loop looks at the folder as often as it can while
    // the write runs.
    while (writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (!QFileInfo::exists(path))
            continue;
        QStringList files = filesBelow(path);
        // Keeps a listing only when it differs from the one before, so the list holds the distinct
        // states in order instead of thousands of repeats.
        if (seen.isEmpty() || seen.constLast() != files)
            seen.append(std::move(files));
    }
    // Rethrows a failure of the write, so the listing below is taken from a finished library.
    writing.get();
    const QStringList complete = filesBelow(path);
    // Without this an empty listing could equal another empty one and the comparison below would
    // prove nothing.
    ASSERT_TRUE(complete.contains(QStringLiteral("info.json")));
    // The list may be empty if the folder appeared just before the write returned, and that passes
    // too. What must not occur is a state that differs from the final one.
    for (const QStringList &files : seen)
        EXPECT_EQ(files, complete);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Watched.dorvane-kestrum")});
}

TEST(ZqNewLibraryTest, AnExistingItemIsNeverWrittenInto)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Taken"));
    ASSERT_TRUE(QDir().mkpath(path));
    QFile keep(path + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // No password is given, so the refusal comes from the existing folder and not from the thread.
    EXPECT_THROW(zqWriteNewLibrary(QUrl::fromLocalFile(path), choices()), std::exception);
    // The clean-up after a failed write must not take away a folder that was there before it.
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/keep.txt")));
}

TEST(ZqNewLibraryTest, KeyChecks)
{
    ZqLogRecorder log;
    // Builds the records with the recorder in place, so a misspelt key in them would be logged as
    // invalid.
    createInitialRecords(QStringLiteral("USD"), {});
    EXPECT_TRUE(log.messages(ZqLogLevel_error, QStringLiteral("Invalid key name ")).empty());
    // An unknown name is logged but still returned unchanged. The next line passes a name that
    // exists, but to the check for the other group of keys, which makes two messages in total.
    EXPECT_EQ(sname(QStringLiteral("sCurrencyy")), QStringLiteral("sCurrencyy"));
    EXPECT_EQ(lname(QStringLiteral("sCurrency")), QStringLiteral("sCurrency"));
    EXPECT_EQ(log.messages(ZqLogLevel_error, QStringLiteral("Invalid key name ")).size(), 2);
    // These counts follow the schema: adding or removing a key means changing the number here.
    EXPECT_EQ(schemaKeysByEntity().size(), 8u);
    EXPECT_EQ(schemaKeysByEntity().at(QStringLiteral("TagSchema")).size(), 13);
    EXPECT_EQ(schemaKeysByEntity().at(QStringLiteral("SettingsSchema")).size(), 13 + 41);
}

TEST(ZqNewLibraryTest, DestinationChecks)
{
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("Open.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(open));
    const QUrl openUrl = QUrl::fromLocalFile(open);

    // The open library itself, a place inside it and a folder that contains it are refused. The
    // last row starts with the same text as the open library but is a sibling, so paths must be
    // compared by component and not by string prefix.
    const struct {
        QString destination;
        bool refused;
    } cases[] = {
        {open, true},
        {open + u'/', true},
        {open + QStringLiteral("/transactions/New"), true},
        {dir.path(), true},
        {dir.filePath(QStringLiteral("Other.dorvane-kestrum")), false},
        {dir.filePath(QStringLiteral("Open.dorvane-kestrum2")), false},
    };

    for (const auto &c : cases) {
        bool refused = false;
        try {
            zqCheckNewLibraryDestination(QUrl::fromLocalFile(c.destination), openUrl);
        } catch (const ZqLibraryCreateError &error) {
            // An error of another kind leaves the flag false, so a row can't pass by being refused
            // for the wrong reason.
            refused = error.errorCase() == ZqLibraryCreateError::Case::openLibrary;
        }
        EXPECT_EQ(refused, c.refused) << c.destination.toStdString();
    }
    // A link to the open library is the open library.
    const QString link = dir.filePath(QStringLiteral("Link"));
    ASSERT_TRUE(QFile::link(open, link));
    EXPECT_THROW(zqCheckNewLibraryDestination(QUrl::fromLocalFile(link), openUrl), ZqLibraryCreateError);
    // With no library open there is nothing to collide with; that the folder already exists isn't
    // the concern of this check.
    EXPECT_NO_THROW(zqCheckNewLibraryDestination(QUrl::fromLocalFile(open), std::nullopt));
    // A URL that isn't a local file is refused whether or not a library is open.
    EXPECT_THROW(zqCheckNewLibraryDestination(QUrl(QStringLiteral("https://example.org/x")), std::nullopt),
                 ZqLibraryCreateError);
}
