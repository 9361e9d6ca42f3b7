// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRDragMimeData.h"

#include "DocumentJsonFixture.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqPasteboardTypes.h"
#include "library/ZqStorageAppFolders.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/CoreDataContext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Follows the drag data of three documents from its creation to the removal of its file copies,
// and then the opposite way, where an envelope from another library is pasted into this one. The
// envelope is JSON that names files by path, so the tests follow those paths to disk and compare
// the contents. Documents are created and read inside performAndWait on the fixture's context, and
// threeDocuments() saves them before a drag is built.
class ZRDragMimeDataTest : public testing::Test, public DocumentJsonFixture
{
protected:
    // Three documents with stored PDFs, the first also with an original file.
    QList<DocumentSchema> threeDocuments()
    {
        QList<DocumentSchema> made;
        moc().performAndWait([&] {
            for (int i = 0; i < 3; ++i) {
                DocumentSchema document = DocumentSchema::zqCreateDocument(moc());
                document.setTitle(u"Receipt %1"_s.arg(i));
                // The number at the end makes the three contents differ, so a copy that belongs to
                // another document fails its checksum. The file name is the same for all three.
                document.setZqAsset(document.zqSetAssetData("%PDF-1.4 receipt " + QByteArray::number(i),
                                                            u"receipt.pdf"_s,
                                                            u"application/pdf"_s));
                // One document with an original and two without let the envelope be checked for
                // both cases.
                if (i == 0)
                    document.setZqAssetOriginal(
                        document.zqSetAssetOriginalData("JPEG bytes", u"scan.jpg"_s, u"image/jpeg"_s));
                made.append(document);
            }
        });
        zqSaveAndHandleError(moc());
        return made;
    }

