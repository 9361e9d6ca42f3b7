// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRPageLayout.h"
#include "platform/pdf/PdfPage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class ZRPageRendererPrivate;

// One page the view wants drawn, at the pixel size it will show it.
struct ZRRenderRequest {
    int page = 0;
    QSize pixelSize;
};

// One occurrence of a searched text: its page and the boxes that cover it, in page space.
struct ZRTextHit {
    int page = 0;
    QList<QRectF> boxes;
};

// Reads and draws a document's pages on a worker thread of its own, so the main thread never waits for
// the engine: the file is opened there, pages are drawn one by one in the order the view last asked for
// them, and selections and searches run there too. Results come back as signals on the main thread,
// tagged with the generation of the file they belong to; results of an earlier file are dropped. Made
// and used on the main thread; its destructor waits for the one page in hand at most.
class ZRPageRenderer : public QObject
{
    Q_OBJECT

public:
    explicit ZRPageRenderer(QObject *parent = nullptr);
    ~ZRPageRenderer() override;
    Q_DISABLE_COPY_MOVE(ZRPageRenderer)

    // Starts reading the bytes (a PDF or a picture); opened() or openFailed() answers with the generation
    // returned. Wishes, selections and searches of the earlier file are dropped.
    quint64 open(const QByteArray &bytes);
    // No file: the worker lets the old one go.
    void close();

    quint64 generation() const;

    // The pages wanted now, most wanted first; replaces every earlier wish not started yet.
    void request(const QList<ZRRenderRequest> &wanted);
    // The text between two points of a page; only the newest selection asked for is read.
    void select(int page, QPointF from, QPointF to);
    // Every occurrence on every page; an empty needle answers no hits. Only the newest search runs.
    void find(const QString &needle);

Q_SIGNALS:
    void opened(quint64 generation, const QList<ZRPageGeometry> &pages);
    void openFailed(quint64 generation);
    // A null raster when the page cannot be drawn (the reason is logged).
    void pageRendered(quint64 generation, int page, const QImage &raster);
    void selectionRead(quint64 generation, int page, const PdfTextSelection &selection);
    void textFound(quint64 generation, const QString &needle, const QList<ZRTextHit> &hits);

private:
    std::unique_ptr<ZRPageRendererPrivate> d;
};
