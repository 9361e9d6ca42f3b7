// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileReferences.h"
#include "foundation/UrlExtensions.h"
#include "foundation/ZqLogger.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "model/ZqCloudProvider.h"
#include "platform/net/ZRRemoteReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QThread>

#include <sys/xattr.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Brings an item's bytes and type into the run's state, from a local file or a remote address, and
// collects the tags and comment a local file carries for a new document. prepareDataFromURL() only
// sorts the address and notes the normalised path; the two load methods fill the data and type
// fields. A local load first waits until a cloud file has been downloaded. The cloud provider and
// the remote limits are shared by the whole process, replaced through static setters and read
// under one lock.
struct LoadingServices {
    std::mutex lock;
    std::shared_ptr<ZqCloudProvider> cloud;
    std::chrono::milliseconds connectTimeout = ZRRemoteReader::defaultConnectTimeout;
    std::chrono::milliseconds totalTimeout = ZRRemoteReader::defaultTotalTimeout;
    qint64 sizeCap = ZRRemoteReader::defaultSizeCap;
};

// The function-local static is built on the first call, which C++ makes safe when several import
// threads arrive together.
LoadingServices &services()
{
    static LoadingServices shared;
    return shared;
}

// The returned pointer keeps the provider alive for its caller even if setCloudProvider() replaces
// it during a wait.
std::shared_ptr<ZqCloudProvider> cloudProvider()
{
    LoadingServices &s = services();
    std::lock_guard guard(s.lock);
    // A null provider, whether never set or set on purpose, is replaced by the local one at the
    // next use.
    if (!s.cloud)
        s.cloud = std::make_shared<ZqLocalCloudProvider>();
    return s.cloud;
}

// Used for log lines, which then show the file's name without its folders.
QString lastComponent(const QUrl &fileUrl)
{
    return QFileInfo(fileUrl.toLocalFile()).fileName();
}

} // namespace

void ZRImportOperation::setCloudProvider(std::shared_ptr<ZqCloudProvider> provider)
{
    LoadingServices &s = services();
    std::lock_guard guard(s.lock);
    s.cloud = std::move(provider);
}

// The three limits change under one lock, so a load never starts with a mix of old and new ones. A
// load already running keeps the copies it took.
void ZRImportOperation::setRemoteLimits(std::chrono::milliseconds connectTimeout,
                                        std::chrono::milliseconds totalTimeout,
                                        qint64 sizeCap)
{
    LoadingServices &s = services();
    std::lock_guard guard(s.lock);
    s.connectTimeout = connectTimeout;
    s.totalTimeout = totalTimeout;
    s.sizeCap = sizeCap;
}

