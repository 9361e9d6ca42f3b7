// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/FakeLibraryContent.h"

#include "content/JavascriptEInvoiceAPI.h"
#include "create/FakeLibraryData.h"
#include "create/FakeLibraryRegistry.h"
#include "create/FakePdfOperation.h"
#include "foundation/UrlExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

#include <exception>

using namespace Qt::StringLiterals;

namespace
{

// The "pdf" entries of the script result; none unless it is an object holding a list of objects.
QList<QVariantMap> invoiceRecords(const QByteArray &fakeJson)
{
    // Text that is not valid JSON gives a null document, whose object is empty, so a damaged file
    // and one without "pdf" both end at the list check below with no records.
    const QJsonDocument document = QJsonDocument::fromJson(fakeJson);
    const QJsonValue list = document.object().value(u"pdf"_s);
    QList<QVariantMap> records;
    if (!list.isArray())
        return records;
    for (const QJsonValue &entry : list.toArray()) {
        // One entry that is no object discards the records gathered before it: two objects
        // followed by a number give no records, not two.
        if (!entry.isObject())
            return {};
        records.append(entry.toObject().toVariantMap());
    }
    return records;
}

void removeFakeContentFile(const QString &path)
{
    // Write protection comes off first, as it could make the removal fail. A file that stays
    // behind is only logged: its registry entry is already spent, so another opening in this
    // process ignores it.
    zqSetReadOnly(QUrl::fromLocalFile(path), false);
    if (!QFile::remove(path))
        zqLogWarning(u"#create Could not remove "_s + path);
}

// On the import queue's thread. Each record is stored through a worker context of its own; the main-queue
// context is never touched here.
void attachFakePdfs(const std::weak_ptr<ZRDorvaneLibrary> &weak,
                    const std::shared_ptr<ZqStorage> &storage,
                    const QString &folder)
{
    const QString name = QString::fromLatin1(fakeContentFileName);
    std::optional<QByteArray> fakeJson;
    try {
        // A failed read ends the handling here with the file and its registry entry both
        // untouched, so a later opening in this process can still use them.
        fakeJson = storage->readRaw({name}, true, false);
    } catch (const std::exception &error) {
        zqLogWarning(u"#create Could not read "_s + name + u": "_s + zqDescribe(error));
        return;
    }
    if (!fakeJson)
        return;
    // Spends the registry entry as well as comparing, so a second run over the same file stops
    // here. It has to come before the removal, which may only touch a file this process wrote.
    if (!zqTakeFakeLibrary(folder, *fakeJson)) {
        zqLogWarning(u"#create Ignored a "_s + name + u" this process did not write into "_s + folder);
        return;
    }
    const QList<QVariantMap> records = invoiceRecords(*fakeJson);
    zqLogDebug(u"#create %1 demo PDFs to attach"_s.arg(records.size()));
    // The file goes before a single PDF is made, and also when there are no records or the library
    // is closing. From here on the records live only in memory, so documents whose operations are
    // cancelled stay without a PDF.
    removeFakeContentFile(QDir(folder).filePath(name));
    const std::shared_ptr<ZRDorvaneLibrary> library = weak.lock();
    if (records.isEmpty() || FakePdfOperation::isLibraryGoing(library))
        return;
    // One operation per record, queued from the main thread: a closing library cancels those still waiting
    // and waits only for the one that runs.
    QMetaObject::invokeMethod(
        library.get(),
        [weak, records] {
            // The call runs later from the event loop, so the library is locked again here instead
            // of being kept alive by the queued function.
            const std::shared_ptr<ZRDorvaneLibrary> owner = weak.lock();
            ZqLibraryImport *imports = owner ? owner->importModule() : nullptr;
            if (!imports)
                return;
            const std::weak_ptr<ZRLibraryWorkers> workers = owner->workers();
            for (const QVariantMap &record : records)
                imports->addLibraryOperation([workers, record] {
                    // Asked before the renderer is built, so an operation that starts on a closing
                    // library costs nothing. FakePdfOperation::main() asks again for itself.
                    if (FakePdfOperation::isLibraryGoing(workers.lock()))
                        return;
                    JavascriptEInvoiceAPI renderer;
                    FakePdfOperation(workers, record).main(renderer);
                });
        },
        Qt::QueuedConnection);
}

} // namespace

void generateFakeLibraryContent(ZRDorvaneLibrary &library)
{
    const std::optional<QUrl> url = library.fileURL();
    const std::shared_ptr<ZqStorage> storage = library.storage();
    if (!url || !storage)
        return;
    const QString folder = zqFolderPath(*url);
    // Only the presence of the file is tested on the calling thread; reading it and deciding
    // whether it is this process's own are left to the queued operation.
    if (!QFileInfo(QDir(folder).filePath(QString::fromLatin1(fakeContentFileName))).isFile())
        return;
    ZqLibraryImport *imports = library.importModule();
    if (!imports)
        return;
    if (!library.moc()) {
        zqLogError(u"Assertion failed: Library must have a moc"_s);
        return;
    }
    // The operation holds the library weakly but the storage strongly: waiting in the queue does
    // not keep the library alive, and the read still has its storage when the library is gone.
    const std::weak_ptr<ZRDorvaneLibrary> weak = library.weak_from_this();
    imports->addLibraryOperation([weak, storage, folder] { attachFakePdfs(weak, storage, folder); });
}
