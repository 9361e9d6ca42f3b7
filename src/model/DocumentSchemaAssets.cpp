// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileReferences.h"
#include "foundation/Nim.h"
#include "foundation/ZqLogger.h"
#include "model/AssetCopyExtension.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/ZqDocumentLibrary.h"
#include "model/ZqTemporaryCopies.h"

#include <QDateTime>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <mutex>

namespace
{

// Moves the bytes behind a document's two asset references in and out of the record. Storing hands
// the data to the library and writes the reference it returns back into the record. The setters
// accept a reference only if it begins with this scheme; a missing one is a null string in the
// record and nullopt outside it. Copies for the temporary folder run through copyToFolder, whose
// callback loads the data and ends in copyBytes and writeAtomically.
const QString assetScheme = QStringLiteral("asset:");

// Writes through a temporary file renamed into place, so that a reader never sees half a file and a
// failed write leaves the old one. The error text, or none on success.
std::optional<QString> writeAtomically(const QUrl &url, const QByteArray &data)
{
    if (!url.isLocalFile())
        return QStringLiteral("not a local file: ") + url.toString();
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write, say 10 of 12 bytes, fails just as an error return does. Cancelling discards
    // the temporary file, so the target keeps its old content.
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // The target is untouched until this rename, and an error from flushing buffered data can show
    // up here for the first time.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// Absent data fails quietly, while data that is present but empty is written as an empty file.
bool copyBytes(const std::optional<QByteArray> &data, const QUrl &url, const QString &logPrefix)
{
    if (!data)
        return false; // the load has said why
    if (const std::optional<QString> error = writeAtomically(url, *data)) {
        zqLogWarning(logPrefix + *error);
        return false;
    }
    // The write may report success on a file system that drops the file (a full or vanishing mount).
    if (!QFileInfo(url.toLocalFile()).isFile()) {
        zqLogWarning(logPrefix + QStringLiteral("no file after writing ") + url.toLocalFile());
        return false;
    }
    return true;
}

QString baseNameForCopies(const DocumentSchema &document)
{
    // A template that gives only ".pdf" leaves an empty torso, which has no last component to ask for.
    const QString torso = document.promisedFileNameTorso();
    // A torso can hold folders, as in "2024/Invoice", but the copy lies directly in the asset's
    // folder, so only the last component is wanted.
    return torso.isEmpty() ? torso : zqGetLastPathComponent(torso).value_or(torso);
}

// The copy of one of the document's files in the temporary folder of its asset.
std::optional<QUrl> copyToFolder(const std::optional<QString> &asset,
                                 const QString &fileName,
                                 const std::function<bool(const QUrl &)> &copy)
{
    // A reference that does not parse, no open library or no folder ends in nullopt before a file
    // is put at the copy's path.
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(asset);
    if (!info)
        return std::nullopt;
    const std::shared_ptr<ZqDocumentLibrary> library = zqCurrentDocumentLibrary();
    if (!library)
        return std::nullopt;
    const std::optional<QString> folder = library->createTmpAssetFolder(info->clientId, info->index);
    if (!folder)
        return std::nullopt;
    const QString path = QDir(*folder).filePath(fileName);
    const QUrl url = QUrl::fromLocalFile(path);
    // The callback, which loads the asset's data, runs only if this check against the recorded
    // size turns down what lies at the path.
    if (zqCopyIsAsWritten(path, info->size))
        return url;
    // The atomic write keeps the mode of the file it replaces: an empty private file put there first makes
    // the copy private from its first byte, not only once it is complete.
    QFile placeholder(path);
    // NewOnly makes the open fail if the file exists, so madePlaceholder tells a file created here
    // from an older copy.
    const bool madePlaceholder = placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    placeholder.close();
    if (!copy(url)) {
        // Only the placeholder made here is removed, since an empty file under the real name could
        // pass for a copy. An older file at the path stays.
        if (madePlaceholder)
            QFile::remove(path);
        return std::nullopt;
    }
    // Temporary copies are as private as the library's other per-machine files.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Comes last, so that a failed copy is not remembered.
    zqRememberCopy(path);
    return url;
}

} // namespace

// Only a null string counts as absent; a text that is empty but not null is returned as a value.
std::optional<QString> DocumentSchema::zqAsset() const
{
    const QString text = asset();
    if (text.isNull())
        return std::nullopt;
    return text;
}

std::optional<QString> DocumentSchema::zqAssetOriginal() const
{
    const QString text = assetOriginal();
    if (text.isNull())
        return std::nullopt;
    return text;
}

// Passing nullopt stores a null string, which zqAsset() reads back as nullopt. A text without the
// scheme is logged and dropped, and the earlier reference stays.
void DocumentSchema::setZqAsset(const std::optional<QString> &asset)
{
    if (!asset)
        setAsset(QString());
    else if (asset->startsWith(assetScheme))
        setAsset(*asset);
    else
        zqLogWarning(QStringLiteral("Invalid zqAsset URL: ") + *asset);
}

void DocumentSchema::setZqAssetOriginal(const std::optional<QString> &asset)
{
    if (!asset)
        setAssetOriginal(QString());
    else if (asset->startsWith(assetScheme))
        setAssetOriginal(*asset);
    else
        zqLogWarning(QStringLiteral("Invalid zqAssetOriginal URL: ") + *asset);
}

QString DocumentSchema::zqSetAssetData(const QByteArray &data,
                                       const std::optional<QString> &name,
                                       const QString &type)
{
    QString fileName = name.value_or(QStringLiteral("unnamed"));
    // The check ignores case: "Scan" becomes "Scan.pdf", "Scan.PDF" stays as it is, and a missing
    // name ends up as "unnamed.pdf".
    if (!fileName.toLower().endsWith(QLatin1String(".pdf")))
        fileName += QStringLiteral(".pdf");
    const std::shared_ptr<ZqDocumentLibrary> library = zqSafeDocumentLibrary();
    // The library is given the reference held so far, so this call has to come before setZqAsset
    // replaces it.
    const QString reference = library->zqAssetStoreInLibrary(data, fileName, type, zqAsset());
    setZqAsset(reference);
    return reference;
}

// Unlike zqSetAssetData, this keeps the name as given, because an original need not be a PDF.
QString DocumentSchema::zqSetAssetOriginalData(const QByteArray &data,
                                               const QString &name,
                                               const QString &type)
{
    const std::shared_ptr<ZqDocumentLibrary> library = zqSafeDocumentLibrary();
    const QString reference = library->zqAssetStoreInLibrary(data, name, type, zqAssetOriginal());
    setZqAssetOriginal(reference);
    return reference;
}

bool DocumentSchema::zqAssetCopyTo(const QUrl &url) const
{
    return copyBytes(zqAssetData(), url, QStringLiteral("copyFile Error copying file (copyFile): "));
}

bool DocumentSchema::zqAssetOriginalCopyTo(const QUrl &url) const
{
    return copyBytes(zqAssetToData(zqAssetOriginal(), false),
                     url,
                     QStringLiteral("copyOriginalFile Error copying file (copyOriginalFile): "));
}

// The callback may hold the document by reference because copyToFolder runs it before returning
// and does not keep it.
std::optional<QUrl> DocumentSchema::zqAssetCopyToFolder(const DocumentSchema &document)
{
    return copyToFolder(document.zqAsset(),
                        baseNameForCopies(document) + QStringLiteral(".pdf"),
                        [&document](const QUrl &url) { return document.zqAssetCopyTo(url); });
}

std::optional<QUrl> DocumentSchema::zqAssetOriginalCopyToFolder(const DocumentSchema &document)
{
    const QString extension = zqAssetOriginalCopyExtension(document);
    return copyToFolder(document.zqAssetOriginal(),
                        baseNameForCopies(document) + QLatin1Char('.') + extension,
                        [&document](const QUrl &url) { return document.zqAssetOriginalCopyTo(url); });
}

// Goes from the stored MIME type to a type identifier and from there to an extension. No original
// or an unreadable reference gives "bin"; an unknown type gives nullopt, which
// zqAssetOriginalCopyExtension also turns into "bin".
std::optional<QString> DocumentSchema::zqAssetOriginalExtension() const
{
    const std::optional<QString> original = zqAssetOriginal();
    if (!original)
        return QStringLiteral("bin");
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(original);
    if (!info)
        return QStringLiteral("bin");
    const std::optional<QString> typeIdentifier = Nim::utiForMIME(info->type);
    if (!typeIdentifier)
        return std::nullopt;
    return Nim::filenameExtensionForUTI(*typeIdentifier);
}

// "PDF" gives "pdf", while "exe" and an empty text give "bin", so a copy's extension is always one
// of this list or "bin".
QString zqAllowedCopyExtension(const QString &extension)
{
    static const QSet<QString> documentExtensions = {
        QStringLiteral("pdf"),  QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("gif"),  QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("heic"),
        QStringLiteral("webp"), QStringLiteral("bmp"),  QStringLiteral("txt"),  QStringLiteral("csv"),
        QStringLiteral("xml"),  QStringLiteral("json"), QStringLiteral("eml"),  QStringLiteral("rtf"),
        QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),  QStringLiteral("xlsx"),
        QStringLiteral("odt"),  QStringLiteral("ods"),
    };
    const QString lower = extension.toLower();
    return documentExtensions.contains(lower) ? lower : QStringLiteral("bin");
}

QString zqAssetOriginalCopyExtension(const DocumentSchema &document)
{
    return zqAllowedCopyExtension(document.zqAssetOriginalExtension().value_or(QString()));
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqAsset()
{
    static const QStringList keys{QStringLiteral("asset")};
    return keys;
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqAssetOriginal()
{
    static const QStringList keys{QStringLiteral("assetOriginal")};
    return keys;
}
