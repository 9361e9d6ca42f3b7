// SPDX-License-Identifier: AGPL-3.0-or-later
#include "FakeDocumentLibrary.h"
#include "ModelTestSupport.h"
#include "foundation/ZqThrowException.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "support/ZqLogRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

// Checks how a document stores the bytes of its PDF and of its original, what the reference it
// keeps looks like, and how copies are made from it, either to a given path or into a temporary
// folder. The fixture opens a fake library that works in a real folder, so tests store through the
// document and then look at the files on disk. Several tests remove a stored file or close the
// library between two calls, to tell whether the second call reused something, failed, or fell
// back. The promised file name evaluator is shared by the whole class, so it has to be cleared
// around its use.
const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4 a small receipt\n%%EOF\n");
// Has to differ from pdfBytes, or a mix-up of the two assets would go unseen.
const QByteArray originalBytes = QByteArrayLiteral("\x89PNG\r\n\x1a\n not really an image");

// Gives empty bytes when the file can't be opened. The tests compare with bytes that are not
// empty, so a missing file fails them too.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly cuts off what the file held before. The ASSERT leaves just this helper,
// not the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DocumentSchemaAssetsTest : public ModelFixture
{
protected:
    // Clears an evaluator that an earlier test may have left behind, because it would change the
    // names of the temporary copies.
    DocumentSchemaAssetsTest() { DocumentSchema::setPromisedFileNameEvaluator({}); }

    std::shared_ptr<FakeDocumentLibrary> library = std::make_shared<FakeDocumentLibrary>();
    OpenLibraryScope open{library};
};

TEST_F(DocumentSchemaAssetsTest, SettingAReferenceChecksOnlyTheScheme)
{
    DocumentSchema document = insert<DocumentSchema>();
    const QString valid = QStringLiteral("asset:///c/1/a.pdf?s=1&d=x");
    document.setZqAsset(valid);
    // No path or fields follow the scheme here, and it is still accepted: a reference is not
    // parsed when it is set.
    document.setZqAssetOriginal(QStringLiteral("asset:anything"));
    EXPECT_EQ(document.zqAsset(), valid);
    EXPECT_EQ(document.zqAssetOriginal(), QStringLiteral("asset:anything"));

    ZqLogRecorder log;
    // The scheme has to be written in lower case, and both an empty string and a bare path are
    // refused. The old reference stays in place each time.
    for (const QString &refused :
         {QString(""), QStringLiteral("ASSET:///c/1/a.pdf"), QStringLiteral("/tmp/a.pdf")}) {
        SCOPED_TRACE(refused.toStdString());
        document.setZqAsset(refused);
        document.setZqAssetOriginal(refused);
        EXPECT_EQ(document.zqAsset(), valid);
        EXPECT_EQ(document.zqAssetOriginal(), QStringLiteral("asset:anything"));
    }
    // Three refused values went to each setter, so each warning appears three times.
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("Invalid zqAsset URL: ")).size(), 3);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("Invalid zqAssetOriginal URL: ")).size(), 3);

    // No value clears the reference, unlike the empty string, which was refused above.
    document.setZqAsset(std::nullopt);
    EXPECT_EQ(document.zqAsset(), std::nullopt);
}

struct NameCase {
    const char *label;
    // No value and an empty string are different cases: one gives unnamed.pdf, the other .pdf.
    std::optional<QString> given;
    QString stored;
};

class DocumentSchemaAssetNameTest : public DocumentSchemaAssetsTest,
                                    public testing::WithParamInterface<NameCase>
{
};

TEST_P(DocumentSchemaAssetNameTest, PdfIsStoredUnderItsName)
{
    const NameCase &c = GetParam();
    DocumentSchema document = insert<DocumentSchema>();
    const QString reference = document.zqSetAssetData(pdfBytes, c.given, QStringLiteral("application/pdf"));
    EXPECT_EQ(document.zqAsset(), reference);
    // The stored name is read back out of the reference, which carries the name, the client and
    // the index.
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(reference);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, c.stored);
    EXPECT_EQ(info->clientId, library->clientId);
    EXPECT_EQ(readFile(library->storedFilePath(reference)), pdfBytes);
}

