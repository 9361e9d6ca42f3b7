// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRDirectoryObserver.h"

#include "foundation/FileReferences.h"
#include "foundation/ZqLogger.h"
#include "platform/inotify/InotifyWatcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QTimer>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace
{

using W = InotifyWatcher;

// Watches folder trees through inotify and reports files once they have stopped changing. On the
// watching thread, handle() turns events into paths and addTree() walks folders; post() queues the
// results to the owner's thread, where arrived() notes them and settleArrivals(), driven by a
// timer, emits filesArrived. While the watcher runs, the folder map and the exhausted flag belong
// to its thread, the pending and reported files to the owner's. The watcher must therefore be
// stopped before setDirectories() replaces what its thread reads.
const uint32_t folderMask = W::created | W::movedTo | W::closedAfterWrite | W::deleted | W::movedFrom
                            | W::onlyDirectory | W::dontFollow | W::excludeUnlinked;

// The folder listings below do not ask for hidden entries either, so events and walks leave out
// the same dot names.
bool isHidden(const QString &name)
{
    return name.startsWith(u'.');
}

// What a file looked like; a file whose look still changes is still being written.
struct Signature {
    // Tells a file replaced by another one of the same size and time from the former file.
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    friend bool operator==(const Signature &, const Signature &) = default;
};

std::optional<Signature> signatureOf(const QString &path)
{
    struct stat info {
    };

    // lstat does not follow links, so a symbolic link is not a regular file here and gives none,
    // as do folders and files that have vanished.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Signature{quint64(info.st_ino),
                     qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace

// The main-thread half (what arrived, what settles, what was reported) and the watching thread's half
// (the watches of the folder trees), which hands paths over by queued calls.
class ZRDirectoryObserverPrivate
{
public:
    explicit ZRDirectoryObserverPrivate(ZRDirectoryObserver *owner)
        : q(owner)
    {
    }

    // Main thread.
    void arrived(const QStringList &paths)
    {
        for (const QString &path : paths) {
            const std::optional<Signature> signature = signatureOf(path);
            if (!signature)
                continue;
            // A full check hands over every file it finds; those already reported with the same
            // look are dropped here, while a changed file is taken up again.
            if (const auto known = reported.constFind(path);
                known != reported.constEnd() && *known == *signature)
                continue;
            if (!pending.contains(path))
                pendingOrder.append(path);
            // Each new arrival of a path restarts its waiting time, but the path keeps its place
            // in the order.
            pending.insert(path, {*signature, clock.elapsed()});
        }
        // Starting a running QTimer again would restart its interval, so a steady stream of
        // arrivals could put off the check without end.
        if (!pending.isEmpty() && !settle.isActive())
            settle.start();
    }

    // The path may be a file or a folder. The added slash limits the match to what lies below:
    // forgetting "/in/a" drops "/in/a/b.pdf" but keeps "/in/ab.pdf". A forgotten file that comes
    // back is reported again even with its old look.
    void forget(const QString &path)
    {
        reported.remove(path);
        const QString below = path + u'/';
        for (auto known = reported.begin(); known != reported.end();) {
            if (known.key().startsWith(below))
                known = reported.erase(known);
            else
                ++known;
        }
    }

    // Reports the files that kept their look for a whole interval; the others wait for the next one.
    void settleArrivals()
    {
        const qint64 now = clock.elapsed();
        QStringList ready;
        QStringList waiting;
        for (const QString &path : std::as_const(pendingOrder)) {
            // A reference into the hash, so it must not be used once the path has been removed
            // from it.
            Pending &entry = pending[path];
            const std::optional<Signature> signature = signatureOf(path);
            if (!signature) {
                pending.remove(path);
                continue;
            }
            if (*signature != entry.signature) {
                entry = {*signature, now};
                waiting.append(path);
            } else if (now - entry.since >= ZRDirectoryObserver::settlingInterval.count()) {
                reported.insert(path, *signature);
                pending.remove(path);
                ready.append(path);
            } else {
                waiting.append(path);
            }
        }
        pendingOrder = waiting;
        if (pendingOrder.isEmpty())
            settle.stop();
        if (!ready.isEmpty())
            Q_EMIT q->filesArrived(ready);
    }

    // Watching thread.
    bool startWatching()
    {
        for (const QString &directory : std::as_const(directories))
            addTree(directory, false);
        post([this] { Q_EMIT q->watchingStarted(); });
        return true;
    }

    void handle(const InotifyWatcher::Event &event)
    {
        if (event.mask & W::queueOverflowed) {
            zqLogWarning(u"#observer missed file events, checking every folder"_s);
            checkAll();
            return;
        }
        const auto folder = folders.find(event.watch);
        if (folder == folders.end())
            return;
        if (event.mask & W::ignored) {
            folders.erase(folder);
            return;
        }
        if (event.name.isEmpty() || isHidden(event.name))
            return;
        const QString path = folder->second + u'/' + event.name;
        if (event.mask & (W::deleted | W::movedFrom)) {
            post([this, path] { forget(path); });
            return;
        }
        if (event.mask & W::isDirectory) {
            if (event.mask & (W::created | W::movedTo)) {
                QStringList found;
                addTree(path, true, &found);
                hand(found);
            }
            return;
        }
        // A file only created is still being written; it comes when it is closed.
        if (event.mask & (W::closedAfterWrite | W::movedTo))
            hand({path});
    }

    void checkAll()
    {
        QStringList found;
        for (const QString &directory : std::as_const(directories))
            addTree(directory, true, &found);
        hand(found);
    }

    // The watcher's thread reads this pointer until the watcher's destructor has stopped it, so the pointer
    // is let go only after the deletion (unique_ptr::reset would empty it first).
    void stopWatcher()
    {
        delete watcher.get();
        (void)watcher.release();
    }

    // Watches the folder and every visible folder below it; with report, collects the files in them.
    void addTree(const QString &path, bool report, QStringList *found = nullptr)
    {
        if (watcher->isStopping())
            return;
        const int watch = watcher->addWatch(path, folderMask);
        if (watch >= 0)
            folders[watch] = path;
        else if (errno == ENOSPC)
            watchesExhausted();
        else if (errno != ENOENT && errno != ENOTDIR)
            zqLogWarning(u"#observer cannot watch a folder: "_s
                         + QString::fromLocal8Bit(std::strerror(errno)));
        const QDir folder(path);
        if (report && found) {
            for (const QString &name : folder.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
                found->append(folder.filePath(name));
        }
        for (const QString &name :
             folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
            addTree(folder.filePath(name), report, found);
    }

    void watchesExhausted()
    {
        if (exhausted)
            return;
        exhausted = true;
        watcher->startTicking(ZRDirectoryObserver::pollInterval);
        zqLogUserWarn(u"Observed folders: cannot watch every folder: the limit of inotify watches "
                      "(fs.inotify.max_user_watches) is reached. Checking the observed folders every %1 "
                      "seconds instead."_s.arg(ZRDirectoryObserver::pollInterval.count() / 1000));
    }

    void hand(const QStringList &paths)
    {
        if (!paths.isEmpty())
            post([this, paths] { arrived(paths); });
    }

    void post(std::function<void()> call)
    {
        QMetaObject::invokeMethod(q, std::move(call), Qt::QueuedConnection);
    }

    struct Pending {
        Signature signature;
        qint64 since = 0;
    };

    ZRDirectoryObserver *q;
    QStringList directories; // set before the watcher starts, then read by its thread alone
    QHash<QString, Pending> pending;
    QStringList pendingOrder;
    QHash<QString, Signature> reported;
    QElapsedTimer clock;
    QTimer settle;
    std::unordered_map<int, QString> folders;
    bool exhausted = false;
    std::unique_ptr<InotifyWatcher> watcher;
};

ZRDirectoryObserver::ZRDirectoryObserver(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRDirectoryObserverPrivate>(this))
{
    d->clock.start();
    d->settle.setInterval(settlingInterval);
    connect(&d->settle, &QTimer::timeout, this, [this] { d->settleArrivals(); });
}

ZRDirectoryObserver::~ZRDirectoryObserver()
{
    // Its thread reaches the rest of the private half.
    d->stopWatcher();
}

void ZRDirectoryObserver::setDirectories(const QStringList &directories)
{
    d->stopWatcher();
    d->folders.clear();
    d->exhausted = false;
    QStringList unique;
    for (const QString &directory : directories) {
        const std::optional<QString> normalized = zqGetNormalizedPath(directory);
        if (normalized && QFileInfo(*normalized).isDir() && !unique.contains(*normalized))
            unique.append(*normalized);
    }
    d->directories = unique;
    if (unique.isEmpty()) {
        zqLogInfo(u"#observer No directories to observe"_s);
        return;
    }
    d->watcher = std::make_unique<InotifyWatcher>(
        InotifyWatcher::Handlers{[this] { return d->startWatching(); },
                                 [this](const InotifyWatcher::Event &event) { d->handle(event); },
                                 [this] { d->checkAll(); }},
        u"#observer"_s);
    d->watcher->start();
    zqLogInfo(u"#observer Successfully started observing "_s + unique.join(u", "_s));
}

QStringList ZRDirectoryObserver::directories() const
{
    return d->directories;
}
