// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncTransactionFolderReader.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqDistributedPath.h"
#include "library/ZqStorageSystem.h"
#include "library/ZqTransactionFileLimit.h"
#include "platform/crypto/ZqSealedBox.h"

#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// The read-ahead window grows from the first size to the largest while reads stay in index order.
constexpr qint64 firstWindow = 8;
constexpr qint64 largestWindow = 256;

// How long the caller waits for a file a worker is reading before reading it itself: about the time one
// file takes to read and decode.
constexpr std::chrono::microseconds longestWait{300};

// Workers beside the caller, who applies: one per further core.
unsigned workerCount()
{
    return std::clamp<unsigned>(std::thread::hardware_concurrency(), 2, 16) - 1;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class SyncTransactionFolderReaderPrivate
{
public:
    SyncTransactionFolderReaderPrivate(ZqStorage &storage, const QString &clientId)
        : storage(storage)
        , clientId(clientId)
        , extension(storage.fileExtension())
        , key(storage.encryptionKey())
    {
        // Only plain folders are read directly; other storages have their own ways to reach a file.
        const auto *system = dynamic_cast<const ZqStorageSystem *>(&storage);
        const std::optional<QUrl> root = storage.url();
        if (!system || !root || !root->isLocalFile())
            return;
        const int rootFd =
            ::open(QFile::encodeName(root->toLocalFile()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd < 0)
            return;
        const int areaFd = ::openat(rootFd, "transactions", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(rootFd);
        if (areaFd < 0)
            return;
        clientFd = ::openat(areaFd,
                            QFile::encodeName(clientId).constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(areaFd);
    }

    ~SyncTransactionFolderReaderPrivate()
    {
        {
            std::lock_guard guard(aheadLock);
            stopping = true;
        }
        workAvailable.notify_all();
        // Each worker finishes at most the one file it is reading.
        for (std::thread &worker : workers)
            worker.join();
        for (const int fd : std::as_const(folders))
            if (fd >= 0)
                ::close(fd);
        if (clientFd >= 0)
            ::close(clientFd);
    }

    SyncTransactionFolderReader::Entry readAndDecode(qint64 index);
    // Starts reading ahead from `index` on, in a window of `window` files.
    void startAhead(qint64 index, qint64 window);
    // Drops what was read ahead; the files in reading are dropped when they are done.
    void stopAhead();
    // The entry of `index`, the next one of the window: taken from the workers or read here.
    SyncTransactionFolderReader::Entry takeAhead(qint64 index);

    ZqStorage &storage;
    QString clientId;
    QString extension;
    std::optional<ZqSymmetricKey> key;
    int clientFd = -1;

    std::mutex foldersLock;      // guards folders
    QHash<QString, int> folders; // number folder below the client's folder -> its descriptor (-1: none)

    // The read-ahead: workers claim the next index of the window, read and decode it and keep it for the
    // caller, who takes the entries in index order (and reads an index itself that no worker has claimed).
    std::mutex aheadLock; // guards the members down to `stopping`
    std::condition_variable workAvailable;
    std::condition_variable entryReady;
    bool aheadActive = false;
    qint64 generation = 0;  // a worker's entry of an earlier window is dropped
    qint64 windowStart = 0; // the next index the caller takes
    qint64 window = firstWindow;
    qint64 runStart = 0; // where the reading in order began: the window is twice what it has taken
    qint64 nextClaim = 0;
    std::map<qint64, SyncTransactionFolderReader::Entry> ahead;
    qint64 awaited = -1; // the index the caller waits for
    int idleWorkers = 0;
    bool stopping = false;
    std::vector<SyncTransactionFolderReader::Entry> spent; // discarded, for the next worker to free
    std::vector<std::thread> workers;

    qint64 lastIndex = -1;
    bool afterMissing = false; // the last index read had no file

private:
    void work();

    // After the caller took `index`; aheadLock held. Whether to wake the idle workers: only once half of
    // the window is free, so that they wake for many files at a time and not for each one.
    bool moveWindowPast(qint64 index)
    {
        windowStart = index + 1;
        window = std::clamp(2 * (windowStart - runStart), window, largestWindow);
        return idleWorkers > 0 && nextClaim - windowStart <= window / 2;
    }

    // The descriptor of the number folder, or -1 with errno when it cannot be opened.
    int folder(const QStringList &components);
    std::optional<SyncTransactionFolderReader::Entry> readDirect(qint64 index);
};

int SyncTransactionFolderReaderPrivate::folder(const QStringList &components)
{
    const QString name = components.join(u'/');
    std::lock_guard guard(foldersLock);
    if (const auto found = folders.constFind(name); found != folders.constEnd()) {
        errno = ENOENT;
        return *found;
    }
    int fd = clientFd;
    int error = 0;
    for (const QString &component : components) {
        const int next = ::openat(fd,
                                  QFile::encodeName(component).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        error = errno;
        if (fd != clientFd)
            ::close(fd);
        fd = next;
        if (fd < 0)
            break;
    }
    // A folder that is not there yet may come later; only the ones there are kept.
    if (fd >= 0)
        folders.insert(name, fd);
    errno = error;
    return fd;
}

std::optional<SyncTransactionFolderReader::Entry> SyncTransactionFolderReaderPrivate::readDirect(qint64 index)
{
    SyncTransactionFolderReader::Entry entry;
    QStringList components = zqDistributedFilePath(index, zqLibraryFilesPerFolder);
    if (components.isEmpty())
        return entry;
    const QByteArray name = QFile::encodeName(components.takeLast() + extension);
    const int folderFd = folder(components);
    if (folderFd < 0)
        return errno == ENOENT ? std::optional(entry)
                               : std::nullopt; // a link on the way: the storage decides
    const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return entry;
        if (error == ELOOP)
            return std::nullopt;
        entry.readError = errnoText(error);
        return entry;
    }

    struct stat info {
    };

    QByteArray bytes;
    if (::fstat(fd, &info) != 0) {
        entry.readError = errnoText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return entry; // not a file: as if there were none
    } else if (info.st_size > zqTransactionFileMaximumBytes) {
        entry.readError = zqTransactionFileTooLargeReason();
    } else {
        bytes.resize(qsizetype(info.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                entry.readError = errnoText(errno);
                break;
            }
            if (n == 0)
                break; // shortened meanwhile: what is there is what the checksum covers
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    if (!entry.readError)
        entry.file = ZqTransactionFile{bytes, ZqStorage::checksum(bytes)};
    return entry;
}

SyncTransactionFolderReader::Entry SyncTransactionFolderReaderPrivate::readAndDecode(qint64 index)
{
    std::optional<SyncTransactionFolderReader::Entry> direct;
    if (clientFd >= 0)
        direct = readDirect(index);
    SyncTransactionFolderReader::Entry entry;
    try {
        if (direct) {
            entry = *std::move(direct);
            if (entry.file && key)
                entry.file->data = ZqSealedBox::open(entry.file->data, *key);
        } else {
            entry.file = storage.readTransactionFile(clientId, index);
        }
    } catch (const std::exception &error) {
        entry.file.reset();
        entry.readError = zqDescribe(error);
    }
    if (entry.file) {
        try {
            entry.transaction = decodeSyncTransactionUnlogged(entry.file->data);
        } catch (const std::exception &error) {
            entry.decodeError = zqDescribe(error);
        }
    }
    return entry;
}

SyncTransactionFolderReader::SyncTransactionFolderReader(ZqStorage &storage, const QString &clientId)
    : d(std::make_unique<SyncTransactionFolderReaderPrivate>(storage, clientId))
{
}

SyncTransactionFolderReader::~SyncTransactionFolderReader() = default;

void SyncTransactionFolderReaderPrivate::work()
{
    std::unique_lock lock(aheadLock);
    const auto ready = [this] { return stopping || (aheadActive && nextClaim < windowStart + window); };
    for (;;) {
        if (!spent.empty()) {
            std::vector<SyncTransactionFolderReader::Entry> freed;
            freed.swap(spent);
            lock.unlock();
            freed.clear();
            lock.lock();
            continue;
        }
        if (!ready()) {
            ++idleWorkers;
            workAvailable.wait(lock, ready);
            --idleWorkers;
        }
        if (stopping)
            return;
        const qint64 index = nextClaim++;
        const qint64 claimed = generation;
        lock.unlock();
        SyncTransactionFolderReader::Entry entry = readAndDecode(index);
        lock.lock();
        if (claimed == generation && aheadActive && index >= windowStart) {
            ahead.emplace(index, std::move(entry));
            if (index == awaited)
                entryReady.notify_one();
        }
    }
}

void SyncTransactionFolderReaderPrivate::startAhead(qint64 index, qint64 size)
{
    {
        std::lock_guard guard(aheadLock);
        ++generation;
        ahead.clear();
        aheadActive = true;
        windowStart = index;
        nextClaim = index;
        window = size;
        runStart = index;
    }
    if (workers.empty()) {
        const unsigned count = workerCount();
        for (unsigned w = 0; w < count; ++w)
            workers.emplace_back([this] { work(); });
    }
    workAvailable.notify_all();
}

void SyncTransactionFolderReaderPrivate::stopAhead()
{
    std::lock_guard guard(aheadLock);
    ++generation;
    ahead.clear();
    aheadActive = false;
}

SyncTransactionFolderReader::Entry SyncTransactionFolderReaderPrivate::takeAhead(qint64 index)
{
    std::unique_lock lock(aheadLock);
    if (nextClaim <= index) {
        // No worker has it yet: read it here rather than wait.
        nextClaim = index + 1;
        const qint64 claimed = generation;
        lock.unlock();
        SyncTransactionFolderReader::Entry entry = readAndDecode(index);
        lock.lock();
        const bool wake = claimed == generation && moveWindowPast(index);
        lock.unlock();
        if (wake)
            workAvailable.notify_all();
        return entry;
    }
    awaited = index;
    const bool arrived = entryReady.wait_for(lock, longestWait, [&] { return ahead.count(index) > 0; });
    awaited = -1;
    if (!arrived) {
        // The worker that claimed it is held up (a loaded machine takes its core away): read it here
        // rather than wait for it, while the others go on with the files after it. The worker's entry is
        // dropped when it comes, as one behind the window.
        const bool wake = moveWindowPast(index);
        lock.unlock();
        if (wake)
            workAvailable.notify_all();
        return readAndDecode(index);
    }
    const auto found = ahead.find(index);
    SyncTransactionFolderReader::Entry entry = std::move(found->second);
    ahead.erase(found);
    const bool wake = moveWindowPast(index);
    lock.unlock();
    if (wake)
        workAvailable.notify_all();
    return entry;
}

void SyncTransactionFolderReader::discard(Entry entry)
{
    std::unique_lock lock(d->aheadLock);
    // Without workers reading ahead nobody would come for it soon: it goes here and now.
    if (!d->aheadActive || d->workers.empty()) {
        lock.unlock();
        return;
    }
    d->spent.push_back(std::move(entry));
}

SyncTransactionFolderReader::Entry SyncTransactionFolderReader::read(qint64 index)
{
    const bool inOrder = index == d->lastIndex + 1;
    const bool wasAfterMissing = d->afterMissing;
    d->lastIndex = index;
    Entry entry;
    if (inOrder && d->aheadActive) {
        entry = d->takeAhead(index);
    } else if (inOrder && wasAfterMissing) {
        // Past a missing file reads go one at a time (a walk across a gap reads each number once) and
        // read ahead again from the next file there is.
        d->stopAhead();
        entry = d->readAndDecode(index);
    } else {
        d->startAhead(index, firstWindow);
        entry = d->takeAhead(index);
    }
    // Logged here, for the entry the caller gets: an entry read twice warns once.
    if (entry.transaction)
        logDroppedLines(*entry.transaction);
    d->afterMissing = !entry.file && !entry.readError;
    // Nothing is kept past an index without a file: it may yet come.
    if (d->afterMissing)
        d->stopAhead();
    return entry;
}