// Nothing is read from the file's content here. A remote address is only flagged, and an
// unsupported local file leaves assetOriginal unset, so the later steps that test it see no local
// file.
void ZRImportOperationRun::prepareDataFromURL()
{
    if (!d.url)
        return;
    if (!d.url->isLocalFile()) {
        d.context.isRemoteURL = true;
        return;
    }
    if (!ZRImportOperation::isSupportedFileType(*d.url)) {
        zqLogWarning(u"File type not supported of "_s + d.url->toString());
        return;
    }
    const QString path = d.url->toLocalFile();
    // Must be set before finderCommentOfOriginal() runs below, which reads the comment from this
    // path. The plain path serves when normalising gives none.
    d.assetOriginal = zqGetNormalizedPath(path).value_or(path);
    // With an objectUID the run imports into an existing document, which takes neither tags nor
    // comment from the file.
    if (d.objectUID)
        return;
    // The file's own tags come first, then those of the folder that holds it.
    QStringList tags = zqTagNames(*d.url);
    tags += zqTagNames(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    d.context.tagNames = tags;
    d.context.notes = finderCommentOfOriginal();
}

// Judged by the file name alone; the content is tested by the later steps.
bool ZRImportOperation::isSupportedFileType(const QUrl &fileUrl)
{
    return ZRImportTypes::isSupported(ZRImportTypes::typeForFileName(fileUrl.fileName()));
}

std::optional<QString> ZRImportOperationRun::finderCommentOfOriginal() const
{
    if (!d.assetOriginal || d.assetOriginal->isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(*d.assetOriginal);
    // getxattr() fails with -1 when the attribute is absent or longer than this buffer, so a
    // comment over 4096 bytes counts as none.
    char buffer[4096];
    const ssize_t length = getxattr(path.constData(), "user.xdg.comment", buffer, sizeof buffer);
    if (length <= 0)
        return std::nullopt;
    // The attribute's value has no terminating zero, so its length is passed on. A comment of
    // blanks only ends up as none.
    const QString comment = QString::fromUtf8(buffer, length).trimmed();
    if (comment.isEmpty())
        return std::nullopt;
    return comment;
}

// Returns at once for a file the provider gives no status for, or one that is current; otherwise
// it blocks the operation's thread until the download ends, fails by timeout or is cancelled.
void ZRImportOperationRun::ensureICloudFileIsDownloaded(const QUrl &fileUrl)
{
    const std::shared_ptr<ZqCloudProvider> provider = cloudProvider();
    std::optional<ZqCloudProvider::DownloadStatus> status;
    bool downloading = false;
    try {
        status = provider->downloadStatus(fileUrl);
        downloading = status && provider->isDownloading(fileUrl);
    } catch (const std::exception &) {
        // Nothing to wait for: reading the file reports what is wrong with it.
        return;
    }
    if (!status || *status == ZqCloudProvider::DownloadStatus::current)
        return;
    zqLogInfo(u"#import iCloud file needs download: "_s + lastComponent(fileUrl));
    // A download already under way is only waited for, not started a second time.
    if (!downloading) {
        provider->startDownloading(fileUrl);
        zqLogInfo(u"#import Started iCloud download for: "_s + lastComponent(fileUrl));
    }
    waitForICloudDownload(fileUrl);
}

void ZRImportOperationRun::waitForICloudDownload(const QUrl &fileUrl)
{
    const std::shared_ptr<ZqCloudProvider> provider = cloudProvider();
    QElapsedTimer started;
    started.start();
    // The status is asked before the first sleep, so a file that has arrived meanwhile costs no
    // delay. Cancellation is looked at once per round and so takes effect after one poll interval
    // at the latest, plus the provider's own answer time.
    while (started.elapsed() < ZRImportOperation::cloudDownloadTimeout.count()) {
        if (q.isCancelled())
            throw ImportError(ImportError::Case::operationCancelled);
        std::optional<ZqCloudProvider::DownloadStatus> status;
        try {
            status = provider->downloadStatus(fileUrl);
        } catch (const std::exception &) {
            // A failed status query counts as "not there yet": an empty optional never equals
            // current, so polling goes on until the timeout.
            status.reset();
        }
        if (status == ZqCloudProvider::DownloadStatus::current) {
            zqLogInfo(u"#import iCloud download complete: "_s + lastComponent(fileUrl));
            return;
        }
        QThread::msleep(static_cast<unsigned long>(ZRImportOperation::cloudDownloadPoll.count()));
    }
    zqLogWarning(u"#import iCloud download timeout for: "_s + lastComponent(fileUrl));
    throw ImportError(ImportError::Case::iCloudDownloadTimeout);
}

// Fills data, originalData and both types together, and only after every test has passed; a throw
// leaves them as they were.
void ZRImportOperationRun::loadLocalFileData(const QUrl &fileUrl)
{
    ensureICloudFileIsDownloaded(fileUrl);
    const QString path = fileUrl.toLocalFile();
    if (!zqIsReadableFile(fileUrl)) {
        zqLogWarning(u"#import File not readable: "_s + path);
        throw ImportError(ImportError::Case::dataMissing);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        zqLogWarning(u"#import Failed to load local file data: "_s + file.errorString());
        throw ImportError(ImportError::Case::dataMissing);
    }
    QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error and reports nothing itself, so without this
    // test a half-read file would be imported as whole.
    if (file.error() != QFileDevice::NoError) {
        zqLogWarning(u"#import Failed to load local file data: "_s + file.errorString());
        throw ImportError(ImportError::Case::dataMissing);
    }
    if (bytes.isEmpty()) {
        zqLogWarning(u"#import File is empty: "_s + lastComponent(fileUrl));
        throw ImportError(ImportError::Case::fileHasNoContent);
    }
    QString type = zqContentType(fileUrl).name();
    // An .emlx file opens with its byte count, which no content sniffing takes for a message.
    if (ZRImportTypes::conforms(ZRImportTypes::typeForFileName(fileUrl.fileName()),
                                ZRImportTypes::Kind::email))
        type = ZRImportTypes::kindName(ZRImportTypes::Kind::email);
    // The copy has to come before the move, which gives the bytes away. Later steps may replace
    // data, while originalData stays as read; storeAssets() compares the two.
    d.originalData = bytes;
    d.data = std::move(bytes);
    d.originalUTI = type;
    d.uti = type;
}

void ZRImportOperationRun::loadDataFromURL(const QUrl &remoteUrl, ZRImportTypes::Kind expected)
{
    ZRRemoteReader reader;
    {
        // The limits are copied inside this short block, so the lock is not held during the
        // network read.
        LoadingServices &s = services();
        std::lock_guard guard(s.lock);
        reader.connectTimeout = s.connectTimeout;
        reader.totalTimeout = s.totalTimeout;
        reader.sizeCap = s.sizeCap;
    }
    reader.isCancelled = [this] { return q.isCancelled(); };
    // User name and password are cut from the address before it reaches the log; the read itself
    // uses the full address.
    const QString address = remoteUrl.toString(QUrl::RemoveUserInfo);
    const ZRRemoteReader::Result answer = reader.read(remoteUrl);
    // Tested before the general failure below, which would otherwise report a cancelled read as
    // missing data.
    if (answer.outcome == ZRRemoteReader::Outcome::cancelled)
        throw ImportError(ImportError::Case::operationCancelled);
    if (answer.outcome != ZRRemoteReader::Outcome::read) {
        zqLogWarning(u"#import Failed to load remote URL "_s + address + u": "_s + answer.description);
        throw ImportError(ImportError::Case::dataMissing);
    }
    if (answer.bytes.isEmpty()) {
        zqLogWarning(u"#import Remote file is empty: "_s + address);
        throw ImportError(ImportError::Case::fileHasNoContent);
    }
    // The expected kind names the type. Only PDF and image answers are tested against it; another
    // kind is taken at its word.
    QString type = ZRImportTypes::kindName(expected);
    if (expected == ZRImportTypes::Kind::pdf && !ZRImportTypes::hasPdfSignature(answer.bytes)) {
        zqLogWarning(u"#import Remote URL returned non-PDF content (possibly a login redirect): "_s
                     + address);
        throw ImportError(ImportError::Case::unexpectedContentType);
    }
    if (expected == ZRImportTypes::Kind::image) {
        if (!ZRImportOperation::looksLikeImage(answer.bytes)) {
            zqLogWarning(u"#import Remote URL returned non-image content: "_s + address);
            throw ImportError(ImportError::Case::unexpectedContentType);
        }
        // The exact picture type comes from the bytes, not from the address: a PNG served under a
        // name ending in ".jpg" becomes "image/png".
        type = QMimeDatabase().mimeTypeForData(answer.bytes).name();
    }
    d.originalData = answer.bytes;
    d.data = answer.bytes;
    d.originalUTI = type;
    d.uti = type;
}

bool ZRImportOperation::looksLikeImage(const QByteArray &bytes)
{
    return ZRImportTypes::looksLikeImage(bytes);
}

bool ZRImportOperation::extensionConforms(const QString &extension, const QString &identifier)
{
    return ZRImportTypes::extensionConforms(extension, identifier);
}