    static QByteArray contents(const QUrl &url)
    {
        // A file that cannot be opened gives empty bytes, which then fail the comparison in the
        // calling test.
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ZRDragMimeDataTest, ThreeDocumentDragCarriesOneEnvelopeAndVerifiedCopies)
{
    const QList<DocumentSchema> documents = threeDocuments();
    QString folder;
    // Declared outside the block because the paths are still needed after the drag is destroyed at
    // its end.
    QList<QUrl> files;
    {
        ZRDragMimeData drag(library, documents);
        ASSERT_TRUE(drag.files());
        folder = drag.files()->folderPath();
        // Masks the six group and other bits and leaves the owner's out: mode 0700 passes, 0750
        // does not.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        // Creating the drag must not build the envelope yet; it is built when data is asked for.
        EXPECT_EQ(drag.envelopeBuilds(), 0);
        EXPECT_TRUE(drag.hasFormat(zqPasteboardType3));
        EXPECT_TRUE(drag.formats().contains(u"text/uri-list"_s));

        files = drag.urls();
        ASSERT_EQ(files.size(), 3);
        for (const QUrl &file : files)
            EXPECT_EQ(QFileInfo(file.toLocalFile()).permissions() & others, QFileDevice::Permissions());
        moc().performAndWait([&] {
            for (qsizetype i = 0; i < documents.size(); ++i) {
                // The reference is the checksum carried by the document's asset URL, so the copy
                // is compared with the stored asset. The shared index also ties the order of the
                // URLs to that of the documents.
                const std::optional<AssetInfo> info = assetInfoFromAssetUrl(documents[i].zqAsset());
                ASSERT_TRUE(info);
                EXPECT_TRUE(zqVerifyAssetChecksum(contents(files[i]), info->checksum)) << i;
            }
        });

        const std::optional<ZqJsonValue> envelope = ZqJsonParser::parse(drag.data(zqPasteboardType3));
        ASSERT_TRUE(envelope && envelope->isObject());
        EXPECT_EQ(envelope->value(u"id"_s).toString(), library->uid());
        EXPECT_EQ(envelope->value(u"apiVersion"_s).toString(), u"1.0"_s);
        EXPECT_EQ(envelope->value(u"type"_s).toString(), u"dorvane"_s);
        const ZqJsonValue::Array &items = envelope->value(u"items"_s).array();
        ASSERT_EQ(items.size(), 3u);
        moc().performAndWait([&] {
            for (size_t i = 0; i < items.size(); ++i) {
                // Items keep the order of the dragged documents, and each asset path is the same
                // copy that the URL list names.
                EXPECT_EQ(items[i].value(u"id"_s).toString(), documents[int(i)].uid());
                EXPECT_EQ(items[i].value(u"asset"_s).value(u"path"_s).toString(),
                          files[int(i)].toLocalFile());
            }
        });
        // The original is not among the three URLs, so its copy can be reached only through the
        // envelope.
        const QString originalPath = items[0].value(u"assetOriginal"_s).value(u"path"_s).toString();
        EXPECT_EQ(contents(QUrl::fromLocalFile(originalPath)), QByteArray("JPEG bytes"));
        // Accepts two forms for a document without an original: no assetOriginal key, or one
        // without a path. Both end in a null pointer.
        EXPECT_EQ(items[1].find(u"assetOriginal"_s) ? items[1].value(u"assetOriginal"_s).find(u"path"_s)
                                                    : nullptr,
                  nullptr);

        EXPECT_FALSE(drag.data(zqPasteboardType2).isEmpty());
        EXPECT_FALSE(drag.data(zqPasteboardType).isEmpty());
        // Data of three types has been fetched by now, and the envelope still counts as built
        // once.
        EXPECT_EQ(drag.envelopeBuilds(), 1);
    }
    // The drag was destroyed at the end of the block, and its folder and copies have to go with
    // it.
    EXPECT_FALSE(QFileInfo::exists(folder));
    for (const QUrl &file : files)
        EXPECT_FALSE(QFileInfo::exists(file.toLocalFile()));
}

TEST_F(ZRDragMimeDataTest, CopiesOfARunningDragGoWhenTheLibraryCloses)
{
    const QList<DocumentSchema> documents = threeDocuments();
    ZRDragMimeData drag(library, documents);
    ASSERT_TRUE(drag.files());
    ASSERT_TRUE(QFileInfo::exists(drag.files()->folderPath()));
    // The drag is still alive here, so the folder's removal comes from closing the library and not
    // from the drag's destructor.
    library->close();
    EXPECT_FALSE(QFileInfo::exists(drag.files()->folderPath()));
}

TEST_F(ZRDragMimeDataTest, EnvelopeOfAnotherLibraryImportsItsDocumentsWithTheirFiles)
{
    // Another library's copies: below the application's temporary folder, which this library makes.
    ASSERT_TRUE(library->getTmpFolder());
    const QString folder = QDir(zqAppTmpFolder().toLocalFile()).filePath(u"drag-elsewhere"_s);
    QString reason;
    ASSERT_TRUE(zqEnsurePrivateFolder(folder, reason)) << reason.toStdString();
    const QString copy = QDir(folder).filePath(u"Receipt.pdf"_s);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 pasted receipt");
    // Closing writes out QFile's buffer, so the import finds the whole content at the path.
    file.close();

    // The path is spliced into the JSON unescaped, so it must not hold a quote or a backslash. The
    // library id differs from this library's own, which makes the envelope a foreign one.
    const QByteArray envelope =
        (uR"({"apiVersion":"1.0","type":"dorvane","id":"ANOTHER-LIBRARY","items":[)"
         uR"({"id":"pasted-1","title":"Pasted","asset":{"name":"Receipt.pdf","path":")"_s
         + copy + uR"("}}]})"_s)
            .toUtf8();
    QMimeData data;
    // No other format is set, so the import has to manage with the envelope alone.
    data.setData(zqPasteboardType3, envelope);
    EXPECT_TRUE(module().importPasteboard(data, std::nullopt));
    // The import goes on in the queue after importPasteboard returns. Once the queue is empty, the
    // next line runs what is still posted to the main thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return module().importQueue().operationCount() == 0; }, 20000));
    QCoreApplication::processEvents();

    std::optional<DocumentSchema> pasted;
    for (const DocumentSchema &document : documents()) {
        // The document keeps the id given in the envelope, which is how it is found among the
        // library's documents.
        if (document.uid() == u"pasted-1"_s)
            pasted = document;
    }
    ASSERT_TRUE(pasted);
    moc().performAndWait([&] {
        EXPECT_EQ(pasted->title(), u"Pasted"_s);
        EXPECT_EQ(pasted->via(), u"paste"_s);
        // These bytes were only in the file, so the import must have followed the path.
        EXPECT_EQ(pasted->zqAssetData(), QByteArray("%PDF-1.4 pasted receipt"));
    });
}
