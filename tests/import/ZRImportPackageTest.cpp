// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportPackage.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Writes real packages into a temporary folder, reads them back and compares the status, the note
// and the entries. SetUp lays out one file inside Files and one outside the package, and a test
// then adds a manifest, mostly through readWith, before the package is read. Two kinds of refusal
// are kept apart: an entry that leads to the wrong place drops out alone and leaves the status at
// read, whereas a malformed manifest or files array yields no entries at all.
class ZRImportPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder.
        ASSERT_TRUE(temporary.isValid());
        // Links are resolved here because the temporary folder may itself be reached through one,
        // and the tests compare whole URLs.
        root = QFileInfo(temporary.path()).canonicalFilePath();
        package = root + QStringLiteral("/shared.dorvane-package");
        writeTestFile(package + QStringLiteral("/Files/receipt.pdf"), "%PDF-1.4");
        // This one really exists, so an entry that leads to it cannot drop out just because the
        // file is absent.
        writeTestFile(root + QStringLiteral("/outside.pdf"), "%PDF-1.4");
    }

    ZRImportPackage::Contents readWith(const QByteArray &manifest)
    {
        // Each call replaces the manifest of the call before, which lets a test loop over many
        // manifests with the same Files folder.
        writeTestFile(package + QStringLiteral("/Info.json"), manifest);
        return ZRImportPackage::read(QUrl::fromLocalFile(package));
    }

    QUrl inFiles(const QString &name) const
    {
        return QUrl::fromLocalFile(package + QStringLiteral("/Files/") + name);
    }

    QTemporaryDir temporary;
    QString root;
    QString package;
};

TEST_F(ZRImportPackageTest, ReadsNoteFilesAndWebAddresses)
{
    // With both a filename and a url, the file is what gets imported and the url becomes its
    // source; a title wins over a name. In the second entry the title is a number, so the name is
    // used instead. A url alone is itself the import and leaves the source unset. The fourth entry
    // has neither, so four objects give three entries.
    const auto contents = readWith(R"({"note": "Lunch", "files": [
        {"filename": "receipt.pdf", "url": "https://shop.example/r/1", "title": "Receipt", "name": "r.pdf"},
        {"filename": "missing.pdf", "title": 7, "name": "Second"},
        {"url": "http://shop.example/invoice.pdf"},
        {"name": "nothing to import"}
    ]})");
    ASSERT_EQ(contents.status, ZRImportPackage::Status::read);
    EXPECT_EQ(contents.note, QStringLiteral("Lunch"));
    ASSERT_EQ(contents.entries.size(), 3);
    EXPECT_EQ(contents.entries[0].url, inFiles(QStringLiteral("receipt.pdf")));
    EXPECT_EQ(contents.entries[0].sourceURLString, QStringLiteral("https://shop.example/r/1"));
    EXPECT_EQ(contents.entries[0].suggestedTitle, QStringLiteral("Receipt"));
    EXPECT_EQ(contents.entries[1].url, inFiles(QStringLiteral("missing.pdf")))
        << "the import reports a missing file";
    EXPECT_EQ(contents.entries[1].suggestedTitle, QStringLiteral("Second"));
    EXPECT_EQ(contents.entries[2].url, QUrl(QStringLiteral("http://shop.example/invoice.pdf")));
    EXPECT_FALSE(contents.entries[2].sourceURLString.has_value());
}

