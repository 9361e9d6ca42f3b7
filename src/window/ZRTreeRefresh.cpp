// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeRefresh.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRTreeFilters.h"
#include "window/ZRTreeRefreshPrivate.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{

// Carries tree rebuilds and badge counts through a round trip: a handler passes a debouncer, a
// pool worker does the slow part, and a queued call on the application object's thread publishes
// the result. The worker gets copies taken beforehand and the shared factory; the host itself is
// held by a weak pointer that is tested before each use. An immediate update chains both passes,
// the rebuild first and the badges after it. The completion callback runs whether or not a result
// was published, so the debouncer still learns that its action has ended.
constexpr double renderInterval = 0.3;
constexpr double badgeInterval = 0.5;
const QString unconfirmedUid = u"filter/inbox"_s;

// A missing library, or one without the callback, counts as not closing, so updateBadges() has to
// test for a missing library separately.
bool isClosing(const std::optional<ZRTreeLibrary> &library)
{
    return library && library->isClosing && library->isClosing();
}

} // namespace

ZRTreeRefresh::ZRTreeRefresh(Providers providers, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRTreeRefreshPrivate>())
{
    d->providers = std::move(providers);
}

ZRTreeRefresh::~ZRTreeRefresh() = default;

void ZRTreeRefresh::setVisible(bool visible)
{
    if (visible == isVisible())
        return;
    if (!visible) {
        d->renderDebouncer.reset();
        d->badgeDebouncer.reset();
        return;
    }
    // Both must exist before the rebuild below, since handleUpdateTreeImmediate() returns at once
    // while the render debouncer is null.
    d->renderDebouncer = std::make_unique<ZqDebouncerAsync>(renderInterval);
    d->badgeDebouncer = std::make_unique<ZqDebouncerAsync>(badgeInterval);
    handleUpdateTreeImmediate();
}

bool ZRTreeRefresh::isVisible() const
{
    // No separate flag is kept: setVisible() makes and drops the two debouncers together, so
    // testing one of them is enough.
    return d->renderDebouncer != nullptr;
}

void ZRTreeRefresh::callDebounced(ZqDebouncerAsync *debouncer,
                                  void (ZRTreeRefresh::*work)(std::function<void()>))
{
    // A hidden host passes null here and the request is not remembered; the full rebuild in
    // setVisible(true) makes up for it.
    if (!debouncer)
        return;
    // The action holds the host weakly: a window closed meanwhile runs nothing.
    const QPointer<ZRTreeRefresh> guard(this);
    debouncer->call([guard, work](const ZqDebouncerAsync::Done &done) {
        if (!guard)
            return done();
        (guard.data()->*work)(done);
    });
}

void ZRTreeRefresh::handleUpdateTreeLazy()
{
    callDebounced(d->renderDebouncer.get(), &ZRTreeRefresh::renderTree);
}

void ZRTreeRefresh::handleUpdateTreeImmediate()
{
    if (!d->renderDebouncer)
        return;
    const QPointer<ZRTreeRefresh> guard(this);
    d->renderDebouncer->callNow([guard](const ZqDebouncerAsync::Done &done) {
        if (!guard)
            return done();
        // The badge pass is requested only once the rebuild has published, so that it snapshots
        // the tree then in place. It goes through its own debouncer, and done() here does not wait
        // for its count.
        guard->renderTree([guard, done] {
            if (guard)
                guard->handleUpdateBadges();
            done();
        });
    });
}

void ZRTreeRefresh::handleUpdateBadges()
{
    callDebounced(d->badgeDebouncer.get(), &ZRTreeRefresh::updateBadges);
}

