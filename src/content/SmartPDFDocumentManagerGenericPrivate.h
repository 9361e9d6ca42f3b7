// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFDocumentManagerGeneric.h"

#include <QPointer>

#include <functional>

// The state of a SmartPDFDocumentManagerGeneric and the main-thread bodies of its page operations.
class SmartPDFDocumentManagerGenericPrivate
{
public:
    explicit SmartPDFDocumentManagerGenericPrivate(SmartPDFDocumentManagerGeneric *owner);

    // Records action as the undo of what was just done, when there is an undo manager. The action does
    // nothing once the manager is gone.
    void registerUndo(std::function<void(SmartPDFDocumentManagerGeneric &)> action);
    void beginUndoGroup();
    // Runs work now on the main thread, or else queues it there; it is dropped when the manager is gone
    // by then.
    void onMainThread(const std::function<void()> &work);
    void endUndoGroup();

    // On the main thread. Insert refuses an index outside 0 ... page count (-1 is the end), remove one
    // outside 0 ..< page count; both with a warning, and both return whether they changed anything.
    bool insertNow(const std::shared_ptr<SmartPDFPage> &page, int index, SmartPDFPageMeta meta);
    bool removeNow(int index);
    void replaceNow(int index, std::shared_ptr<SmartPDFPage> page, const SmartPDFPageMeta &meta, bool force);

    // The page a picture of a sidecar document becomes, with its record, inserted at index; false when
    // nothing was inserted.
    bool insertPictureNow(const std::shared_ptr<SmartPDFPage> &page,
                          const QImage &image,
                          int index,
                          SmartPDFPageMeta &meta);

    SmartPDFDocumentManagerGeneric *const q;
    std::unique_ptr<SmartPDFDocument> pdfDoc;
    QList<SmartPDFPageMeta> pagesMeta;
    qint64 originalBytes = 0;
    qint64 documentBytes = 0;
    bool needsUpdateDocumentBytes = false;
    bool isUpdatingDocumentBytes = false;
    const QString id;
    int silent = 0;
    ZqUndoManager *undoManager = nullptr;
    QString pdfProducer; // the application's name until an owner sets one
};
