// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileManagerExtensions.h"
#include "foundation/FileReferences.h"
#include "foundation/UrlExtensions.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ZRImport.h"
#include "import/ZRImportPrivate.h"
#include "import/ZRImportSession.h"

#include <QFile>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace
{

// JSON files are capped: the whole file is read and parsed on the caller's thread.
constexpr qint64 maxJsonFileSize = 64 * 1024 * 1024;

// Sends a URL handed to the import one of three ways: a folder is expanded into its visible files,
// a JSON file is read at once and its records are queued, and any other item becomes an operation
// on the import queue. operationForItem() returns null both for a JSON file it has dealt with and
// for an item it could not take, so null alone does not mean failure.
bool isJsonFile(const QUrl &url)
{
    static const QMimeType json = QMimeDatabase().mimeTypeForName(u"application/json"_s);
    return url.isLocalFile() && zqConforms(url, {json});
}

} // namespace

void ZRImport::addImport(const QUrl &url,
                         const std::shared_ptr<ZRImportSession> &session,
                         const std::optional<QString> &existingObjectUID)
{
    if (url.isEmpty()) {
        zqLogWarning(u"Invalid import from nil URL"_s);
        return;
    }
    if (!d->library()) {
        zqLogWarning(u"Invalid import from URL "_s + url.toString());
        return;
    }
    if (zqIsExistingFolder(url)) {
        // Neither a package nor a folder inside one is expanded.
        if (zqIsPackage(url) || zqIsInsidePackage(url))
            return;
        // The list already reaches files at any depth. The existing document's uid is not passed
        // on, as one document can't stand for every file of a folder.
        for (const QUrl &file : zqListAllVisibleFiles(url))
            addImport(file, session, std::nullopt);
        return;
    }
    if (std::shared_ptr<ZqOperation> operation = d->operationForItem(url, session, existingObjectUID))
        d->queue.addOperation(operation);
}

std::shared_ptr<ZqOperation> ZRImportPrivate::operationForItem(
    const QUrl &url,
    const std::shared_ptr<ZRImportSession> &session,
    const std::optional<QString> &existingObjectUID)
{
    if (isJsonFile(url)) {
        // JSON files met in an observed folder are passed over without being opened.
        if (session && session->sourceID)
            return nullptr;
        QFile file(url.toLocalFile());
        // A file of exactly 67108864 bytes is still read; one byte more is refused. The message
        // tells the two cases apart by isOpen(), since an oversized file has opened without an
        // error to report.
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxJsonFileSize) {
            zqLogWarning(u"Failed to read JSON file at "_s + url.toString() + u", error: "_s
                         + (file.isOpen() ? u"the file is too large"_s : file.errorString()));
            return nullptr;
        }
        const std::optional<ZqJsonValue> json =
            ZqJsonParser::parse(file.readAll(), ZqJsonParser::Syntax::json5);
        if (!json)
            return nullptr;
        // The user handed this file over, so the files its records name may be read as well.
        q->addImportWithJson(*json,
                             session ? session : std::make_shared<ZRImportSession>(),
                             u"json-file"_s,
                             DocumentJsonAssetSources::userChosen());
        return nullptr;
    }
    std::shared_ptr<ZqOperation> operation;
    // Either maker function may be unset. With a uid but no function for it, the item is imported
    // through forUrl and the uid is not used; with neither function the result is null and is
    // logged.
    if (existingObjectUID && maker.forUrlIntoDocument)
        operation = maker.forUrlIntoDocument(url, session, *existingObjectUID);
    else if (maker.forUrl)
        operation = maker.forUrl(url, session);
    if (!operation)
        zqLogWarning(u"Failed to create import operation for URL "_s + url.toString());
    return operation;
}
