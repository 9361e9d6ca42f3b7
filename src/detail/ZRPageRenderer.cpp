// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPageRenderer.h"

#include "detail/ZRPageSource.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqHandToMainThread.h"
#include "foundation/ZqLogger.h"

#include <QPointer>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

// A worker thread takes its orders from slots guarded by one mutex, where a new order overwrites
// an unstarted one of its kind. The public methods fill a slot and wake the thread; run() takes
// one order per turn, opening first, then selections, drawing and searches, and releases the mutex
// while the page source works. Each open or close raises the generation, which travels with every
// result, and deliver() emits only those that still match. The page source is a local of run(), so
// no other thread touches it.
class ZRPageRendererPrivate
{
public:
    struct Selection {
        int page;
        QPointF from;
        QPointF to;
    };

    explicit ZRPageRendererPrivate(ZRPageRenderer *owner)
        : q(owner)
        , guard(owner)
    {
        // Started in the body, once the mutex, the condition and the slots the thread reads are
        // constructed.
        worker = std::thread([this] { run(); });
    }

    ~ZRPageRendererPrivate()
    {
        {
            // Setting the flag under the mutex keeps it from slipping in between the worker's
            // check and its sleep, where the wake-up would be lost.
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        // The members must outlive the thread that uses them, and destroying a std::thread that is
        // still joinable ends the program.
        worker.join();
    }

    void run();
    // Hands the result to the owner on the main thread; dropped when the file changed or the owner went
    // meanwhile.
    template <typename Emit> void deliver(quint64 forGeneration, Emit emitter);

    ZRPageRenderer *q;
    // Made here, on the main thread; the worker only copies it.
    const QPointer<ZRPageRenderer> guard;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    quint64 generation = 0;
    std::optional<QByteArray> pendingOpen; // empty bytes: close
    QList<ZRRenderRequest> wanted;
    std::optional<Selection> selection;
    std::optional<QString> needle;
    std::thread worker;
};

template <typename Emit> void ZRPageRendererPrivate::deliver(quint64 forGeneration, Emit emitter)
{
    // The generation is compared once the owner is reached, not when the work ended, so a result
    // overtaken by open() is dropped. The emitter is copied and may run after the worker has moved
    // on, so it must capture its data by value.
    zqHandToMainThread(guard, [forGeneration, emitter](ZRPageRenderer &owner) {
        if (owner.generation() == forGeneration)
            emitter(&owner);
    });
}

void ZRPageRendererPrivate::run()
{
    std::unique_ptr<ZRPageSource> source;
    quint64 sourceGeneration = 0;
    for (;;) {
        std::unique_lock lock(mutex);
        wake.wait(lock,
                  [this] { return stopping || pendingOpen || selection || !wanted.isEmpty() || needle; });
        if (stopping)
            return;
        // Read under the same lock as the order, so results carry the generation the order was
        // meant for even if open() is called during the work.
        const quint64 current = generation;
        if (std::optional<QByteArray> bytes = std::exchange(pendingOpen, std::nullopt)) {
            lock.unlock();
            // The old file is let go before the new one is read, so the two sources are never held
            // together.
            source.reset();
            sourceGeneration = current;
            // A close ends here without a signal, leaving no source.
            if (bytes->isEmpty())
                continue;
            source = zrOpenPageSource(*bytes);
            if (!source) {
                deliver(current, [current](ZRPageRenderer *owner) { Q_EMIT owner->openFailed(current); });
                continue;
            }
            QList<ZRPageGeometry> pages;
            // One page whose geometry cannot be read fails the whole open. An exception leaving
            // the thread's function would end the program, hence the catch.
            try {
                const int count = source->pageCount();
                pages.reserve(count);
                for (int i = 0; i < count; ++i)
                    pages.append(source->geometry(i));
            } catch (const std::exception &error) {
                zqLogWarning(QStringLiteral("#pdfview the pages cannot be read: ") + zqDescribe(error));
                source.reset();
                deliver(current, [current](ZRPageRenderer *owner) { Q_EMIT owner->openFailed(current); });
                continue;
            }
            deliver(current,
                    [current, pages](ZRPageRenderer *owner) { Q_EMIT owner->opened(current, pages); });
            continue;
        }
        // All three slots must be emptied: the wait condition would otherwise stay true and the
        // loop would spin.
        if (!source || sourceGeneration != current) {
            // Wishes for a file that is not open (any more) wait for the next open or are dropped with it.
            wanted.clear();
            selection.reset();
            needle.reset();
            continue;
        }
        // Taken ahead of the drawing list, so a selection does not wait for all the wanted pages.
        // A page out of range or an error still answers, with an empty selection.
        if (std::optional<Selection> asked = std::exchange(selection, std::nullopt)) {
            lock.unlock();
            PdfTextSelection read;
            try {
                if (asked->page >= 0 && asked->page < source->pageCount())
                    read = source->textSelection(asked->page, asked->from, asked->to);
            } catch (const std::exception &error) {
                zqLogWarning(QStringLiteral("#pdfview the selection cannot be read: ") + zqDescribe(error));
            }
            deliver(current, [current, page = asked->page, read](ZRPageRenderer *owner) {
                Q_EMIT owner->selectionRead(current, page, read);
            });
            continue;
        }
        if (!wanted.isEmpty()) {
            // One page per turn: going back to the top lets a new file, a selection or a replaced
            // list take effect between two pages.
            const ZRRenderRequest next = wanted.takeFirst();
            lock.unlock();
            QImage raster;
            try {
                if (next.page >= 0 && next.page < source->pageCount())
                    raster = source->render(next.page, next.pixelSize);
            } catch (const std::exception &error) {
                zqLogWarning(QStringLiteral("#pdfview page %1 cannot be drawn: ").arg(next.page + 1)
                             + zqDescribe(error));
            }
            deliver(current, [current, page = next.page, raster](ZRPageRenderer *owner) {
                Q_EMIT owner->pageRendered(current, page, raster);
            });
            continue;
        }
        // Reached only when no page is waiting to be drawn.
        if (std::optional<QString> text = std::exchange(needle, std::nullopt)) {
            lock.unlock();
            QList<ZRTextHit> hits;
            if (!text->isEmpty()) {
                for (int page = 0; page < source->pageCount(); ++page) {
                    {
                        // A newer file or search makes the rest of this one useless.
                        const std::lock_guard check(mutex);
                        // Looked at before each page, so a long search gives way after one page at
                        // most. The break leaves the page loop.
                        if (stopping || generation != current || needle || pendingOpen)
                            break;
                    }
                    // Caught per page, so an unreadable page costs only its own hits.
                    try {
                        for (const QList<QRectF> &boxes : source->findText(page, *text))
                            hits.append(ZRTextHit{page, boxes});
                    } catch (const std::exception &error) {
                        zqLogWarning(QStringLiteral("#pdfview page %1 cannot be searched: ").arg(page + 1)
                                     + zqDescribe(error));
                    }
                }
            }
            deliver(current, [current, found = *text, hits](ZRPageRenderer *owner) {
                Q_EMIT owner->textFound(current, found, hits);
            });
        }
    }
}

ZRPageRenderer::ZRPageRenderer(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRPageRendererPrivate>(this))
{
    // Qt needs these argument types registered to carry them through queued connections.
    qRegisterMetaType<QList<ZRPageGeometry>>();
    qRegisterMetaType<PdfTextSelection>();
    qRegisterMetaType<QList<ZRTextHit>>();
}

// Defined here because unique_ptr needs the complete private class to delete it; that deletion
// joins the worker.
ZRPageRenderer::~ZRPageRenderer() = default;

quint64 ZRPageRenderer::open(const QByteArray &bytes)
{
    quint64 opened = 0;
    {
        // The new generation, the new bytes and the dropped orders change under one lock, so the
        // worker cannot pair an old order with the new file. Going from 3 to 4 also makes every
        // result still tagged 3 undeliverable.
        const std::lock_guard lock(d->mutex);
        opened = ++d->generation;
        d->pendingOpen = bytes.isEmpty() ? QByteArray() : bytes;
        d->wanted.clear();
        d->selection.reset();
        d->needle.reset();
    }
    d->wake.notify_all();
    return opened;
}

void ZRPageRenderer::close()
{
    open(QByteArray());
}

quint64 ZRPageRenderer::generation() const
{
    // deliver() calls this, so it must not be reached with the mutex held: std::mutex cannot be
    // locked twice by one thread.
    const std::lock_guard lock(d->mutex);
    return d->generation;
}

void ZRPageRenderer::request(const QList<ZRRenderRequest> &wanted)
{
    {
        const std::lock_guard lock(d->mutex);
        // The page being drawn is not interrupted, and its raster still arrives.
        d->wanted = wanted;
    }
    d->wake.notify_all();
}

void ZRPageRenderer::select(int page, QPointF from, QPointF to)
{
    {
        const std::lock_guard lock(d->mutex);
        d->selection = ZRPageRendererPrivate::Selection{page, from, to};
    }
    d->wake.notify_all();
}

void ZRPageRenderer::find(const QString &needle)
{
    {
        const std::lock_guard lock(d->mutex);
        // An empty needle still fills the slot, so it wakes the worker and gets an answer.
        d->needle = needle;
    }
    d->wake.notify_all();
}