void ZRTreeRefresh::renderTree(std::function<void()> done)
{
    const std::optional<ZRTreeLibrary> library = d->providers.library ? d->providers.library() : std::nullopt;
    ZRTreeFactory::Options options = d->providers.options ? d->providers.options() : ZRTreeFactory::Options{};
    // Read before the worker starts, because the worker must not dereference the host.
    options.targetThread = thread();
    const QPointer<ZRTreeRefresh> guard(this);
    const std::shared_ptr<ZRTreeFactory> factory = d->treeFactory;
    // The init-capture drops the const of the local library, which lets the mutable lambda empty
    // its copy with std::exchange when it hands the handle back.
    zqWorkerPool()->start([guard, factory, library = library, options, done = std::move(done)]() mutable {
        QList<ZRTreeObjectPtr> content = factory->generateContent(library, options);
        // The library's handle holds its main-queue context, a main-thread object: it goes back with the
        // result, so that its last reference never goes on this worker (nor do the nodes').
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, content = std::move(content), done, library = std::exchange(library, std::nullopt)] {
                if (guard) {
                    // Compared here rather than on the worker, because the shown content is read
                    // and written on this thread only.
                    const bool replace = !sameContent(content, guard->d->treeContent);
                    if (replace) {
                        const std::optional<qint64> warnings = guard->d->providers.userLogWarnings
                                                                   ? guard->d->providers.userLogWarnings()
                                                                   : std::nullopt;
                        // Badges go onto the new nodes before they are published, so a receiver of
                        // treeContentChanged() does not see them without their badges first.
                        guard->d->treeFactory->applyBadges(content, warnings);
                        guard->d->treeContent = content;
                        Q_EMIT guard->treeContentChanged();
                    }
                    Q_EMIT guard->rendered(replace);
                }
                // Outside the guard test: the caller is told of the end even when the host is
                // gone.
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

void ZRTreeRefresh::updateBadges(std::function<void()> done)
{
    const std::optional<ZRTreeLibrary> library = d->providers.library ? d->providers.library() : std::nullopt;
    // An abandoned pass starts no worker but still has to report its end.
    if (!library || isClosing(library) || !library->mainContext) {
        if (done)
            done();
        return;
    }
    const QPointer<ZRTreeRefresh> guard(this);
    const std::shared_ptr<ZRTreeFactory> factory = d->treeFactory;
    zqWorkerPool()->start([guard, factory, library = library, snapshot = d->treeContent, done]() mutable {
        qint64 unconfirmed = 0;
        {
            // Gone before the main context goes back below: the child reads through its parent.
            const std::unique_ptr<ManagedObjectContext> moc = zqMakePrivateContext(*library->mainContext);
            factory->updateBadgeCounts(snapshot, moc.get());
            // The Unconfirmed node counts the Dock badge's documents already; without it they are
            // counted.
            const bool counted =
                std::any_of(snapshot.cbegin(), snapshot.cend(), [](const ZRTreeObjectPtr &node) {
                    return node->uid() == unconfirmedUid && node->badgePredicate();
                });
            unconfirmed = counted ? factory->badgeCount(unconfirmedUid) : unconfirmedCount(*moc);
            zqResetAndWait(*moc);
        }
        // Library and snapshot are moved out of the worker's lambda, so their references are
        // released with the queued call and not on the pool thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard,
             unconfirmed,
             done,
             library = std::exchange(library, std::nullopt),
             snapshot = std::exchange(snapshot, {})] {
                if (guard) {
                    ZRTreeRefreshPrivate &p = *guard->d;
                    // The library is asked for again because it may have begun to close while the
                    // worker was counting; in that case neither badges nor the Dock number are
                    // touched.
                    const std::optional<ZRTreeLibrary> current =
                        p.providers.library ? p.providers.library() : std::nullopt;
                    if (!isClosing(current)) {
                        const std::optional<qint64> warnings =
                            p.providers.userLogWarnings ? p.providers.userLogWarnings() : std::nullopt;
                        // Applied to the current content, not to the snapshot that was counted: a
                        // rebuild may have put other nodes in place meanwhile.
                        const QSet<QString> changed = p.treeFactory->applyBadges(p.treeContent, warnings);
                        Q_EMIT guard->badgesApplied(changed);
                        ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTreeCell);
                        if (p.providers.dockBadge)
                            p.providers.dockBadge(unconfirmed);
                    }
                }
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

const QList<ZRTreeObjectPtr> &ZRTreeRefresh::treeContent() const
{
    // A reference to the live list: the next rebuild that differs assigns over it, so copy it to
    // keep a stable set of nodes.
    return d->treeContent;
}

ZRTreeFactory &ZRTreeRefresh::treeFactory()
{
    return *d->treeFactory;
}

qint64 ZRTreeRefresh::unconfirmedCount(ManagedObjectContext &moc)
{
    qint64 count = 0;
    // The call blocks until the block has run, which keeps the capture of the local count by
    // reference valid.
    moc.performAndWait([&] {
        count = zqCount(moc, QString::fromLatin1(DocumentSchema::entityName), zrUnconfirmedFilter());
    });
    return count;
}

bool ZRTreeRefresh::sameContent(const QList<ZRTreeObjectPtr> &a, const QList<ZRTreeObjectPtr> &b)
{
    if (a.size() != b.size())
        return false;
    // Pairs are compared by position, so the same nodes in another order count as a change. The
    // size test above keeps b[i] in range.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i]->isEqual(*b[i]))
            return false;
    }
    return true;
}
