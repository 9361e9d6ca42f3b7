// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UrlExtensions.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqThrowException.h"
#include "support/TestFiles.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Exercises the URL helpers for query parameters, content types, write permission, existence tests
// and folder creation against real files in a temporary folder. Each test that touches the disk
// makes its own QTemporaryDir, which removes its contents when the test ends, so tests share no
// state. URLs that are not local files run through most tests: the queries answer no or a fallback
// type, while creating a folder throws.
QUrl fileIn(const QTemporaryDir &dir, const QString &name)
{
    return QUrl::fromLocalFile(dir.filePath(name));
}

// The name must be known to Qt's MIME database. An unknown one gives an invalid QMimeType, which
// zqConforms skips, so a test expecting false would pass for the wrong reason.
QMimeType mime(const char *name)
{
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(name));
}

TEST(UrlExtensionsTest, QueryParametersApplyItemsInOrder)
{
    struct Case {
        const char *url;
        QMap<QString, QString> expected;
    };

    for (const Case &c : {
             // Items apply from left to right: a=1 is stored, a=2 replaces it, and the bare b
             // removes a key that is not there, which leaves only a=2. In the next row the bare b
             // removes the b=1 before it.
             Case{"x://h/p?a=1&a=2&b", {{QStringLiteral("a"), QStringLiteral("2")}}},
             Case{"x://h/p?b=1&b", {}},
             Case{"x://h/p", {}},
             Case{"x://h/p?b=", {{QStringLiteral("b"), QString()}}},
             Case{"x://h/p?n%20m=a%2Fb+c", {{QStringLiteral("n m"), QStringLiteral("a/b+c")}}},
             Case{"asset:///c/1/n?t=application%2Fpdf&s=5",
                  {{QStringLiteral("t"), QStringLiteral("application/pdf")},
                   {QStringLiteral("s"), QStringLiteral("5")}}},
         }) {
        SCOPED_TRACE(c.url);
        // "b=" differs from a bare "b": it stores an empty value. Names and values are
        // percent-decoded, so %2F becomes a slash, but a plus sign stays a plus and does not turn
        // into a blank.
        EXPECT_EQ(zqQueryParameters(QUrl(QString::fromLatin1(c.url))), c.expected);
    }
}

TEST(UrlExtensionsTest, UnknownFileIsDataButNotPdf)
{
    QTemporaryDir dir;
    const QUrl unknown = fileIn(dir, QStringLiteral("blob.zzqq"));
    writeTestFile(unknown.toLocalFile(), QByteArray("\x01\x02\x03\xff\xfe", 5));
    // Neither the name nor the bytes are recognised, so the type falls back to general binary
    // data. The file then conforms to that type, but not to a more special one such as PDF.
    EXPECT_EQ(zqContentType(unknown).name(), QStringLiteral("application/octet-stream"));
    EXPECT_TRUE(zqConforms(unknown, {mime("application/octet-stream")}));
    EXPECT_FALSE(zqConforms(unknown, {mime("application/pdf")}));
}

