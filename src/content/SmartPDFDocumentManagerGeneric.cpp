// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFDocumentManagerGeneric.h"

#include "content/SmartPDFDocumentManagerGenericPrivate.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqUndoManager.h"
#include "platform/pdf/PdfError.h"

#include <QFile>
#include <QLocale>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace
{

QString byteCountText(qint64 count)
{
    // SI units step by 1000, so 1234567 gives "1.2 MB"; the C locale keeps the log text the same
    // whatever the user's language.
    return QLocale::c().formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
}

} // namespace

// The working document starts as an empty one rather than null, so the accessors can be used
// before anything is loaded.
SmartPDFDocumentManagerGenericPrivate::SmartPDFDocumentManagerGenericPrivate(
    SmartPDFDocumentManagerGeneric *owner)
    : q(owner)
    , pdfDoc(std::make_unique<SmartPDFDocument>())
    , id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , pdfProducer(zqBundleName())
{
}

void SmartPDFDocumentManagerGenericPrivate::registerUndo(
    std::function<void(SmartPDFDocumentManagerGeneric &)> action)
{
    if (!undoManager)
        return;
    // The undo manager may outlive this object, so the stored closure holds a QPointer and checks
    // it when the undo runs, instead of keeping the bare owner pointer.
    undoManager->registerUndo(
        [manager = QPointer<SmartPDFDocumentManagerGeneric>(q), action = std::move(action)] {
            if (manager)
                action(*manager);
        });
}

void SmartPDFDocumentManagerGenericPrivate::onMainThread(const std::function<void()> &work)
{
    // On the main thread the work is finished when this returns; from another thread it has only
    // been queued, so the caller must not rely on its effect yet.
    if (zqIsMainThread())
        work();
    else
        QMetaObject::invokeMethod(q, work, Qt::QueuedConnection);
}

void SmartPDFDocumentManagerGenericPrivate::beginUndoGroup()
{
    if (undoManager)
        undoManager->beginUndoGrouping();
}

void SmartPDFDocumentManagerGenericPrivate::endUndoGroup()
{
    if (undoManager)
        undoManager->endUndoGrouping();
}

SmartPDFDocumentManagerGeneric::SmartPDFDocumentManagerGeneric(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SmartPDFDocumentManagerGenericPrivate>(this))
{
}

SmartPDFDocumentManagerGeneric::SmartPDFDocumentManagerGeneric(const QUrl &url, QObject *parent)
    : SmartPDFDocumentManagerGeneric(parent)
{
    load(url);
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// private class.
SmartPDFDocumentManagerGeneric::~SmartPDFDocumentManagerGeneric() = default;

SmartPDFDocument &SmartPDFDocumentManagerGeneric::pdfDoc() const
{
    // Dereferencing needs no check: the constructor sets a document, and setupFreshPDFDoc() and
    // replaceDocument() both turn a null one away. The reference ends with the next swap, so do
    // not keep it across a load.
    return *d->pdfDoc;
}

const QList<SmartPDFPageMeta> &SmartPDFDocumentManagerGeneric::pagesMeta() const
{
    return d->pagesMeta;
}

qint64 SmartPDFDocumentManagerGeneric::originalBytes() const
{
    return d->originalBytes;
}

qint64 SmartPDFDocumentManagerGeneric::documentBytes() const
{
    return d->documentBytes;
}

bool SmartPDFDocumentManagerGeneric::needsUpdateDocumentBytes() const
{
    return d->needsUpdateDocumentBytes;
}

bool SmartPDFDocumentManagerGeneric::isUpdatingDocumentBytes() const
{
    return d->isUpdatingDocumentBytes;
}

const QString &SmartPDFDocumentManagerGeneric::id() const
{
    return d->id;
}

int SmartPDFDocumentManagerGeneric::silent() const
{
    return d->silent;
}

void SmartPDFDocumentManagerGeneric::setSilent(int silent)
{
    // The value works as a nesting count: inserting a document raises it by one and lowers it
    // again, so a caller's own level above zero survives that.
    d->silent = silent;
}

ZqUndoManager *SmartPDFDocumentManagerGeneric::undoManager() const
{
    return d->undoManager;
}

void SmartPDFDocumentManagerGeneric::setUndoManager(ZqUndoManager *undoManager)
{
    d->undoManager = undoManager;
}

const QString &SmartPDFDocumentManagerGeneric::pdfProducer() const
{
    return d->pdfProducer;
}

void SmartPDFDocumentManagerGeneric::setPdfProducer(const QString &producer)
{
    // Only the string is stored here; the working document receives it at the next pdfData().
    d->pdfProducer = producer;
}

bool SmartPDFDocumentManagerGeneric::load(const QByteArray &data)
{
    // Parsing comes first, so that a failure returns before the byte counts, the records or the
    // undo history are touched.
    auto document = SmartPDFDocument::fromData(data);
    if (!document)
        return false;
    d->originalBytes = data.size();
    setupFreshPDFDoc(std::move(document));
    setDocumentBytes(d->originalBytes);
    return true;
}

bool SmartPDFDocumentManagerGeneric::load(const QUrl &url)
{
    // A URL that is not a local file gives an empty path, which fails to open and ends in the same
    // warning.
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        zqLogWarning(u"Error loading document from "_s + url.toString());
        return false;
    }
    return load(file.readAll());
}