// The check for an existing extension ignores case, otherwise Scan.PDF would become Scan.PDF.pdf.
// An empty name counts as given and just gets the extension.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DocumentSchemaAssetNameTest,
    testing::Values(NameCase{"NoName", std::nullopt, QStringLiteral("unnamed.pdf")},
                    NameCase{"CapitalExtensionKept", QStringLiteral("Scan.PDF"), QStringLiteral("Scan.PDF")},
                    NameCase{"ExtensionAdded", QStringLiteral("Scan 1"), QStringLiteral("Scan 1.pdf")},
                    NameCase{"EmptyName", QString(""), QStringLiteral(".pdf")}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DocumentSchemaAssetsTest, EqualBytesKeepTheReference)
{
    DocumentSchema document = insert<DocumentSchema>();
    const QString first =
        document.zqSetAssetData(pdfBytes, QStringLiteral("a"), QStringLiteral("application/pdf"));
    // The same bytes under another name change nothing: the first reference is returned, with its
    // old name, and no second file is written.
    EXPECT_EQ(document.zqSetAssetData(pdfBytes, QStringLiteral("b"), QStringLiteral("application/pdf")),
              first);
    EXPECT_EQ(library->writes, 1);
    const QString original = document.zqSetAssetOriginalData(originalBytes,
                                                             QStringLiteral("scan.png"),
                                                             QStringLiteral("image/png"));
    EXPECT_EQ(assetInfoFromAssetUrl(original)->name, QStringLiteral("scan.png")); // no ".pdf" for originals
    EXPECT_EQ(document.zqAssetOriginal(), original);
    // The original has a reference of its own, and storing it leaves that of the PDF alone.
    EXPECT_EQ(document.zqAsset(), first);
}

TEST_F(DocumentSchemaAssetsTest, StoringWithoutLibraryThrowsAndKeepsTheReference)
{
    DocumentSchema document = insert<DocumentSchema>();
    const QString reference =
        document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    zqSetTestOpenLibrary(nullptr);
    ZqLogRecorder log;
    // Other bytes than the stored ones, so the call can't end early because the content is
    // unchanged.
    EXPECT_THROW(document.zqSetAssetData(originalBytes, std::nullopt, QStringLiteral("application/pdf")),
                 ZqThrowException);
    EXPECT_THROW(document.zqSetAssetOriginalData(originalBytes, QString(), QString()), ZqThrowException);
    // The exception must leave the document as it was, still pointing at the bytes stored before.
    EXPECT_EQ(document.zqAsset(), reference);
    EXPECT_EQ(log.messages(ZqLogLevel_error, QStringLiteral("No current library available")).size(), 2);
}

TEST_F(DocumentSchemaAssetsTest, CopiesGoToTheUrl)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    document.zqSetAssetOriginalData(originalBytes, QStringLiteral("scan.png"), QStringLiteral("image/png"));
    const QString target = library->folder.filePath(QStringLiteral("out.pdf"));
    // The target already exists, so the copy has to replace it.
    writeFile(target, QByteArrayLiteral("old"));
    EXPECT_TRUE(document.zqAssetCopyTo(QUrl::fromLocalFile(target)));
    EXPECT_EQ(readFile(target), pdfBytes);
    // Copies over the first copy. The original is shorter, 28 bytes against 31, so a remainder of
    // the PDF would show in the comparison.
    EXPECT_TRUE(document.zqAssetOriginalCopyTo(QUrl::fromLocalFile(target)));
    EXPECT_EQ(readFile(target), originalBytes);
}

TEST_F(DocumentSchemaAssetsTest, CopyFailureIsReported)
{
    DocumentSchema document = insert<DocumentSchema>();
    const QUrl target = QUrl::fromLocalFile(library->folder.filePath(QStringLiteral("out.pdf")));
    EXPECT_FALSE(document.zqAssetCopyTo(target)); // nothing to copy
    document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    ZqLogRecorder log;
    // The folder named none is never made, and the copy must not create it.
    const QUrl intoMissingFolder =
        QUrl::fromLocalFile(library->folder.filePath(QStringLiteral("none/out.pdf")));
    EXPECT_FALSE(document.zqAssetCopyTo(intoMissingFolder));
    EXPECT_FALSE(document.zqAssetOriginalCopyTo(target)); // no original
    EXPECT_FALSE(QFileInfo::exists(target.toLocalFile()));
    // Just one warning: the call with the missing folder got as far as copying, while the one
    // without an original had nothing to copy.
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, QStringLiteral("copyFile Error copying file (copyFile): ")).size(),
        1);
}

TEST_F(DocumentSchemaAssetsTest, TemporaryCopyIsNamedForTheDocumentAndReused)
{
    DocumentSchema document = insert<DocumentSchema>();
    const QString reference =
        document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(reference);
    // The copy goes to a folder named for the asset's client and index, so copies of different
    // assets can share a file name. With no evaluator set, the name is the default one.
    const std::optional<QUrl> copy = DocumentSchema::zqAssetCopyToFolder(document);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toLocalFile(),
              library->folder.filePath(
                  QStringLiteral("tmp/%1-%2/dorvane-export.pdf").arg(info->clientId).arg(info->index)));
    EXPECT_EQ(readFile(copy->toLocalFile()), pdfBytes);
    // Neither the group nor others may read the copy.
    EXPECT_EQ(QFileInfo(copy->toLocalFile()).permissions()
                  & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // An unchanged copy is not written again: with the stored file gone a new write would fail.
    ASSERT_TRUE(QFile::remove(library->storedFilePath(reference)));
    // Returns the same URL without needing the stored file, which shows that the copy found there
    // was accepted.
    EXPECT_EQ(DocumentSchema::zqAssetCopyToFolder(document), copy);
    EXPECT_EQ(readFile(copy->toLocalFile()), pdfBytes);
}

