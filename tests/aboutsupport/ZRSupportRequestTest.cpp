// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRSupportRequest.h"

#include "foundation/ZqUserDefaults.h"
#include "support/ZipReading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks what a support request lets out and takes in: the library archive, the exported
// preferences, the context read from a link and the final bundle. writeFile lays out a library for
// the archive test and makes missing folders first; its ASSERT leaves just writeFile, so a file
// that cannot be opened marks the test as failed but lets it run on. Archives are read back
// through ZipReading, and their entries are sorted because the order is not part of what is
// expected.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ZRSupportRequestTest, LibraryArchiveHoldsOnlyTransactionsAndInfo)
{
    QTemporaryDir library;
    // The archive goes to a folder of its own, so it is not written into the library it is made
    // from.
    QTemporaryDir work;
    writeFile(library.filePath(u"info.json"_s), "{\"version\": 3}");
    writeFile(library.filePath(u"transactions/m1/0001.json"_s), "[]");
    // This document, the settings and the machine's cache are here to be left out; just info.json
    // and the transaction are expected in the archive.
    writeFile(library.filePath(u"files/ab/receipt.pdf"_s), "%PDF-1.4");
    writeFile(library.filePath(u"settings.json"_s), "{}");
    writeFile(library.filePath(u"machines/m1/cache.sqlite"_s), "SQLite");
    const ZRSupportRequest::Attachment archive =
        ZRSupportRequest::libraryArchive(library.path(), work.path());
    EXPECT_EQ(archive.name, u"library.zip"_s);
    QStringList entries = ZipReading::entryNames(archive.path);
    // Folder entries may or may not be in the archive. Removing them leaves the files to compare,
    // and removeAll does nothing when they are absent.
    entries.removeAll(u"transactions/"_s);
    entries.removeAll(u"transactions/m1/"_s);
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u"info.json"_s, u"transactions/m1/0001.json"_s}));
}

TEST(ZRSupportRequestTest, PreferencesHoldOnlyTheApplicationsOwnKeys)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    // Registering is what marks a key as the application's own here. SomeToolsToken is stored
    // below without being registered, so its value must not appear.
    defaults.registerDefaults({{u"SyncIgnoreFileChanges"_s, false}, {u"HelpSiteAddress"_s, QString()}});
    defaults.setValue(u"HelpSiteAddress"_s, u"https://help.example"_s);
    defaults.setValue(u"SomeToolsToken"_s, u"secret-token"_s);
    const QByteArray json = ZRSupportRequest::preferences(defaults).data;
    EXPECT_TRUE(json.contains("\"HelpSiteAddress\" : \"https://help.example\""));
    // This key has no stored value, so the export includes registered defaults too and not just
    // what was changed.
    EXPECT_TRUE(json.contains("\"SyncIgnoreFileChanges\" : false"));
    EXPECT_FALSE(json.contains("secret-token"));
}

TEST(ZRSupportRequestTest, UrlContextAttachesNothingAndChecksTheThreadId)
{
    struct Case {
        const char *url;
        const char *threadId;
    };

    // Letters, digits, underscore and hyphen pass. An id with other characters is dropped whole
    // instead of being trimmed: a%20b stands for "a b" and gives an empty id, not "ab".
    for (const Case &c :
         {Case{"dorvane-kestrum://support?threadId=abc_DEF-123&attachLogs=1&attachPrefs=1", "abc_DEF-123"},
          Case{"dorvane-kestrum://support", ""},
          Case{"dorvane-kestrum://support?threadId=../../etc", ""},
          Case{"dorvane-kestrum://support?threadId=a%20b", ""}}) {
        SCOPED_TRACE(c.url);
        const auto context = ZRSupportRequest::Context::fromURL(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(context.threadId, QString::fromLatin1(c.threadId));
        // The first link asks for logs and preferences with attachLogs=1 and attachPrefs=1, and
        // both stay off: a link can choose the thread but not what is attached.
        EXPECT_FALSE(context.attachLogs);
        EXPECT_FALSE(context.attachPreferences);
        EXPECT_TRUE(context.body.isEmpty());
    }
}

TEST(ZRSupportRequestTest, BundleHoldsMessageAndAttachments)
{
    QTemporaryDir work;
    const QString bundle = work.filePath(u"request.zip"_s);
    ZRSupportRequest::writeBundle(bundle,
                                  u"Support Request"_s,
                                  u"t1"_s,
                                  u"The export stops."_s,
                                  {{u"Preferences.json"_s, "{}", {}}, {u"../escape.txt"_s, "x", {}}},
                                  {{u"App User UID"_s, u"a1b2c3"_s}, {u"Hardware Memory"_s, u"16 GB"_s}});
    QStringList entries = ZipReading::entryNames(bundle);
    entries.sort();
    // The attachment named ../escape.txt is stored as escape.txt, so unpacking the bundle does not
    // place it outside its folder. The message adds an entry of its own.
    EXPECT_EQ(entries, (QStringList{u"Preferences.json"_s, u"escape.txt"_s, u"message.txt"_s}));
    // A missing message becomes empty bytes, so the checks below fail instead of reading an empty
    // optional.
    const QByteArray message = ZipReading::entryData(bundle, u"message.txt"_s).value_or(QByteArray());
    // One search across three lines also fixes their order and that nothing stands between them.
    EXPECT_TRUE(message.contains("Thread: t1\nApp User UID: a1b2c3\nHardware Memory: 16 GB\n"));
    EXPECT_TRUE(message.contains("The export stops."));
}