TEST(UrlExtensionsTest, ConformsWalksTheListAndSkipsUnknownEntries)
{
    QTemporaryDir dir;
    const QUrl pdf = fileIn(dir, QStringLiteral("scan.pdf"));
    writeTestFile(pdf.toLocalFile(), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    EXPECT_EQ(zqContentType(pdf).name(), QStringLiteral("application/pdf"));
    // One match is enough, wherever it stands: the invalid entry is skipped, image/png does not
    // fit, and application/pdf does. A list that is empty or holds only invalid entries matches
    // nothing.
    EXPECT_TRUE(zqConforms(pdf, {QMimeType(), mime("image/png"), mime("application/pdf")}));
    EXPECT_FALSE(zqConforms(pdf, {QMimeType(), QMimeType()}));
    EXPECT_FALSE(zqConforms(pdf, {}));
    // The suffix alone does not decide: a file that is missing, or a URL that is not local, gets
    // the fallback type although both names end in .pdf.
    EXPECT_EQ(zqContentType(fileIn(dir, QStringLiteral("missing.pdf"))).name(),
              QStringLiteral("application/octet-stream"));
    EXPECT_EQ(zqContentType(QUrl(QStringLiteral("https://example.com/a.pdf"))).name(),
              QStringLiteral("application/octet-stream"));
}

TEST(UrlExtensionsTest, ReadOnlyTakesAwayWritePermissionUntilCleared)
{
    QTemporaryDir dir;
    const QUrl url = fileIn(dir, QStringLiteral("settings.plist"));
    writeTestFile(url.toLocalFile(), "v1");
    zqSetReadOnly(url, true);
    // The write bits of owner, group and others must all be gone; a single one left makes the
    // masked value non-zero.
    EXPECT_FALSE(QFileInfo(url.toLocalFile()).permissions()
                 & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    if (::geteuid() != 0) { // root writes through permissions
        QFile file(url.toLocalFile());
        EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    }
    // Clearing is checked only for the owner's bit, which is what the open below needs.
    zqSetReadOnly(url, false);
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).permissions() & QFile::WriteOwner);
    QFile file(url.toLocalFile());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));

    // The recorder starts here so that it sees just the two calls below. A missing file and a URL
    // that is not local are passed over without a log line, and the missing file is not created.
    ZqLogRecorder recorder;
    zqSetReadOnly(fileIn(dir, QStringLiteral("missing")), true);
    zqSetReadOnly(QUrl(QStringLiteral("https://example.com/x")), true);
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(UrlExtensionsTest, ExistenceTestsTellFilesFoldersAndPackagesApart)
{
    QTemporaryDir dir;
    writeTestFile(dir.filePath(QStringLiteral("a.txt")), "x");
    QDir(dir.path()).mkpath(QStringLiteral("folder"));
    QDir(dir.path()).mkpath(QStringLiteral("Books.dorvane-kestrum"));
    // The upper-case extension checks that package extensions match without regard to case.
    QDir(dir.path()).mkpath(QStringLiteral("Import.DORVANE-PACKAGE"));
    // A package needs both the extension and a folder behind it; this plain file has only the
    // extension.
    writeTestFile(dir.filePath(QStringLiteral("fake.dorvane-kestrum")), "a file");
    QFile::link(dir.filePath(QStringLiteral("folder")), dir.filePath(QStringLiteral("link")));

    const QUrl file = fileIn(dir, QStringLiteral("a.txt"));
    const QUrl folder = fileIn(dir, QStringLiteral("folder"));
    EXPECT_TRUE(zqIsExistingFile(file));
    EXPECT_TRUE(zqIsReadableFile(file));
    EXPECT_FALSE(zqIsExistingFolder(file));
    EXPECT_FALSE(zqIsExistingFile(folder));
    EXPECT_TRUE(zqIsExistingFolder(folder));
    // The link is followed, so a link to a folder counts as a folder.
    EXPECT_TRUE(zqIsExistingFolder(fileIn(dir, QStringLiteral("link"))));
    EXPECT_FALSE(zqIsExistingFile(fileIn(dir, QStringLiteral("missing"))));
    EXPECT_FALSE(zqIsPackage(folder));
    EXPECT_TRUE(zqIsPackage(fileIn(dir, QStringLiteral("Books.dorvane-kestrum"))));
    EXPECT_TRUE(zqIsPackage(fileIn(dir, QStringLiteral("Import.DORVANE-PACKAGE"))));
    EXPECT_FALSE(zqIsPackage(fileIn(dir, QStringLiteral("fake.dorvane-kestrum"))));
    // A name that consists of nothing but the dot and the extension has no base name and does not
    // count.
    EXPECT_FALSE(zqHasPackageExtension(u".dorvane-kestrum"));

    // The path part is that of the existing a.txt, so only the scheme can make the three tests
    // below answer no.
    const QUrl asset(QStringLiteral("asset:///") + dir.path() + QStringLiteral("/a.txt"));
    EXPECT_FALSE(zqIsExistingFile(asset));
    EXPECT_FALSE(zqIsReadableFile(asset));
    EXPECT_FALSE(zqIsExistingFolder(asset));
}

TEST(UrlExtensionsTest, EnsureFolderCreatesMissingFoldersOnly)
{
    QTemporaryDir dir;
    const QUrl deep = fileIn(dir, QStringLiteral("a/b/c"));
    // Missing parents are made as well, and the URL passed in comes back, so the call can be used
    // inside an expression.
    EXPECT_EQ(zqEnsureFolder(deep), deep);
    EXPECT_TRUE(QFileInfo(deep.toLocalFile()).isDir());

    const QUrl plainFile = fileIn(dir, QStringLiteral("taken"));
    writeTestFile(plainFile.toLocalFile(), "keep");
    // Something that already exists at the path ends the work, even if it is a file: nothing is
    // thrown and the file is not replaced by a folder.
    EXPECT_NO_THROW(zqEnsureFolder(plainFile));
    EXPECT_TRUE(QFileInfo(plainFile.toLocalFile()).isFile());

    // Only the parents x and x/y are made; the last part names the file and is left to the caller.
    zqEnsureFolderForFile(fileIn(dir, QStringLiteral("x/y/c.txt")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("x/y"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x/y/c.txt"))));

    // This relies on the file "taken" written above: a folder cannot be made beneath a plain file,
    // and that failure is thrown as ZqFileError.
    EXPECT_THROW(zqEnsureFolder(fileIn(dir, QStringLiteral("taken/sub"))), ZqFileError);
}

TEST(UrlExtensionsTest, EnsureFolderRefusesUrlsThatAreNotFiles)
{
    for (const QString &text :
         {QStringLiteral("asset:///k/1/a.pdf?s=1&d=x"), QStringLiteral("https://example.com/a")}) {
        SCOPED_TRACE(text.toStdString());
        const QUrl url(text);
        // A new recorder for each URL starts the count at zero, so the two refused calls below
        // give exactly two lines.
        ZqLogRecorder recorder;
        try {
            zqEnsureFolder(url);
            // Reached only if nothing was thrown; without it the test would pass silently in that
            // case.
            ADD_FAILURE() << "no exception";
        } catch (const ZqThrowException &error) {
            // The message quotes the whole URL in encoded form, query included.
            EXPECT_EQ(error.message(),
                      url.toString(QUrl::FullyEncoded) + QStringLiteral(" is not a file URL"));
        }
        EXPECT_THROW(zqEnsureFolderForFile(url), ZqThrowException);
        // An ASSERT, because the lines below index the list and must not run on an empty one.
        ASSERT_EQ(recorder.lines().size(), 2u);
        EXPECT_EQ(recorder.lines()[0].level, ZqLogLevel_error);
        EXPECT_TRUE(recorder.lines()[0].message.endsWith(QStringLiteral(" is not a file URL")));
    }
}

} // namespace