TEST_F(ZRImportPackageTest, EntriesThatLeadOutOfFilesOrAreNotWebAddressesArePassedOver)
{
    // Both links must exist for the test to mean anything: an entry naming a missing file is kept,
    // not refused. One link stands for a file, the other for a folder in the middle of a path.
    ASSERT_TRUE(
        QFile::link(root + QStringLiteral("/outside.pdf"), package + QStringLiteral("/Files/link.pdf")));
    ASSERT_TRUE(QFile::link(root, package + QStringLiteral("/Files/up")));

    const struct {
        const char *entry;
    } refused[] = {
        {R"({"filename": "../Info.json"})"},
        {R"({"filename": "../../outside.pdf"})"},
        {R"({"filename": "sub/../../outside.pdf"})"},
        {R"({"filename": "/etc/passwd"})"},
        {R"({"filename": "link.pdf"})"},
        {R"({"filename": "up/outside.pdf"})"},
        {R"({"filename": ""})"},
        {R"({"url": "file:///etc/passwd"})"},
        {R"({"url": "ftp://shop.example/a.pdf"})"},
        {R"({"url": "javascript:void"})"},
        {R"({"url": "https://"})"},
        {R"({"url": 42})"},
    };

    for (const auto &testCase : refused) {
        // The good entry comes after the refused one, so a size of 1 also shows that reading went
        // on past the refusal.
        const QByteArray manifest =
            QByteArray(R"({"files": [)") + testCase.entry + R"(, {"filename": "receipt.pdf"}]})";
        const auto contents = readWith(manifest);
        ASSERT_EQ(contents.status, ZRImportPackage::Status::read) << testCase.entry;
        ASSERT_EQ(contents.entries.size(), 1) << testCase.entry;
        EXPECT_EQ(contents.entries[0].url, inFiles(QStringLiteral("receipt.pdf"))) << "the others stay";
    }
}

TEST_F(ZRImportPackageTest, FilesFolderThatIsALinkOutIsRefused)
{
    const QString other = root + QStringLiteral("/other.dorvane-package");
    writeTestFile(other + QStringLiteral("/Info.json"), R"({"files": [{"filename": "outside.pdf"}]})");
    // Files itself is the link here, and outside.pdf does exist behind it. The manifest is sound,
    // so the status is still read and only the entry goes.
    ASSERT_TRUE(QFile::link(root, other + QStringLiteral("/Files")));
    const auto contents = ZRImportPackage::read(QUrl::fromLocalFile(other));
    EXPECT_EQ(contents.status, ZRImportPackage::Status::read);
    EXPECT_TRUE(contents.entries.isEmpty());
}

TEST_F(ZRImportPackageTest, ManifestMembersOfTheWrongTypeCountAsAbsent)
{
    // The outermost value has to be an object, so a bare array counts as no manifest. A single
    // element that is not an object spoils the whole files array, even after a good one. The note
    // survives a bad files member, while an empty note counts as none.
    const struct {
        const char *manifest;
        ZRImportPackage::Status status;
        bool hasNote;
    } cases[] = {
        {"not json", ZRImportPackage::Status::noManifest, false},
        {R"(["files"])", ZRImportPackage::Status::noManifest, false},
        {R"({"note": "kept"})", ZRImportPackage::Status::noFilesArray, true},
        {R"({"note": "kept", "files": {"filename": "receipt.pdf"}})",
         ZRImportPackage::Status::noFilesArray,
         true},
        {R"({"files": [{"filename": "receipt.pdf"}, "receipt.pdf"]})",
         ZRImportPackage::Status::noFilesArray,
         false},
        {R"({"note": 5, "files": []})", ZRImportPackage::Status::read, false},
        {R"({"note": "", "files": []})", ZRImportPackage::Status::read, false},
    };

    for (const auto &testCase : cases) {
        const auto contents = readWith(testCase.manifest);
        EXPECT_EQ(contents.status, testCase.status) << testCase.manifest;
        EXPECT_EQ(contents.note.has_value(), testCase.hasNote) << testCase.manifest;
        EXPECT_TRUE(contents.entries.isEmpty()) << testCase.manifest;
    }
    // A filename of the wrong type does not spoil its entry: it is treated as absent, and the url
    // becomes the import.
    const auto filenameNumber = readWith(R"({"files": [{"filename": 3, "url": "https://a.example/x"}]})");
    ASSERT_EQ(filenameNumber.entries.size(), 1);
    EXPECT_EQ(filenameNumber.entries[0].url, QUrl(QStringLiteral("https://a.example/x")));
}

TEST_F(ZRImportPackageTest, MissingOrOversizedManifestIsRefused)
{
    EXPECT_EQ(ZRImportPackage::read(QUrl::fromLocalFile(package)).status,
              ZRImportPackage::Status::noManifest);
    // This is well-formed JSON with a files array, so only its size can cause the refusal: the
    // filler alone equals the maximum and the text around it goes over.
    QByteArray large = R"({"files": [], "note": ")";
    large += QByteArray(ZRImportPackage::maximumManifestBytes, 'x') + R"("})";
    EXPECT_EQ(readWith(large).status, ZRImportPackage::Status::noManifest);
}

} // namespace
