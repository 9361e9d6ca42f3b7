// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqConflictResolution.h"

#include "library/SyncInfoFile.h"
#include "support/HelpSourcesScope.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <optional>

namespace
{

// Drives resolveConflictsAt over real temporary folders and judges it by what is left on disk and
// what was logged. Each test fills a ConflictFolder, usually starts a ZqLogRecorder, runs the pass
// and reads the files back. The result is true once a copy was found, even if it could not be
// merged or was left in place, and false when there was none. Copies are named by putting the mark
// between base name and extension, and info files come from infoBytes.
const QString syncthingMark = QStringLiteral(".sync-conflict-20261227-031500-ABCDEFG");
// Ends in a slash so that a file name can be appended directly, as in transactionFolder + "5.dat".
const QString transactionFolder = QStringLiteral("transactions/0A1B2C3D-0000-4000-8000-00000000000A/1/");

// A library folder with the files a test puts in it.
class ConflictFolder
{
public:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    QUrl url() const { return QUrl::fromLocalFile(m_dir.path()); }

    // Creates the parent folders first, so a test can name a nested path directly. Putting to an
    // existing path replaces its content, because WriteOnly truncates. A failed ASSERT leaves only
    // this function, not the calling test.
    void put(const QString &relative, const QByteArray &content) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    // Keeps a file that cannot be opened (nullopt) apart from an empty one (an empty array), so
    // comparing with expected bytes also proves that the file exists.
    std::optional<QByteArray> content(const QString &relative) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

private:
    // Deletes the folder with its content when the test's ConflictFolder goes out of scope.
    QTemporaryDir m_dir;
};

// Encodes a small info file. The creation date is fixed, so two calls with equal arguments can be
// compared byte for byte. The salt matters only when encrypted is true, where it makes two
// encryption blocks differ for the same workspace.
QByteArray infoBytes(const QString &workspaceId,
                     bool encrypted,
                     const QString &salt = QStringLiteral("c2FsdA"))
{
    SyncInfoFile info;
    info.apiVersion = 1;
    info.createDate = 1798340100;
    info.workspaceId = workspaceId;
    info.workspaceType = QStringLiteral("library");
    if (encrypted) {
        SyncEncryptionInfo encryption;
        encryption.algorithm = QStringLiteral("aes-256-gcm");
        encryption.salt = salt;
        info.encryption = encryption;
    }
    return info.encoded();
}

} // namespace

TEST(ZqConflictResolutionTest, AFolderWithoutCopiesIsLeftAloneSilently)
{
    ConflictFolder folder;
    folder.put(QStringLiteral("info.json"), infoBytes(QStringLiteral("W1"), false));
    folder.put(transactionFolder + QStringLiteral("5.dat"), "five");
    ZqLogRecorder log;
    EXPECT_FALSE(resolveConflictsAt(folder.url()));
    EXPECT_TRUE(log.messages(ZqLogLevel_user).isEmpty());
    // Calls infoBytes again instead of keeping the first result, which works because equal input
    // gives equal bytes.
    EXPECT_EQ(folder.content(QStringLiteral("info.json")), infoBytes(QStringLiteral("W1"), false));
}

// A folder that does not exist and a URL that is not a local file are both refused with false,
// each with one warning, hence the two messages.
TEST(ZqConflictResolutionTest, NotALibraryFolder)
{
    ConflictFolder folder;
    ZqLogRecorder log;
    EXPECT_FALSE(resolveConflictsAt(QUrl::fromLocalFile(folder.path(QStringLiteral("missing")))));
    EXPECT_FALSE(resolveConflictsAt(QUrl(QStringLiteral("https://example.org/library"))));
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("Not current url ")).size(), 2);
}

TEST(ZqConflictResolutionTest, AMissingTransactionIsWrittenFromItsCopy)
{
    ConflictFolder folder;
    // Gives "5" + mark + ".dat", whose original name is 5.dat. No 5.dat is put in the folder, so
    // the copy is the only holder of the content.
    const QString copy = transactionFolder + QStringLiteral("5") + syncthingMark + QStringLiteral(".dat");
    folder.put(copy, "five");
    ZqLogRecorder log;
    EXPECT_TRUE(resolveConflictsAt(folder.url()));
    EXPECT_EQ(folder.content(transactionFolder + QStringLiteral("5.dat")), QByteArray("five"));
    // The copy must be gone after its content was written under the original name, otherwise the
    // next pass would find it again.
    EXPECT_FALSE(QFile::exists(folder.path(copy)));
    EXPECT_EQ(
        log.messages(ZqLogLevel_user, QStringLiteral("Sync folder: Conflicting file version detected: "))
            .size(),
        1);
    EXPECT_EQ(
        log.messages(ZqLogLevel_user, QStringLiteral("Sync folder: Writing 5.dat from conflict version."))
            .size(),
        1);
}

