// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"
#include "content/SmartPDFPageMeta.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class SmartPDFDocument;
class SmartPDFDocumentManagerGenericPrivate;
class SmartPDFPage;
class ZqUndoManager;

// Holds one working PDF document while it is assembled or edited away from any view, with one page
// record (SmartPDFPageMeta) per page, in page order. Pages are inserted, removed, replaced, moved, turned
// and made again from their records; every change goes to the undo manager when there is one. The
// loaded document is edited in place, so what it carries besides its pages (embedded files such as an
// e-invoice's XML, its catalog entries) is written back with it.
//
// Lives on the main thread. Page operations run there: called from another thread, they wait for it.
// generatePage() and the rendering it asks for run on the caller's thread, which reads the record's
// original page: nothing else may use the working document meanwhile.
class SmartPDFDocumentManagerGeneric : public QObject
{
    Q_OBJECT

public:
    explicit SmartPDFDocumentManagerGeneric(QObject *parent = nullptr);
    // A manager loaded from a PDF file; empty when the file cannot be read or is no PDF.
    explicit SmartPDFDocumentManagerGeneric(const QUrl &url, QObject *parent = nullptr);
    ~SmartPDFDocumentManagerGeneric() override;

    // The working document; every page of it is a SmartPDFPage.
    SmartPDFDocument &pdfDoc() const;
    const QList<SmartPDFPageMeta> &pagesMeta() const;

    // The byte count of the PDF data loaded last, and of the current rendition as last measured.
    qint64 originalBytes() const;
    qint64 documentBytes() const;
    bool needsUpdateDocumentBytes() const;
    bool isUpdatingDocumentBytes() const;

    const QString &id() const;

    // While above zero, content changes are not announced (the byte count still goes stale).
    int silent() const;
    void setSilent(int silent);

    // Not owned; must outlive the manager's use of it. Null: nothing is recorded.
    ZqUndoManager *undoManager() const;
    void setUndoManager(ZqUndoManager *undoManager);

    // Written as Producer (and by pdfData() as Creator) into every document the manager loads or writes.
    const QString &pdfProducer() const;
    void setPdfProducer(const QString &producer);

    // Opens the data as the working document with one record per page; false (and nothing changed)
    // when it is no readable PDF.
    bool load(const QByteArray &data);
    // Reads the file, then load(data); false with a warning when it cannot be read.
    bool load(const QUrl &url);
    // Makes the document the working one and appends a record for each of its pages; drops the undo
    // history.
    void setupFreshPDFDoc(std::unique_ptr<SmartPDFDocument> document);
    // Replaces the working document by the PDF in data, undoably; the records stay as they are.
    void replaceDocument(const QByteArray &data);

    // The working document as PDF data; none when it cannot be written. The engine writes no PDF/A:
    // with pdfA the same data is written, and a warning says so.
    std::optional<QByteArray> pdfData(bool pdfA = false);

    // Marks the byte count stale and announces a content change (unless silent).
    void setNeedsUpdateDocumentBytes();
    // Runs performDocumentBytesUpdate() on the main thread.
    void scheduleDocumentBytesUpdate();
    // Writes the document and records its byte count, when a change is pending.
    void performDocumentBytesUpdate();
    void setDocumentBytes(qint64 count);

    // Page index of the working document; null outside 0 ..< page count.
    std::shared_ptr<SmartPDFPage> page(int index) const;
    // A copy of record index; none outside 0 ..< number of records.
    std::optional<SmartPDFPageMeta> pageMeta(int index) const;
    std::optional<SmartPDFPageMeta> pageMetaForId(const QString &id) const;
    // -1 when no record has the id.
    int pageIndexForId(const QString &id) const;

    // Puts page and meta in place of page index (optionally rebuilding page from its own PDF bytes).
    // Nothing happens for an index outside the pages or records, or for the page already there.
    void replace(int index, std::shared_ptr<SmartPDFPage> page, const SmartPDFPageMeta &meta, bool force);
    // Inserts every page of document before index (-1: at the end) with a fresh record each, as one undo
    // step and one announcement. A document marked "sidecar" in its userInfo gives the last picture of
    // each page as the page, the page itself where it has none. Returns the ids of the records made,
    // one per inserted page.
    QStringList insert(SmartPDFDocument &document, int index);
    QStringList append(SmartPDFDocument &document);
    // Inserts page with meta before index (-1: at the end); returns the meta's id, also when the index
    // was refused (a warning says so).
    QString insert(const std::shared_ptr<SmartPDFPage> &page, int index, SmartPDFPageMeta meta);
    QString append(const std::shared_ptr<SmartPDFPage> &page);
    // Inserts a page made from image; returns the meta's id, also when nothing was inserted.
    QString insert(const QImage &image, int index, SmartPDFPageMeta meta);
    QString append(const QImage &image, const SmartPDFPageMeta &meta);
    void remove(int index);
    void remove(const std::shared_ptr<SmartPDFPage> &page);

    // The found page of every record, an empty one where a record has none.
    SmartFoundDocument foundDocument() const;
    QVariantMap debugInfo() const;

    // A new page made from the record: its image or original page, compressed with its preset where that
    // is smaller, turned by its rotation, with its text layer and watermark. Null when the record has
    // neither image nor page, or its image gives no page.
    std::shared_ptr<SmartPDFPage> generatePage(const SmartPDFPageMeta &meta);
    // Puts the page generated from meta in place of the page of the record with meta's id.
    void regeneratePage(const SmartPDFPageMeta &meta, bool force);
    // Moves the pages at indexes, in that order, before the page at target (the page count: to the
    // end), as one undo step and one announcement. Refused (false, nothing changed) unless the indexes
    // are distinct pages and target lies in 0 ... page count.
    bool move(const QList<int> &indexes, int target);
    // Turns the page a quarter left or right; its record's rotation stays in 0, 90, 180, 270.
    void rotate(int index, bool left);

Q_SIGNALS:
    // The pages changed; not while silent.
    void contentChanged();
    // documentBytes() changed.
    void documentBytesChanged();
    // generatePage() has just made page.
    void pageGenerated(const std::shared_ptr<SmartPDFPage> &page);

private:
    friend class SmartPDFDocumentManagerGenericPrivate;
    std::unique_ptr<SmartPDFDocumentManagerGenericPrivate> d;
};

// Whether page generation keeps the original page rather than its compressed image: when the page's
// PDF data is known and smaller than the image's encoded data, unless keepSqueezed (the page has its own
// text and a found text layer).
bool smartKeepsOriginalPage(bool keepSqueezed, std::optional<qint64> originalPageBytes, qint64 squeezedBytes);
