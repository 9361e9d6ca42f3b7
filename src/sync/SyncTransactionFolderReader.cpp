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
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// The read-ahead grows from the first batch to the largest while reads stay in index order.
constexpr qint64 firstBatch = 8;
constexpr qint64 largestBatch = 256;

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
        for (const int fd : std::as_const(folders))
            if (fd >= 0)
                ::close(fd);
        if (clientFd >= 0)
            ::close(clientFd);
    }

    SyncTransactionFolderReader::Entry readAndDecode(qint64 index);

    ZqStorage &storage;
    QString clientId;
    QString extension;
    std::optional<ZqSymmetricKey> key;
    int clientFd = -1;

    std::mutex foldersLock;      // guards folders
    QHash<QString, int> folders; // number folder below the client's folder -> its descriptor (-1: none)

    std::map<qint64, SyncTransactionFolderReader::Entry> ahead;
    qint64 batch = firstBatch;
    qint64 nextExpected = -1;
    bool afterMissing = false; // the last index read had no file

private:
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
            entry.transaction = decodeSyncTransaction(entry.file->data);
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

SyncTransactionFolderReader::Entry SyncTransactionFolderReader::read(qint64 index)
{
    if (const auto found = d->ahead.find(index); found != d->ahead.end()) {
        Entry entry = std::move(found->second);
        d->ahead.erase(d->ahead.begin(), std::next(found));
        d->nextExpected = index + 1;
        return entry;
    }
    d->ahead.clear();
    // Past a missing file reads go one at a time (a walk across a gap reads each number once) and grow
    // again from the next file there is.
    if (index != d->nextExpected)
        d->batch = firstBatch;
    else
        d->batch = d->afterMissing ? 1 : std::min(d->batch * 2, largestBatch);
    d->nextExpected = index + 1;

    // The batch from this index on, read and decoded by a few workers, each taking the next index.
    std::vector<Entry> entries(static_cast<size_t>(d->batch));
    std::atomic<qint64> next = 0;
    const auto work = [&] {
        for (qint64 i = next++; i < d->batch; i = next++)
            entries[size_t(i)] = d->readAndDecode(index + i);
    };
    const unsigned workers =
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 4) - 1; // and this thread
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers && w + 1 < unsigned(d->batch); ++w)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();

    d->afterMissing = !entries.front().file && !entries.front().readError;
    // Nothing is kept past the first index without a file: it may yet come.
    for (qint64 i = 1; i < d->batch; ++i) {
        if (!entries[size_t(i)].file && !entries[size_t(i)].readError)
            break;
        d->ahead.emplace(index + i, std::move(entries[size_t(i)]));
    }
    return std::move(entries.front());
}
