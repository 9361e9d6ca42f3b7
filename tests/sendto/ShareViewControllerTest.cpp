// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sendto/ShareViewController.h"

#include "import/ZRImportPackage.h"
#include "support/ImagePdf.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Sends files and links through the share controller into temporary folders and checks the package
// left on disk: the copies under Files, the manifest in Info.json and the path handed to the
// opener. The helpers create source files and read a package back. Each test owns a Sent, whose
// folders are deleted with it, so a package must be examined while that object lives. A callback
// takes the place of starting the application, and a further one can replace the writing of the
// manifest. One test also passes the package to the import reader, which ties the written format
// to the one that is read.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return QFileInfo(file).absoluteFilePath();
}

QStringList storedFiles(const QString &package)
{
    // Sorted by name, so the result does not depend on the order of the file system. A package
    // without a Files folder gives an empty list.
    return QDir(package + u"/Files"_s).entryList(QDir::Files, QDir::Name);
}

// Returns the raw bytes rather than parsed JSON, because key order and white space are part of
// what is checked.
QByteArray manifest(const QString &package)
{
    QFile file(package + u"/Info.json"_s);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct Sent {
    QTemporaryDir sources;
    QTemporaryDir temporary;
    // The package paths the opener received, in order. It stays empty unless a test's opener
    // appends to it.
    QStringList opened;
};

} // namespace

// A file and a link in the same item end up as one manifest entry that carries both the stored
// file and the URL.
TEST(ShareViewControllerTest, FileAndLinkGivePackageLayoutAndSortedPrettyManifest)
{
    Sent sent;
    const QString pdf = writeFile(sent.sources, u"receipt.pdf"_s, MinimalPdf::build({MinimalPdf::Page{}}));
    ShareViewController controller(
        [&sent](const QString &package) {
            sent.opened.append(package);
            return true;
        },
        sent.temporary.path());
    ShareViewController::Item item =
        ShareViewController::itemFromArguments({pdf, u"https://shop.example/order/7"_s});
    item.title = u"Order 7"_s;
    const ShareViewController::Result result = controller.sendToDorvane({item}, u"for the tax office"_s);

    ASSERT_EQ(result.status, ShareViewController::Status::opened);
    // Comparing the whole list also proves that the opener ran exactly once.
    EXPECT_EQ(sent.opened, QStringList{result.packagePath});
    // A fresh private folder right in the temporary root, holding the package alone.
    const QFileInfo package(result.packagePath);
    EXPECT_TRUE(package.fileName().endsWith(u".dorvane-package"_s));
    // The suffix ".dorvane-package" has 16 characters, which leaves 26 for the name before it.
    EXPECT_EQ(package.fileName().size(), 26 + 16);
    // The parent of the package is the private folder, and the parent of that must be the
    // temporary root: one level between them, no more.
    EXPECT_EQ(QFileInfo(package.absolutePath()).absolutePath(),
              QFileInfo(sent.temporary.path()).absoluteFilePath());
    // In Qt's permission flags the two low hex digits belong to group and others, so the mask
    // 0x0077 demands that neither has any access.
    EXPECT_EQ(QFileInfo(package.absolutePath()).permissions() & 0x0077, 0);

    const QStringList files = storedFiles(result.packagePath);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith(u".pdf"_s));
    // Keys stand in alphabetical order at both levels, with two spaces per indent, a space on both
    // sides of the colon, unescaped slashes and no newline at the end. The stored file name is
    // taken from the folder, since it is not the source name; that one is kept under "name".
    const QByteArray expected = "{\n"
                                "  \"files\" : [\n"
                                "    {\n"
                                "      \"filename\" : \""
                                + files.first().toUtf8()
                                + "\",\n"
                                  "      \"name\" : \"receipt.pdf\",\n"
                                  "      \"title\" : \"Order 7\",\n"
                                  "      \"url\" : \"https://shop.example/order/7\"\n"
                                  "    }\n"
                                  "  ],\n"
                                  "  \"note\" : \"for the tax office\"\n"
                                  "}";
    EXPECT_EQ(manifest(result.packagePath), expected);

    // The application's reader takes exactly what was written.
    const ZRImportPackage::Contents contents = ZRImportPackage::read(QUrl::fromLocalFile(result.packagePath));
    // Stops here if reading failed, because the checks below take the first entry.
    ASSERT_EQ(contents.status, ZRImportPackage::Status::read);
    ASSERT_EQ(contents.entries.size(), 1);
    EXPECT_EQ(contents.entries.first().sourceURLString, u"https://shop.example/order/7"_s);
    EXPECT_EQ(contents.note, u"for the tax office"_s);
}

