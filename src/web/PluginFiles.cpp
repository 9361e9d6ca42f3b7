// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginFiles.h"

#include "foundation/Nim.h"
#include "foundation/ZqLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <QSet>

#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Three request handlers move file bytes between the page and the disk, tied together by one
// process-wide set of granted paths. The export and file handlers take what they need from the
// request and queue a panel onto the main thread; the panel's callback writes or reads the file
// and adds its path to the set. The import handler opens no panel and reads only a path that is
// already in the set. The set is touched only under its mutex, because grants and import checks
// may come from different threads.
struct Grants {
    std::mutex lock;
    QSet<QString> paths;
};

Grants &grants()
{
    static Grants instance;
    return instance;
}

void fail(const std::shared_ptr<AppRESTOperation> &operation)
{
    operation->responseError(u"Fail"_s, 404);
}

QString mimeOf(const QString &path)
{
    return Nim::mimeForURL(QUrl::fromLocalFile(path)).value_or(u"application/octet-stream"_s);
}

// Reads the whole file unless it is larger than the cap; none when it cannot be read.
std::optional<QByteArray> readCapped(const QString &path)
{
    QFile file(path);
    // The size is tested before reading, so a file already over the cap is never loaded into
    // memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > PluginFiles::maxImportBytes)
        return std::nullopt;
    // Asks for one byte more than the cap to catch a file that grew after the size test: exactly
    // 268435456 bytes pass, 268435457 are refused. The error test tells a failed read from an
    // empty file, which is returned as an empty array and not as none.
    QByteArray bytes = file.read(PluginFiles::maxImportBytes + 1);
    if (bytes.size() > PluginFiles::maxImportBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void onMainThread(std::function<void()> work)
{
    // Queued even when the caller is already on the main thread, so the handlers return before any
    // panel opens. The work must therefore own all it uses.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace

PluginFiles::PluginFiles(VueWebContext *context)
    : ZqPlugin(context)
{
}

void PluginFiles::setupPlugin()
{
    VueWebContext *context = this->context();
    if (!context) {
        zqLogError(u"#web No context"_s);
        return;
    }
    // Needs a plug-in already owned by a shared_ptr, so this cannot move into the constructor. The
    // two routes that capture it keep the plug-in alive while they stay in the table.
    const std::shared_ptr<PluginFiles> self = shared_from_this();
    context->restRoutes()[u"GET_/import"_s] = [](const std::shared_ptr<AppRESTOperation> &operation) {
        handleImportRequest(operation);
    };
    context->restRoutes()[u"POST_/export"_s] = [self](const std::shared_ptr<AppRESTOperation> &operation) {
        self->handleExportRequest(operation);
    };
    context->restRoutes()[u"GET_/file"_s] = [self](const std::shared_ptr<AppRESTOperation> &operation) {
        self->handleFileRequest(operation);
    };
}

bool PluginFiles::mayImport(const QString &path)
{
    // Links and dot segments are resolved, so "/a/x/../b.pdf" matches a grant for "/a/b.pdf". A
    // file that does not exist gives an empty path and is refused.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    Grants &granted = grants();
    const std::lock_guard lock(granted.lock);
    return granted.paths.contains(canonical);
}

void PluginFiles::grantChosenFile(const QString &path)
{
    // Must resolve the path just as mayImport does, or the two would not match. A path that does
    // not exist yet is dropped silently, so callers grant only once the file is there. Granting
    // twice changes nothing.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    Grants &granted = grants();
    const std::lock_guard lock(granted.lock);
    granted.paths.insert(canonical);
}

void PluginFiles::handleImportRequest(const std::shared_ptr<AppRESTOperation> &operation)
{
    const QString text = operation->query().value(u"url"_s);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || !url.isLocalFile()) {
        fail(operation);
        return;
    }
    const QString path = url.toLocalFile();
    if (!mayImport(path)) {
        zqLogWarning(u"#web Refused to read a file the user did not choose"_s);
        fail(operation);
        return;
    }
    const std::optional<QByteArray> bytes = readCapped(path);
    if (!bytes) {
        fail(operation);
        return;
    }
    if (operation->isCancelled())
        return;
    operation->sendAnswer(*bytes, mimeOf(path), {}, 200);
}

void PluginFiles::handleExportRequest(const std::shared_ptr<AppRESTOperation> &operation)
{
    // The default stands in only when the parameter is missing; a name given as empty stays empty.
    const QString name = operation->query().value(u"name"_s, u"untitled.bin"_s);
    const QString open = operation->query().value(u"open"_s);
    const std::optional<QByteArray> body = operation->body();
    if (!body) {
        fail(operation);
        return;
    }
    const std::shared_ptr<PluginFiles> self = shared_from_this();
    onMainThread([self, operation, name, open, bytes = *body] {
        VueWebContext *context = self->context();
        // "dorvane" asks for no panel: the page keeps the bytes for the application itself.
        if (open == u"dorvane"_s || !context) {
            fail(operation);
            return;
        }
        // The callback holds the operation and the bytes but not the plug-in, so it can still save
        // and answer after the plug-in is gone.
        context->chooseFileToSave(name, [operation, bytes](const std::optional<QString> &path) {
            if (!path) {
                zqLogWarning(u"#web Cannot get URL of the save panel"_s);
                fail(operation);
                return;
            }
            QSaveFile file(*path);
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // failed open, a short write or a failed commit leaves an existing file as it was.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
                zqLogWarning(u"#web Export error "_s + file.errorString());
                fail(operation);
                return;
            }
            // Comes after the commit because a new file has no canonical path before it exists.
            // From here on the page may import what it has just exported, even if this request was
            // cancelled meanwhile.
            grantChosenFile(*path);
            if (operation->isCancelled())
                return;
            operation->sendJSONAnswer(ZqJsonValue(ZqJsonValue::Object{{u"success"_s, true}}), 201);
        });
    });
}

void PluginFiles::handleFileRequest(const std::shared_ptr<AppRESTOperation> &operation)
{
    QStringList mimeTypes;
    if (operation->query().contains(u"accept"_s)) {
        for (const QString &piece : operation->query().value(u"accept"_s).split(u',', Qt::SkipEmptyParts)) {
            // Types that have no known counterpart are dropped; without "accept", or with none
            // known, the panel gets an empty list.
            if (Nim::utiForMIME(piece))
                mimeTypes << piece;
        }
    }
    const std::shared_ptr<PluginFiles> self = shared_from_this();
    onMainThread([self, operation, mimeTypes] {
        VueWebContext *context = self->context();
        if (!context) {
            fail(operation);
            return;
        }
        context->chooseFileToOpen(mimeTypes, [operation](const std::optional<QString> &path) {
            if (!path) {
                fail(operation);
                return;
            }
            // Granted before the read, so the choice stands even if this read fails; a later
            // import applies the size cap again.
            grantChosenFile(*path);
            const std::optional<QByteArray> bytes = readCapped(*path);
            if (!bytes) {
                fail(operation);
                return;
            }
            if (operation->isCancelled())
                return;
            operation->sendAnswer(*bytes, mimeOf(*path), QFileInfo(*path).fileName(), 200);
        });
    });
}
