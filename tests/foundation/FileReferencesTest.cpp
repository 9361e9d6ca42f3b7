// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileReferences.h"

#include "support/TestFiles.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace
{

// The temporary folder itself may sit behind a link (/tmp on some systems).
QString canonical(const QTemporaryDir &dir)
{
    // canonicalFilePath() gives an empty text for a path that does not exist, so the folder must
    // still be there when this is called.
    return QFileInfo(dir.path()).canonicalFilePath();
}

TEST(FileReferencesTest, NormalizedPathResolvesLinksAndDots)
{
    QTemporaryDir dir;
    const QString base = canonical(dir);
    QDir().mkpath(base + QStringLiteral("/real/sub"));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/real"), base + QStringLiteral("/link")));
    ZqLogRecorder recorder;
    // The result names `real`, not `link`: links are resolved as well as dots, and the slash at
    // the end goes.
    EXPECT_EQ(zqGetNormalizedPath(base + QStringLiteral("/link/./sub/../sub/")),
              base + QStringLiteral("/real/sub"));
    // Neither `missing` nor `new.pdf` exists, so canonicalFilePath() on the whole path would give
    // nothing. The existing part still has to be resolved through the link, and `missing/..` has
    // to cancel out.
    EXPECT_EQ(zqGetNormalizedPath(base + QStringLiteral("/link/missing/../new.pdf")),
              base + QStringLiteral("/real/new.pdf"));
    EXPECT_EQ(zqGetNormalizedPath(base + QStringLiteral("/real/")), base + QStringLiteral("/real"));
    EXPECT_EQ(zqGetNormalizedPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(zqGetNormalizedPath(QStringLiteral("relative.pdf")),
              QDir::current().canonicalPath() + QStringLiteral("/relative.pdf"));
    // Blank and absent paths give no value, and the check of the recorder below shows that this
    // happens without a log line.
    EXPECT_FALSE(zqGetNormalizedPath(QStringLiteral("  ")));
    EXPECT_FALSE(zqGetNormalizedPath(std::nullopt));
    EXPECT_TRUE(recorder.lines().empty());
}

TEST(FileReferencesTest, LastPathComponent)
{
    ZqLogRecorder recorder;
    EXPECT_EQ(zqGetLastPathComponent(QStringLiteral("/a/b/c.pdf")), QStringLiteral("c.pdf"));
    EXPECT_EQ(zqGetLastPathComponent(QStringLiteral("/a/b/")), QStringLiteral("b"));
    EXPECT_EQ(zqGetLastPathComponent(QStringLiteral("/")), QStringLiteral("/"));
    // A single space counts as a name here, although zqGetNormalizedPath refuses blank text. Only
    // empty and absent paths are refused, with one log line for each.
    EXPECT_EQ(zqGetLastPathComponent(QStringLiteral(" ")), QStringLiteral(" "));
    EXPECT_EQ(zqGetLastPathComponent(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_FALSE(zqGetLastPathComponent(QString()));
    EXPECT_FALSE(zqGetLastPathComponent(std::nullopt));
    EXPECT_EQ(recorder.messages(),
              QStringList(2, QStringLiteral("zqLastPathComponent received nil or empty path")));
}

TEST(FileReferencesTest, PathFromAnyTakesFileUrlsAndTextsOnly)
{
    EXPECT_EQ(zqPathFromAny(QUrl::fromLocalFile(QStringLiteral("/x/y.pdf"))), QStringLiteral("/x/y.pdf"));
    // Text is handed back as it stands: `rel/..` is not folded, so a caller who needs a normalized
    // path has to do that separately.
    EXPECT_EQ(zqPathFromAny(QStringLiteral("rel/../y")), QStringLiteral("rel/../y"));
    EXPECT_FALSE(zqPathFromAny(QUrl(QStringLiteral("https://example.com/y.pdf"))));
    EXPECT_FALSE(zqPathFromAny(QVariant()));
    // A QVariant holding 42 would convert to the text "42", so the kind of value stored has to
    // decide, not whether it converts to text.
    EXPECT_FALSE(zqPathFromAny(42));
}

TEST(FileReferencesTest, FileUrlFromReferences)
{
    ZqLogRecorder recorder;
    // The file does not exist, so these cases also show that building the URL does not depend on
    // the item being there.
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/nowhere/x.pdf"));
    EXPECT_EQ(zqFileURL(file), file);
    EXPECT_EQ(zqFileURL(QStringLiteral("/nowhere/x.pdf")), file);
    EXPECT_FALSE(zqFileURL(QUrl(QStringLiteral("https://example.com/x.pdf"))));
    EXPECT_FALSE(zqFileURL(QVariant()));
    EXPECT_FALSE(zqFileURL(7));
    EXPECT_TRUE(recorder.lines().empty());
    // Bytes are taken as a bookmark, not as a path. Unlike the refused values above, bytes that
    // cannot be read as one leave a warning.
    EXPECT_FALSE(zqFileURL(QByteArray("no bookmark at all")));
    // ASSERT rather than EXPECT, because the next lines index the first entry. The 18 in the
    // message is the length of the bytes passed in, and the reason after the colon is left open.
    ASSERT_EQ(recorder.lines().size(), 1u);
    EXPECT_EQ(recorder.lines()[0].level, ZqLogLevel_warning);
    EXPECT_TRUE(recorder.lines()[0].message.startsWith(
        QStringLiteral("zqFileURL bookmark extraction for 18 bytes failed: ")));
}

TEST(FileReferencesTest, BookmarkRoundTripsAndStaysUsableWhenTheItemGoes)
{
    QTemporaryDir dir;
    const QString folder = canonical(dir) + QStringLiteral("/Observed");
    QDir().mkpath(folder);
    const std::optional<QByteArray> bookmark = zqFileSecureBookmark(QUrl::fromLocalFile(folder));
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(zqFileURL(*bookmark), QUrl::fromLocalFile(folder));
    QDir(folder).removeRecursively();
    // The folder is gone by now, yet the bookmark still gives its old URL: resolving must not
    // require the item to exist.
    EXPECT_EQ(zqFileURL(*bookmark), QUrl::fromLocalFile(folder));
}

TEST(FileReferencesTest, BookmarksAreRefusedForNothingAndResolvedOnlyToCleanAbsolutePaths)
{
    QTemporaryDir dir;
    ZqLogRecorder recorder;
    EXPECT_FALSE(zqFileSecureBookmark(std::nullopt));
    EXPECT_TRUE(recorder.lines().empty());
    // Making a bookmark, unlike resolving one, needs an existing local item. The missing file and
    // the web address log one line each, while the absent URL above logs none.
    EXPECT_FALSE(zqFileSecureBookmark(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing")))));
    EXPECT_FALSE(zqFileSecureBookmark(QUrl(QStringLiteral("https://example.com/"))));
    EXPECT_EQ(recorder.lines().size(), 2u);
    // The entries fail on a relative path, a path that still contains `..`, a different number in
    // the marker field, and a missing marker field. Being well-formed JSON is not enough.
    for (const char *forged : {R"({"dorvaneBookmark":1,"path":"relative/x"})",
                               R"({"dorvaneBookmark":1,"path":"/a/../../etc"})",
                               R"({"dorvaneBookmark":2,"path":"/a"})",
                               R"({"path":"/a"})"}) {
        SCOPED_TRACE(forged);
        EXPECT_FALSE(zqFileURL(QByteArray(forged)));
    }
}

TEST(FileReferencesTest, TagNamesComeFromTheXdgAttribute)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tagged.pdf"));
    writeTestFile(path);
    const QUrl url = QUrl::fromLocalFile(path);
    // A file without the attribute has an empty list of tags.
    EXPECT_TRUE(zqTagNames(url).isEmpty());
    // Covers the splitting rules: commas separate, the empty entry between two commas is dropped,
    // and spaces around a tag are trimmed while the one inside `Tax 2024` stays. The two escaped
    // bytes are `é` in UTF-8.
    const QByteArray tags("Tax 2024,Travel,,  Caf\xc3\xa9 ");
    // The length leaves out the terminating zero, so it does not become part of the last tag.
    // Where the attribute cannot be set, the test is skipped, since nothing could be read back.
    if (::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", tags.constData(), tags.size(), 0)
        != 0)
        GTEST_SKIP() << "the file system of the temporary folder keeps no user attributes";
    EXPECT_EQ(zqTagNames(url),
              (QStringList{QStringLiteral("Tax 2024"),
                           QStringLiteral("Travel"),
                           QString::fromUtf8("Caf\xc3\xa9")}));
    EXPECT_TRUE(zqTagNames(QUrl(QStringLiteral("https://example.com/tagged.pdf"))).isEmpty());
}

TEST(FileReferencesTest, InsidePackageLooksUpToTheRoot)
{
    QTemporaryDir dir;
    writeTestFile(dir.filePath(QStringLiteral("Books.dorvane-kestrum/assets/c/1/0.dat")));
    writeTestFile(dir.filePath(QStringLiteral("plain/deeper/file.pdf")));
    EXPECT_TRUE(zqIsInsidePackage(
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("Books.dorvane-kestrum/assets/c/1/0.dat")))));
    EXPECT_TRUE(
        zqIsInsidePackage(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Books.dorvane-kestrum")))));
    // `new.pdf` was never written: a path counts as inside because of the folder above it, so a
    // planned file can be tested before it is made.
    EXPECT_TRUE(zqIsInsidePackage(
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("Books.dorvane-kestrum/new.pdf")))));
    EXPECT_FALSE(
        zqIsInsidePackage(QUrl::fromLocalFile(dir.filePath(QStringLiteral("plain/deeper/file.pdf")))));
    // The root has no parent to go on to, so the upward search has to end here with a plain no.
    EXPECT_FALSE(zqIsInsidePackage(QUrl::fromLocalFile(QStringLiteral("/"))));
    // The package name appears in the path of the address, but a URL that is not a local file is
    // never inside a package.
    EXPECT_FALSE(zqIsInsidePackage(QUrl(QStringLiteral("https://example.com/Books.dorvane-kestrum/x"))));
}

} // namespace