TEST(ShareViewControllerTest, PairingAndExtensionRules)
{
    Sent sent;
    const QString pdf = writeFile(sent.sources, u"a.pdf"_s, MinimalPdf::build({MinimalPdf::Page{}}));
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::white);
    const QString jpeg = writeFile(sent.sources, u"photo.jpg"_s, ImagePdf::jpeg(photo));
    const QString mail =
        writeFile(sent.sources, u"letter.eml"_s, "From: a@example.org\r\nSubject: x\r\n\r\nbody\r\n");
    const QString text = writeFile(sent.sources, u"notes.txt"_s, "plain text");
    const QString link = u"https://shop.example/x"_s;

    struct Case {
        const char *name;
        QStringList arguments;
        QStringList extensions;
        bool hasUrl;
    };

    // A link is kept only when there is exactly one file to pair it with. With two files it is
    // dropped, and alone it makes no slot. A file URL counts as a further file, so the pdf and the
    // jpg give two slots without a link. The mail is accepted as eml, while the text file gives no
    // slot at all.
    const QList<Case> cases = {
        {"OneFileOneLinkPair", {pdf, link}, {u"pdf"_s}, true},
        {"TwoFilesDropTheLink", {pdf, jpeg, link}, {u"pdf"_s, u"jpg"_s}, false},
        {"LinkAloneGivesNoSlot", {link}, {}, false},
        {"MailAndOtherKinds", {mail, text}, {u"eml"_s}, false},
        {"FileLinkIsNoUrl", {pdf, QUrl::fromLocalFile(jpeg).toString()}, {u"pdf"_s, u"jpg"_s}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ShareViewController::Slot> slots =
            ShareViewController::slotsOf({ShareViewController::itemFromArguments(c.arguments)});
        // Extensions are collected in slot order and compared as a list, so the slots must also
        // follow the order of the arguments.
        QStringList extensions;
        bool hasUrl = false;
        for (const ShareViewController::Slot &slot : slots) {
            extensions.append(slot.fileExtension);
            hasUrl = hasUrl || slot.linkText.has_value();
        }
        EXPECT_EQ(extensions, c.extensions);
        EXPECT_EQ(hasUrl, c.hasUrl);
    }
}

TEST(ShareViewControllerTest, FailedFileIsLeftOutAndNoteIsNeverLogged)
{
    Sent sent;
    const QString pdf = writeFile(sent.sources, u"kept.pdf"_s, MinimalPdf::build({MinimalPdf::Page{}}));
    // This path is never written. Its name has an accepted extension, so the file passes the
    // selection and fails only when it is copied.
    const QString missing = sent.sources.filePath(u"gone.pdf"_s);
    // Created before the controller, so that lines logged during its construction are caught too.
    ZqLogRecorder log;
    ShareViewController controller([](const QString &) { return true; }, sent.temporary.path());
    const ShareViewController::Result result =
        controller.sendToDorvane({ShareViewController::itemFromArguments({pdf, missing})},
                                 u"secret remark 4711"_s);
    ASSERT_EQ(result.status, ShareViewController::Status::opened);
    EXPECT_EQ(storedFiles(result.packagePath).size(), 1);
    // The quotes keep the count to the JSON key, which occurs once per entry. The failed file must
    // leave no entry that points to nothing.
    EXPECT_EQ(manifest(result.packagePath).count("\"filename\""), 1);
    // The file left out is named, so that the user hears of it.
    EXPECT_EQ(result.notCopied, QStringList{u"gone.pdf"_s});
    for (const ZqLogRecorder::Line &line : log.lines())
        EXPECT_FALSE(line.message.contains(u"4711"_s)) << line.message.toStdString();
}

// With neither items nor a note the package is still written and opened. The absent note becomes
// an empty string in the manifest rather than a missing key, and the files list is there without
// entries.
TEST(ShareViewControllerTest, NoSlotsStillWritesNoteAndEmptyFiles)
{
    Sent sent;
    ShareViewController controller([](const QString &) { return true; }, sent.temporary.path());
    const ShareViewController::Result result = controller.sendToDorvane({}, std::nullopt);
    ASSERT_EQ(result.status, ShareViewController::Status::opened);
    const QByteArray text = manifest(result.packagePath);
    EXPECT_TRUE(text.contains("\"files\" : ["));
    EXPECT_TRUE(text.contains("\"note\" : \"\""));
}

// The third constructor argument replaces the manifest writer, and its false must end the sending.
// The opener would set the flag and report success, so the flag still being false shows that the
// manifest comes before the opening.
TEST(ShareViewControllerTest, FailedManifestWriteDoesNotOpenTheApplication)
{
    Sent sent;
    const QString pdf = writeFile(sent.sources, u"a.pdf"_s, MinimalPdf::build({MinimalPdf::Page{}}));
    bool opened = false;
    // As a full disk would answer.
    ShareViewController controller([&opened](const QString &) { return opened = true; },
                                   sent.temporary.path(),
                                   [](const QString &, const QByteArray &) { return false; });
    const ShareViewController::Result result =
        controller.sendToDorvane({ShareViewController::itemFromArguments({pdf})}, u"n"_s);
    EXPECT_EQ(result.status, ShareViewController::Status::manifestNotWritten);
    EXPECT_FALSE(opened);
}