TEST(ZqConflictResolutionTest, ACopyArrivingInAFolderListedLongAgoIsFound)
{
    // Folders whose time has not changed are not listed again; one that gets a new entry is.
    ConflictFolder folder;
    folder.put(transactionFolder + QStringLiteral("1.dat"), "one");
    // An hour back makes the folders clearly older than the passes below, so a change of time
    // cannot be hidden by a coarse file system clock.
    const timespec hourAgo{time(nullptr) - 3600, 0};
    // utimensat takes the access time first and the modification time second.
    const timespec times[2] = {hourAgo, hourAgo};
    // Each level has its own modification time, so all are set, from the root (".") down to the
    // innermost folder. This has to come after put, as creating entries renews the times.
    for (const QString &relative : {QStringLiteral("."),
                                    QStringLiteral("transactions"),
                                    QStringLiteral("transactions/0A1B2C3D-0000-4000-8000-00000000000A"),
                                    transactionFolder})
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder.path(relative)).constData(), times, 0), 0);
    // The first pass sees the folders and the second meets them unchanged. Neither finds a copy.
    EXPECT_FALSE(resolveConflictsAt(folder.url()));
    EXPECT_FALSE(resolveConflictsAt(folder.url()));
    const QString copy = transactionFolder + QStringLiteral("2") + syncthingMark + QStringLiteral(".dat");
    // The new entry renews the time of the innermost folder only. The folders above it keep their
    // old time, so the pass must still reach the changed folder through unchanged parents.
    folder.put(copy, "two");
    EXPECT_TRUE(resolveConflictsAt(folder.url()));
    EXPECT_EQ(folder.content(transactionFolder + QStringLiteral("2.dat")), QByteArray("two"));
    EXPECT_FALSE(resolveConflictsAt(folder.url()));
}

TEST(ZqConflictResolutionTest, CopiesOfFilesThatExistOnlyGo)
{
    ConflictFolder folder;
    folder.put(transactionFolder + QStringLiteral("5.dat"), "five");
    // Same bytes as 5.dat, so dropping this copy loses nothing.
    folder.put(transactionFolder + QStringLiteral("5") + syncthingMark + QStringLiteral(".dat"), "five");
    // Differs from README.txt and is dropped all the same. Outside the transactions the existing
    // file wins without a comparison of content deciding it.
    folder.put(QStringLiteral("README (conflicted copy 2026-12-27 031500).txt"), "old readme");
    folder.put(QStringLiteral("README.txt"), "readme");
    folder.put(QStringLiteral("notes (Someone's conflicted copy 2026-12-27).txt"),
               ""); // empty: nothing to keep
    ZqLogRecorder log;
    EXPECT_TRUE(resolveConflictsAt(folder.url()));
    EXPECT_EQ(QDir(folder.path(transactionFolder)).entryList(QDir::Files),
              QStringList{QStringLiteral("5.dat")});
    // An empty relative path stands for the root folder. The exact list also proves that no
    // notes.txt was made from the empty copy.
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("README.txt")});
    EXPECT_EQ(folder.content(QStringLiteral("README.txt")), QByteArray("readme"));
    EXPECT_TRUE(log.messages(ZqLogLevel_user, QStringLiteral("Sync folder: Writing ")).isEmpty());
    // Nothing left: the next pass finds nothing.
    EXPECT_FALSE(resolveConflictsAt(folder.url()));
}

// A transaction copy with other content is not dropped as README's is: both files keep their bytes
// and a warning names the copy. The pass still returns true, since a copy was found.
TEST(ZqConflictResolutionTest, ADifferingTransactionCopyIsLeftWithALogLine)
{
    ConflictFolder folder;
    const QString copy = transactionFolder + QStringLiteral("5") + syncthingMark + QStringLiteral(".dat");
    folder.put(transactionFolder + QStringLiteral("5.dat"), "five");
    folder.put(copy, "other five");
    ZqLogRecorder log;
    EXPECT_TRUE(resolveConflictsAt(folder.url()));
    EXPECT_EQ(folder.content(transactionFolder + QStringLiteral("5.dat")), QByteArray("five"));
    EXPECT_EQ(folder.content(copy), QByteArray("other five"));
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, QStringLiteral("#sync Conflict copy 5") + syncthingMark).size(),
        1);
}

namespace
{

// One row of the info file test: what lies in the folder before the pass and what must lie there
// after it. The name is shown when a check fails.
struct InfoCase {
    const char *name;
    QByteArray current; // empty: no info.json
    QByteArray copy;
    QByteArray expectedInfo;
    bool copyStays;
};

} // namespace