void SmartPDFDocumentManagerGeneric::setupFreshPDFDoc(std::unique_ptr<SmartPDFDocument> document)
{
    if (!document)
        return;
    // Recorded undo steps hold page indexes and pages of the outgoing document, so they must go
    // before the new one takes its place.
    if (d->undoManager)
        d->undoManager->removeAllActions();
    d->pdfDoc = std::move(document);
    try {
        d->pdfDoc->setProducer(d->pdfProducer);
    } catch (const PdfError &error) {
        // A producer that cannot be set is only logged; the document is used all the same.
        zqLogWarning(u"#pdf producer: "_s + error.detail());
    }
    // One record per page, whatever was there before: records of another document describe none of these.
    d->pagesMeta.clear();
    for (int i = 0; i < d->pdfDoc->pageCount(); ++i) {
        auto page = d->pdfDoc->smartPage(i);
        if (!page) {
            zqLogWarning(u"Failed to get page at index "_s + QString::number(i)
                         + u" during setupFreshPDFDoc"_s);
            continue;
        }
        SmartPDFPageMeta meta;
        meta.captureOriginal(page);
        d->pagesMeta.append(meta);
    }
}

void SmartPDFDocumentManagerGeneric::replaceDocument(const QByteArray &data)
{
    auto document = SmartPDFDocument::fromData(data);
    if (!document)
        return;
    d->originalBytes = data.size();
    // The snapshot has to be taken before the swap, while the old document is still the working
    // one. If it cannot be written, the replacement goes ahead without an undo step.
    const std::optional<QByteArray> previous = pdfData(false);
    if (previous)
        d->registerUndo([previous = *previous](SmartPDFDocumentManagerGeneric &manager) {
            // The undo runs this same method, which takes a snapshot of its own and so registers
            // the opposite step.
            manager.replaceDocument(previous);
        });
    d->pdfDoc = std::move(document);
    try {
        d->pdfDoc->setProducer(d->pdfProducer);
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf producer: "_s + error.detail());
    }
    setDocumentBytes(d->originalBytes);
}

std::optional<QByteArray> SmartPDFDocumentManagerGeneric::pdfData(bool pdfA)
{
    // Writing changes the document's Producer and Creator as well as reading its pages, so the
    // whole step runs on the main thread and the caller waits for the result.
    return zqMainSync([this, pdfA]() -> std::optional<QByteArray> {
        if (pdfA)
            zqLogWarning(u"#pdf PDF/A is not written; the document is written as plain PDF"_s);
        try {
            d->pdfDoc->setProducer(d->pdfProducer);
            d->pdfDoc->setCreator(d->pdfProducer);
            return d->pdfDoc->dataRepresentation();
        } catch (const PdfError &error) {
            zqLogWarning(u"#pdf pdfData: "_s + error.detail());
            return std::nullopt;
        }
    });
}

void SmartPDFDocumentManagerGeneric::setNeedsUpdateDocumentBytes()
{
    // The flag is set before the silent check, so a quiet change is still measured by the next
    // performDocumentBytesUpdate().
    d->needsUpdateDocumentBytes = true;
    if (d->silent > 0)
        return;
    d->onMainThread([this] { Q_EMIT contentChanged(); });
}

void SmartPDFDocumentManagerGeneric::scheduleDocumentBytesUpdate()
{
    d->onMainThread([this] { performDocumentBytesUpdate(); });
}

void SmartPDFDocumentManagerGeneric::performDocumentBytesUpdate()
{
    // The second flag stops a nested call while the document is being written; without a pending
    // change the costly write is skipped altogether.
    if (!d->needsUpdateDocumentBytes || d->isUpdatingDocumentBytes)
        return;
    d->isUpdatingDocumentBytes = true;
    const std::optional<QByteArray> data = pdfData(false);
    if (!data) {
        // The pending flag stays set after a failed write, so a later call tries again; only the
        // running flag is cleared, or that later call would return at once.
        d->isUpdatingDocumentBytes = false;
        return;
    }
    const qint64 count = data->size();
    zqLogDebug(u"setDocumentBytes "_s + byteCountText(count));
    if (count != d->documentBytes) {
        d->documentBytes = count;
        Q_EMIT documentBytesChanged();
    }
    d->needsUpdateDocumentBytes = false;
    d->isUpdatingDocumentBytes = false;
}

void SmartPDFDocumentManagerGeneric::setDocumentBytes(qint64 count)
{
    // A count given from outside counts as a fresh measurement, so the pending flag is cleared
    // even when the number is unchanged and no signal follows.
    d->needsUpdateDocumentBytes = false;
    zqLogDebug(u"setDocumentBytes "_s + byteCountText(count));
    if (count == d->documentBytes)
        return;
    d->documentBytes = count;
    d->onMainThread([this] { Q_EMIT documentBytesChanged(); });
}

std::shared_ptr<SmartPDFPage> SmartPDFDocumentManagerGeneric::page(int index) const
{
    return d->pdfDoc->smartPage(index);
}

std::optional<SmartPDFPageMeta> SmartPDFDocumentManagerGeneric::pageMeta(int index) const
{
    // The range is that of the records, not of the document's pages, because the two lists are
    // stored separately.
    if (index < 0 || index >= d->pagesMeta.size())
        return std::nullopt;
    return d->pagesMeta[index];
}