TEST_F(DocumentSchemaAssetsTest, TemporaryCopyChangedElsewhereIsMadeAgain)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    const std::optional<QUrl> copy = DocumentSchema::zqAssetCopyToFolder(document);
    ASSERT_TRUE(copy);
    const QString path = copy->toLocalFile();

    // One edit changes the size and the other, with each a turned into b, keeps it, so a
    // comparison of sizes alone would miss the second. Each round starts from the good copy the
    // round before restored.
    for (const QByteArray &edited :
         {QByteArrayLiteral("edited in another program"), QByteArray(pdfBytes).replace('a', 'b')}) {
        SCOPED_TRACE(edited.toStdString());
        writeFile(path, edited);
        // Same size or not, the time stamp tells the edit apart from our own write.
        QFile file(path);
        // ReadWrite leaves the edited content in place, where WriteOnly would empty the file;
        // setting the time needs an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // An hour back is far from the time of the library's own write. Without it, an edit made
        // right after that write could carry the same time stamp.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
        EXPECT_EQ(DocumentSchema::zqAssetCopyToFolder(document), copy);
        EXPECT_EQ(readFile(path), pdfBytes);
    }
}

// The fake's read, noting what stands at the temporary copy's path at the moment the bytes are loaded,
// just before they are written there.
class CopyObservingLibrary : public FakeDocumentLibrary
{
public:
    // Empty until the test sets it, so reads before that note nothing.
    QString watchedPath;
    // Stays without value if no file stood at the path when the bytes were read.
    std::optional<QFileDevice::Permissions> permissionsAtRead;

    std::optional<QByteArray> zqReadDecrypted(const QStringList &components,
                                              bool relaxed,
                                              bool mapped) override
    {
        // Has to look before the read is passed on, since the state of the path at this moment is
        // what the test is after.
        if (QFileInfo(watchedPath).isFile())
            permissionsAtRead = QFile::permissions(watchedPath);
        return FakeDocumentLibrary::zqReadDecrypted(components, relaxed, mapped);
    }
};

TEST_F(DocumentSchemaAssetsTest, TemporaryCopyIsPrivateBeforeItsBytesAreWritten)
{
    const auto observing = std::make_shared<CopyObservingLibrary>();
    // Opens this library in place of the fixture's, and has to do so before the document stores
    // its bytes.
    const OpenLibraryScope openObserving(observing);
    DocumentSchema document = insert<DocumentSchema>();
    const QString reference =
        document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(reference);
    ASSERT_TRUE(info);
    // The path contains the asset's index, so it can be known only after storing and must be set
    // before the copy is made.
    observing->watchedPath = observing->folder.filePath(
        QStringLiteral("tmp/%1-%2/dorvane-export.pdf").arg(info->clientId).arg(info->index));

    ASSERT_EQ(DocumentSchema::zqAssetCopyToFolder(document), QUrl::fromLocalFile(observing->watchedPath));
    // A value proves that the file was already there, still waiting for its bytes, when they were
    // loaded. Setting permissions after writing would leave a moment in which others could read
    // the content.
    ASSERT_TRUE(observing->permissionsAtRead);
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(*observing->permissionsAtRead & others, QFileDevice::Permissions());
    EXPECT_EQ(readFile(observing->watchedPath), pdfBytes);

    // A copy that cannot be made leaves no empty file in its place.
    ASSERT_TRUE(QFile::remove(observing->watchedPath));
    ASSERT_TRUE(QFile::remove(observing->storedFilePath(reference)));
    // As the file is created before the bytes are loaded, a failed load has to remove it again; an
    // empty file left there could be taken for a copy.
    EXPECT_EQ(DocumentSchema::zqAssetCopyToFolder(document), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(observing->watchedPath));
}

// Goes through the causes in turn: no reference, a reference whose stored file is gone, and no
// temporary folder to write to. Each gives no value instead of a URL.
TEST_F(DocumentSchemaAssetsTest, TemporaryCopyFailureGivesNone)
{
    DocumentSchema document = insert<DocumentSchema>();
    EXPECT_EQ(DocumentSchema::zqAssetCopyToFolder(document), std::nullopt); // no asset
    document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    QFile::remove(library->storedFilePath(*document.zqAsset()));
    EXPECT_EQ(DocumentSchema::zqAssetCopyToFolder(document), std::nullopt); // nothing to load
    library->tmpFoldersFail = true;
    EXPECT_EQ(DocumentSchema::zqAssetCopyToFolder(document), std::nullopt);
}