TEST(ZqConflictResolutionTest, InfoFileCopies)
{
    const QByteArray plainA = infoBytes(QStringLiteral("A"), false);
    const QByteArray plainB = infoBytes(QStringLiteral("B"), false);
    const QByteArray sealedA = infoBytes(QStringLiteral("A"), true);
    // Same workspace as sealedA but another salt, so the two encryption blocks contradict each
    // other and neither file can replace the other.
    const QByteArray resealedA = infoBytes(QStringLiteral("A"), true, QStringLiteral("b3RoZXI"));
    const QByteArray damaged("{\"apiVersion\": 1,");
    // Validity is weighed first, then encryption. With plainA and sealedA both are valid, yet the
    // encrypted copy wins; with plainA and plainB the current file does. The added space in the
    // "both damaged" row makes the copy differ from the current file by one byte.
    const InfoCase cases[] = {
        {"both valid: the current one stays", plainA, plainB, plainA, false},
        {"missing: the copy takes its place", {}, plainB, plainB, false},
        {"damaged current loses to a valid copy", damaged, plainB, plainB, false},
        {"a damaged copy loses to a valid current", plainA, damaged, plainA, false},
        {"both damaged: both stay", damaged, damaged + " ", damaged, true},
        {"only the copy is encrypted: its block is kept", plainA, sealedA, sealedA, false},
        {"only the current is encrypted", sealedA, plainA, sealedA, false},
        {"both encrypted, differently: both stay", sealedA, resealedA, sealedA, true},
    };
    for (const InfoCase &c : cases) {
        ConflictFolder folder;
        const QString copy = QStringLiteral("info") + syncthingMark + QStringLiteral(".json");
        // An empty current means no file at all, not a file of zero bytes.
        if (!c.current.isEmpty())
            folder.put(QStringLiteral("info.json"), c.current);
        folder.put(copy, c.copy);
        EXPECT_TRUE(resolveConflictsAt(folder.url())) << c.name;
        EXPECT_EQ(folder.content(QStringLiteral("info.json")), c.expectedInfo) << c.name;
        EXPECT_EQ(QFile::exists(folder.path(copy)), c.copyStays) << c.name;
        // Once the copy is gone, info.json is the only one left and has to be readable. Where the
        // copy stays this is not asked, since both files may be damaged.
        if (!c.copyStays) {
            EXPECT_TRUE(readInfoFile(folder.url())) << c.name;
        }
    }
}

TEST(ZqConflictResolutionTest, AFailedCopyIsReportedAndTheCopyStays)
{
    ConflictFolder folder;
    // A folder stands where the copy's file should go: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("notes/inner"))));
    // No extension follows the mark, so the original name is "notes", which is the folder made
    // above.
    const QString copy = QStringLiteral("notes") + syncthingMark;
    folder.put(copy, "my notes");
    // Set before the pass because the failure entry carries a help URL, which is compared at the
    // end.
    const HelpSourcesScope help(HelpSourcesScope::site());
    ZqLogRecorder log;
    EXPECT_TRUE(resolveConflictsAt(folder.url()));
    EXPECT_EQ(folder.content(copy), QByteArray("my notes"));
    // The folder in the way must not be removed to make room for the file.
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("notes/inner"))).isDir());
    const auto failures = log.matching(QStringLiteral("Sync folder: Failed to merge conflict file to "));
    // An ASSERT, as the lines below index the first entry.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].level, ZqLogLevel_userWarn);
    EXPECT_EQ(failures[0].userInfo.toUrl(),
              QUrl(QStringLiteral("https://help.example.net/help?ref=app#icloud")));
}

TEST(ZqConflictResolutionTest, HiddenFoldersAndLinksAreNotEntered)
{
    ConflictFolder folder;
    ConflictFolder outside;
    // The copy lies in a folder whose name starts with a dot, with no info.json beside it. If that
    // folder were entered, an info.json would appear there.
    const QString versioned = QStringLiteral(".stversions/info") + syncthingMark + QStringLiteral(".json");
    folder.put(versioned, infoBytes(QStringLiteral("A"), false));
    outside.put(QStringLiteral("info") + syncthingMark + QStringLiteral(".json"),
                infoBytes(QStringLiteral("B"), false));
    // A linked folder with an unresolved copy behind it. Following the link would change files
    // outside the library folder.
    ASSERT_TRUE(QFile::link(outside.path(QString()), folder.path(QStringLiteral("linked"))));
    // Here the link itself has the name of a conflict copy, of "README". It must not be taken for
    // one, or the content of the outside file would be written to README.
    ASSERT_TRUE(QFile::link(outside.path(QStringLiteral("info") + syncthingMark + QStringLiteral(".json")),
                            folder.path(QStringLiteral("README") + syncthingMark)));
    // False shows that neither the hidden copy nor the links even count as found.
    EXPECT_FALSE(resolveConflictsAt(folder.url()));
    EXPECT_TRUE(QFile::exists(folder.path(versioned)));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral(".stversions/info.json"))));
    EXPECT_FALSE(QFile::exists(outside.path(QStringLiteral("info.json"))));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("README"))));
}
