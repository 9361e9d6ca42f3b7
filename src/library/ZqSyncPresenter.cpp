// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqSyncPresenter.h"

#include "foundation/ZqLogger.h"
#include "library/ZqSyncPresenterDelegate.h"
#include "platform/inotify/InotifyWatcher.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace
{

using W = InotifyWatcher;

const uint32_t rootMask =
    W::deletedSelf | W::movedSelf | W::created | W::movedTo | W::closedAfterWrite | W::onlyDirectory;
const uint32_t folderMask = W::created | W::movedTo | W::closedAfterWrite | W::deleted | W::movedFrom
                            | W::movedSelf | W::onlyDirectory | W::dontFollow | W::excludeUnlinked;

bool isHidden(const QString &name)
{
    return name.startsWith(QLatin1Char('.'));
}

QString joined(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

// What a file looked like when it was last reported; the same file seen again unchanged (a scan of a new
// folder racing with the events of a file written into it) is not reported twice.
struct Signature {
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;

    friend bool operator==(const Signature &, const Signature &) = default;
};

} // namespace

void ZqSyncPresenter::setAddWatchForTesting(AddWatch function)
{
    InotifyWatcher::setAddWatchForTesting(function);
}

// The inotify side of a presenter: the watches of the library folder and its transactions tree, set up
// and followed on the thread of an InotifyWatcher. Owned by the presenter; everything but its destruction
// runs on that thread.
class ZqSyncPresenterWatcher
{
public:
    ZqSyncPresenterWatcher(ZqSyncPresenter *owner, QString root)
        : m_owner(owner)
        , m_root(std::move(root))
        , m_transactions(joined(m_root, QStringLiteral("transactions")))
        , m_watcher(InotifyWatcher::Handlers{[this] { return start(); },
                                             [this](const InotifyWatcher::Event &event) { handle(event); },
                                             [this] { fullCheck(); }},
                    QStringLiteral("#sync #presenter"))
    {
        m_watcher.start();
    }

    ZqSyncPresenterWatcher(const ZqSyncPresenterWatcher &) = delete;
    ZqSyncPresenterWatcher &operator=(const ZqSyncPresenterWatcher &) = delete;

private:
    bool start()
    {
        m_rootWatch = m_watcher.addWatch(m_root, rootMask, false);
        if (m_rootWatch < 0) {
            // Nothing to watch: the folder is already gone (or cannot be read).
            zqLogWarning(QStringLiteral("#sync #presenter cannot watch the library folder: ")
                         + QString::fromLocal8Bit(std::strerror(errno)));
            Q_EMIT m_owner->presentingStarted();
            libraryGone();
            return false;
        }
        addTree(m_transactions, false);
        Q_EMIT m_owner->presentingStarted();
        return true;
    }

    void fullCheck()
    {
        if (!m_gone)
            m_owner->presentedSubitemDidChange(QUrl::fromLocalFile(m_transactions));
    }

    void handle(const InotifyWatcher::Event &event)
    {
        if (m_gone)
            return;
        if (event.mask & W::queueOverflowed) {
            // Events were lost: set the watches up again and let a sync pass find what changed.
            zqLogWarning(QStringLiteral("#sync #presenter missed file events, checking all transactions"));
            addTree(m_transactions, false);
            m_owner->presentedSubitemDidChange(QUrl::fromLocalFile(m_transactions));
            return;
        }
        const QString &name = event.name;
        if (event.watch == m_rootWatch) {
            handleRoot(event, name);
            return;
        }
        const auto folder = m_folders.find(event.watch);
        if (folder == m_folders.end())
            return;
        if (event.mask & W::movedSelf) {
            // A move inside the tree arrived first as IN_MOVED_TO in the new parent, which kept the watch
            // under its new path; a folder moved out of the tree is no longer ours.
            if (m_rehomed.remove(event.watch))
                return;
            m_watcher.removeWatch(event.watch);
            m_folders.erase(folder);
            return;
        }
        if (event.mask & W::ignored) {
            m_rehomed.remove(event.watch);
            m_folders.erase(folder);
            return;
        }
        if (name.isEmpty() || isHidden(name))
            return;
        const QString path = joined(folder->second, name);
        if (event.mask & (W::deleted | W::movedFrom)) {
            // Gone from here: when it is put back, unchanged as it may be, that is news again.
            forget(path);
            return;
        }
        if (event.mask & W::isDirectory) {
            if (event.mask & (W::created | W::movedTo))
                addTree(path, true);
            return;
        }
        if (event.mask & W::created) {
            m_created.insert(path);
            return;
        }
        if (event.mask & (W::closedAfterWrite | W::movedTo)) {
            const bool appeared = m_created.remove(path) || (event.mask & W::movedTo);
            reportFile(path, appeared);
        }
    }

    void handleRoot(const InotifyWatcher::Event &event, const QString &name)
    {
        if (event.mask & (W::deletedSelf | W::movedSelf | W::unmounted | W::ignored)) {
            libraryGone();
            return;
        }
        if (name.isEmpty() || isHidden(name))
            return;
        if (event.mask & W::isDirectory) {
            if (name == QLatin1String("transactions") && (event.mask & (W::created | W::movedTo)))
                addTree(m_transactions, true);
            return;
        }
        if (event.mask & (W::closedAfterWrite | W::movedTo))
            m_owner->presentedItemDidChange();
    }

    // The user's inotify watches ran out: from now on the whole transactions folder is reported every
    // fullCheckInterval, and each report starts a pass that reads every client.
    void watchesExhausted()
    {
        if (m_exhausted)
            return;
        m_exhausted = true;
        m_watcher.startTicking(ZqSyncPresenter::fullCheckInterval);
        zqLogUserWarn(
            QStringLiteral("Sync: cannot watch every transactions folder: the limit of inotify watches "
                           "(fs.inotify.max_user_watches) is reached. Checking all transactions every "
                           "%1 seconds instead.")
                .arg(ZqSyncPresenter::fullCheckInterval.count() / 1000));
    }

    void libraryGone()
    {
        m_gone = true;
        m_owner->accommodatePresentedItemDeletion();
    }

    // Watches the folder and every visible folder below it. With report, the files already in them are
    // new to us (they arrived before the watch did) and are reported.
    void addTree(const QString &path, bool report)
    {
        if (m_watcher.isStopping())
            return;
        const int wd = m_watcher.addWatch(path, folderMask);
        if (wd < 0) {
            if (errno == ENOSPC)
                watchesExhausted();
            else if (errno != ENOENT && errno != ENOTDIR)
                zqLogWarning(QStringLiteral("#sync #presenter cannot watch a transactions folder: ")
                             + QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // A folder renamed inside the tree keeps its watch: the kernel answers the one it has.
        if (const auto known = m_folders.find(wd); known != m_folders.end() && known->second != path) {
            m_rehomed.insert(wd);
            known->second = path;
        }
        m_folders[wd] = path;

        DIR *folder = ::opendir(QFile::encodeName(path).constData());
        if (!folder)
            return;
        QStringList folders;
        QStringList files;
        while (const dirent *entry = ::readdir(folder)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (isHidden(name))
                continue;

            struct stat info {
            };

            if (::lstat(QFile::encodeName(joined(path, name)).constData(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode))
                folders.append(name);
            else if (S_ISREG(info.st_mode))
                files.append(name);
        }
        ::closedir(folder);
        // Numbered files come in order of their numbers, and the sync engine reads them in that order.
        std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        if (report) {
            for (const QString &name : std::as_const(files))
                reportFile(joined(path, name), true);
        }
        for (const QString &name : std::as_const(folders))
            addTree(joined(path, name), report);
    }

    // The file, or the folder with every file below it, is no longer where it was reported.
    void forget(const QString &path)
    {
        m_created.remove(path);
        m_reported.remove(path);
        const QString below = path + QLatin1Char('/');
        for (auto known = m_reported.begin(); known != m_reported.end();) {
            if (known.key().startsWith(below))
                known = m_reported.erase(known);
            else
                ++known;
        }
    }

    void reportFile(const QString &path, bool appeared)
    {
        struct stat info {
        };

        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            return;
        const Signature signature{info.st_ino,
                                  info.st_size,
                                  qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
        const auto known = m_reported.constFind(path);
        if (known != m_reported.constEnd()) {
            if (*known == signature)
                return;
            // A folder scan can catch a file while it is still being written; its closing write is then
            // a change of a file already reported, not a second appearance.
            appeared = false;
        }
        m_reported.insert(path, signature);
        const QUrl url = QUrl::fromLocalFile(path);
        if (appeared)
            m_owner->presentedSubitemDidAppear(url);
        else
            m_owner->presentedSubitemDidChange(url);
    }

    ZqSyncPresenter *m_owner;
    QString m_root;
    QString m_transactions;
    int m_rootWatch = -1;
    bool m_gone = false;
    bool m_exhausted = false;
    std::unordered_map<int, QString> m_folders;
    QSet<int> m_rehomed; // folders renamed inside the tree whose IN_MOVE_SELF has not arrived yet
    QSet<QString> m_created;
    QHash<QString, Signature> m_reported;
    // Last: its thread, which reaches every member above, starts when it is made and ends first.
    InotifyWatcher m_watcher;
};

ZqSyncPresenter::ZqSyncPresenter(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_url(url)
{
}

ZqSyncPresenter::~ZqSyncPresenter()
{
    // The watcher calls back into this object; it must be gone before the object is.
    m_watcher.reset();
}

std::shared_ptr<ZqSyncPresenterDelegate> ZqSyncPresenter::delegate() const
{
    std::lock_guard guard(m_lock);
    return m_delegate.lock();
}

void ZqSyncPresenter::setDelegate(const std::weak_ptr<ZqSyncPresenterDelegate> &delegate)
{
    std::lock_guard guard(m_lock);
    m_delegate = delegate;
}

bool ZqSyncPresenter::isLibraryFolderGone() const
{
    std::lock_guard guard(m_lock);
    return m_gone;
}

void ZqSyncPresenter::startPresenting()
{
    if (m_watcher)
        return;
    if (!m_url.isLocalFile()) {
        zqLogWarning(QStringLiteral("#sync #presenter not a local folder, nothing to watch"));
        return;
    }
    QString root = m_url.toLocalFile();
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    m_watcher = std::make_unique<ZqSyncPresenterWatcher>(this, root);
    zqLogDebug(QStringLiteral("#sync #presenter Started presenting ") + root);
}

void ZqSyncPresenter::stopPresenting()
{
    if (!m_watcher)
        return;
    m_watcher.reset();
    zqLogDebug(QStringLiteral("#sync #presenter Stopped presenting"));
}

void ZqSyncPresenter::presentedItemDidChange()
{
    zqLogDebug(QStringLiteral("#sync #presenter 📁 Folder changed"));
    report(QStringLiteral("presentedItemDidChange"), m_url);
}

void ZqSyncPresenter::presentedSubitemDidChange(const QUrl &url)
{
    zqLogDebug(QStringLiteral("#sync #presenter 📄 Subitem changed: ") + url.fileName());
    report(QStringLiteral("presentedSubitemDidChange"), url);
}

void ZqSyncPresenter::presentedSubitemDidAppear(const QUrl &url)
{
    zqLogDebug(QStringLiteral("#sync #presenter ✨ New subitem: ") + url.fileName());
    report(QStringLiteral("presentedSubitemDidAppear"), url);
}

void ZqSyncPresenter::accommodatePresentedItemDeletion()
{
    {
        std::lock_guard guard(m_lock);
        if (m_gone)
            return;
        m_gone = true;
    }
    zqLogUserWarn(QStringLiteral("Sync folder has been deleted."));
    report(QStringLiteral("accommodatePresentedItemDeletion"), m_url);
    Q_EMIT libraryFolderGone();
}

void ZqSyncPresenter::report(const QString &callbackName, const QUrl &url)
{
    if (const std::shared_ptr<ZqSyncPresenterDelegate> target = delegate())
        target->triggerSyncForFileChange(callbackName, url);
}