TEST_F(DocumentSchemaAssetsTest, OriginalCopyTakesTheExtensionOfItsType)
{
    struct Case {
        QString type;
        std::optional<QString> extension;
        QString fileName;
    };

    // The second type has no known extension, so the document reports none, and the file name
    // falls back to bin.
    for (const Case &c :
         {Case{QStringLiteral("image/png"), QStringLiteral("png"), QStringLiteral("dorvane-export.png")},
          Case{QStringLiteral("application/x-no-such-type"),
               std::nullopt,
               QStringLiteral("dorvane-export.bin")}}) {
        SCOPED_TRACE(c.type.toStdString());
        DocumentSchema document = insert<DocumentSchema>();
        // The type is added to the bytes so that the two rounds store different content.
        document.zqSetAssetOriginalData(originalBytes + c.type.toUtf8(), QStringLiteral("scan"), c.type);
        EXPECT_EQ(document.zqAssetOriginalExtension(), c.extension);
        const std::optional<QUrl> copy = DocumentSchema::zqAssetOriginalCopyToFolder(document);
        ASSERT_TRUE(copy);
        EXPECT_EQ(QFileInfo(copy->toLocalFile()).fileName(), c.fileName);
        EXPECT_EQ(readFile(copy->toLocalFile()), originalBytes + c.type.toUtf8());
    }
    DocumentSchema withoutOriginal = insert<DocumentSchema>();
    // Without an original, or with a reference that can't be parsed, the answer is bin itself. No
    // value is kept for a readable reference with an unknown type.
    EXPECT_EQ(withoutOriginal.zqAssetOriginalExtension(), QStringLiteral("bin"));
    withoutOriginal.setZqAssetOriginal(QStringLiteral("asset:///broken"));
    EXPECT_EQ(withoutOriginal.zqAssetOriginalExtension(), QStringLiteral("bin"));
}

TEST_F(DocumentSchemaAssetsTest, TemporaryCopyNameUsesTheLastPieceOfTheTorso)
{
    // The evaluator stands in for working out the template, and its result is the file name
    // without extension.
    library->exportTemplate = QStringLiteral("template");
    // The slashes must not create folders below the temporary one: just Invoice is kept, and the
    // extension is added to it.
    DocumentSchema::setPromisedFileNameEvaluator(
        [](const DocumentSchema &, const QString &) { return QStringLiteral("2024/March/Invoice"); });
    DocumentSchema document = insert<DocumentSchema>();
    document.zqSetAssetData(pdfBytes, std::nullopt, QStringLiteral("application/pdf"));
    const std::optional<QUrl> copy = DocumentSchema::zqAssetCopyToFolder(document);
    // Cleared before the ASSERT, which may leave the test early and would then leave the evaluator
    // set.
    DocumentSchema::setPromisedFileNameEvaluator({});
    ASSERT_TRUE(copy);
    EXPECT_EQ(QFileInfo(copy->toLocalFile()).fileName(), QStringLiteral("Invoice.pdf"));
}

TEST_F(DocumentSchemaAssetsTest, StorageFileUrlNamesAnyClientsFile)
{
    const QString otherClient = zqNewUID();
    // The client differs from that of the open library, and nothing has been stored under this
    // reference.
    const QString reference = zqAssetUrl(otherClient,
                                         1234,
                                         QStringLiteral("a.pdf"),
                                         QStringLiteral("application/pdf"),
                                         3,
                                         QStringLiteral("x"));
    const std::optional<QUrl> url = zqAssetStorageFileUrl(reference);
    ASSERT_TRUE(url);
    // Index 1234 is split into thousands and rest: a folder 1 and a file 234.dat.
    EXPECT_EQ(url->toLocalFile(),
              library->folder.filePath(QStringLiteral("library/assets/") + otherClient
                                       + QStringLiteral("/2/1/234.dat")));
    // The function only works out where the file would be; it neither needs nor creates it.
    EXPECT_FALSE(QFileInfo::exists(url->toLocalFile()));

    EXPECT_EQ(zqAssetStorageFileUrl(std::nullopt), std::nullopt);
    EXPECT_EQ(zqAssetStorageFileUrl(QString()), std::nullopt);
    EXPECT_EQ(zqAssetStorageFileUrl(QStringLiteral("asset:///broken")), std::nullopt);
    library->storage = false;
    EXPECT_EQ(zqAssetStorageFileUrl(reference), std::nullopt);
    // Put back so that the last check fails for the closed library alone.
    library->storage = true;
    zqSetTestOpenLibrary(nullptr);
    EXPECT_EQ(zqAssetStorageFileUrl(reference), std::nullopt);
}

} // namespace
