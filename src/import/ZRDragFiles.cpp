// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRDragFiles.h"

#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "library/ZRLibraryWorkers.h"
#include "model/AssetCopyExtension.h"
#include "model/DocumentSchema.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace
{

// Writes the files of a set of documents as plain copies into a folder of its own, and deletes
// that folder when the owning object goes. make() prepares the folder and its "originals"
// subfolder, settles one name per document, then sends the bytes through writePrivateFile(). A
// copy's URL is recorded only when its write succeeded, so an empty URL means there is no such
// copy to offer.
const QString folderPrefix = u"drag-"_s;

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        zqLogWarning(u"#drag cannot write a copy: "_s + file.errorString());
        return false;
    }
    // Set while the file is still empty, so the plain bytes are not written under wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    // The result of write() needs no check of its own: QSaveFile remembers a write error and
    // commit() then fails. The target name appears only on success, so a half-written copy is not
    // left under it.
    if (!file.commit()) {
        zqLogWarning(u"#drag cannot write a copy: "_s + file.errorString());
        return false;
    }
    return true;
}

// The name of the copy of a document's original file: the PDF copy's name with the original's extension.
QString originalName(const DocumentSchema &document, const QString &pdfName)
{
    // "Report.PDF" becomes "Report" and then, for the extension "docx", "Report.docx"; a name
    // without ".pdf" is kept whole and gets the extension added.
    const QString base = pdfName.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? pdfName.chopped(4) : pdfName;
    return base + u'.' + zqAssetOriginalCopyExtension(document);
}

// The names come from the user's file-name template; one that could leave the folder is not used.
QString plainName(const QString &name, const DocumentSchema &document)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QChar(0)))
        return document.uid() + u".pdf"_s;
    return name;
}

} // namespace

ZRDragFiles::ZRDragFiles(QString folder)
    : m_folder(std::move(folder))
{
}

ZRDragFiles::~ZRDragFiles()
{
    // Takes the "originals" subfolder along. A folder that is already gone counts as removed and
    // gives no warning.
    if (!QDir(m_folder).removeRecursively())
        zqLogWarning(u"#drag cannot remove the copies of a drag in "_s + m_folder);
}

std::unique_ptr<ZRDragFiles> ZRDragFiles::make(ZRLibraryWorkers &library,
                                               const QList<DocumentSchema> &documents)
{
    const std::optional<QUrl> libraryTmp = library.getTmpFolder();
    if (!libraryTmp) {
        zqLogWarning(u"#drag no temporary folder for the copies of a drag"_s);
        return nullptr;
    }
    const QString folder = QDir(libraryTmp->toLocalFile()).filePath(folderPrefix + zqNewUID());
    const QString originals = QDir(folder).filePath(u"originals"_s);
    QString reason;
    // The outer folder comes first because the other lies in it. No ZRDragFiles owns the folder
    // yet, so this failure path has to remove what was made; from the constructor call on, the
    // destructor does it.
    if (!zqEnsurePrivateFolder(folder, reason) || !zqEnsurePrivateFolder(originals, reason)) {
        zqLogWarning(u"#drag cannot make the folder of a drag's copies: "_s + reason);
        QDir(folder).removeRecursively();
        return nullptr;
    }
    std::unique_ptr<ZRDragFiles> files(new ZRDragFiles(folder));
    // Names unique within the drag: two documents named alike must not overwrite each other's copy.
    const QStringList names = DocumentSchema::uniquePromisedFileNames(documents, true);
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const DocumentSchema &document = documents[i];
        Copies copies{document.uid(), std::nullopt, std::nullopt};
        // value() gives an empty name if the list is shorter than the documents, and plainName()
        // then falls back to the document's uid.
        const QString name = plainName(names.value(i), document);
        if (const std::optional<QByteArray> pdf = document.zqAssetData()) {
            const QString path = QDir(folder).filePath(name);
            if (writePrivateFile(path, *pdf))
                copies.pdf = QUrl::fromLocalFile(path);
        }
        if (document.zqAssetOriginal()) {
            if (const std::optional<QByteArray> original =
                    document.zqAssetToData(document.zqAssetOriginal(), false)) {
                // An original may itself be a PDF and so get the same name as the PDF copy; the
                // separate subfolder keeps one from overwriting the other.
                const QString path = QDir(originals).filePath(originalName(document, name));
                if (writePrivateFile(path, *original))
                    copies.original = QUrl::fromLocalFile(path);
            }
        }
        // Appended even when neither file could be copied, which keeps one entry per document.
        files->m_copies.append(copies);
    }
    return files;
}

QList<QUrl> ZRDragFiles::pdfUrls() const
{
    QList<QUrl> urls;
    for (const Copies &copies : m_copies) {
        if (copies.pdf)
            urls.append(*copies.pdf);
    }
    return urls;
}
