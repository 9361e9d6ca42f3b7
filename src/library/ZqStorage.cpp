// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorage.h"

#include "foundation/Base64Extensions.h"
#include "foundation/UrlExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqExceptionBridge.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqUid.h"
#include "library/ZqEncryptionInfoError.h"
#include "library/ZqOffMainThread.h"
#include "library/ZqStorageError.h"
#include "library/ZqStoragePrivate.h"
#include "library/ZqTransactionFileLimit.h"
#include "model/ZqDevice.h"
#include "platform/crypto/ZqPbkdf2.h"
#include "platform/crypto/ZqRandomBytes.h"
#include "platform/crypto/ZqSha256.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace
{

// Turns relative component lists into checked local paths, seals and opens file contents with the
// library key, and creates or unlocks the password block of the info file. The file access itself
// is left to the virtual zqWrite(), zqWriteExclusive() and readRaw(). Content is sealed in write()
// or writeExclusive() and opened in read() or readTransactionFile(); the info and notice files go
// straight to zqWrite(). The key and the file extension are shared state behind a lock, so
// loadInfoFile(), then tryUnlock() for an encrypted library, come before its transaction files are
// read.
const QString readmeFileName = QStringLiteral("\u26A0\uFE0F README.txt");
constexpr qsizetype saltLength = 16;

// createEncryptionInfo() and zqRestoreKey() call this before any other work, so a refused call
// leaves the installed key as it was.
void refuseMainThread()
{
    if (zqIsMainThread()) {
        zqLogError(QStringLiteral("#files key derivation refused on the main thread"));
        throw ZqStorageError(ZqStorageError::Case::onMainThread);
    }
}

// Base64 in the standard alphabet, no fill, no line breaks: the form salt and verify are written in.
QString unpaddedBase64(const QByteArray &bytes)
{
    // The 16-byte salt makes 22 characters here: five groups of three bytes give 20, the last byte
    // gives 2, and the two fill signs are left off.
    return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
}

// Either alphabet, with or without fill; none for text that does not decode or is absent.
std::optional<QByteArray> decodeLenientBase64(const std::optional<QString> &text)
{
    return text ? zqDecodeLenientBase64(*text) : std::nullopt;
}

QByteArray deriveKeyBytes(const QString &password, const QByteArray &salt, qint64 iterations)
{
    // Asking for exactly the key length is what lets both callers assert that
    // ZqSymmetricKey::fromBytes() accepts the result.
    return zqPBKDF2(password, salt, iterations, ZqSymmetricKey::length);
}

QString canonicalPath(const QString &path)
{
    // realpath() resolves links and dot segments, fails for a path that does not exist, and
    // mallocs its result when given a null buffer, hence free() below.
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return {};
    QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

// The nearest existing folder or file at or above the path.
QString existingAncestor(QString path)
{
    // Cuts one component a turn: with only /a/Lib present, /a/Lib/x/y becomes /a/Lib/x and then
    // /a/Lib.
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QStringLiteral("/");
        path.truncate(slash);
    }
    return path;
}

} // namespace

ZqStorage::ZqStorage()
    : d(std::make_unique<ZqStoragePrivate>())
{
}

// Defaulted here, where ZqStoragePrivate is complete; unique_ptr cannot destroy the type from the
// header's forward declaration.
ZqStorage::~ZqStorage() = default;

QString ZqStorage::fileExtension() const
{
    std::lock_guard guard(d->lock);
    return d->fileExtension;
}

void ZqStorage::setFileExtension(const QString &extension)
{
    std::lock_guard guard(d->lock);
    d->fileExtension = extension;
}

std::optional<ZqSymmetricKey> ZqStorage::encryptionKey() const
{
    // Hands out a copy made under the lock, so callers seal and open without holding it.
    std::lock_guard guard(d->lock);
    return d->encryptionKey;
}

void ZqStorage::setEncryptionKey(const ZqSymmetricKey &key)
{
    std::lock_guard guard(d->lock);
    d->encryptionKey = key;
}

bool ZqStorage::isSafePathComponent(const QString &component)
{
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        return false;
    for (QChar c : component) {
        // A slash would add a level to the path, and a NUL would end it early in C calls such as
        // realpath().
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString ZqStorage::localPath(const QStringList &path) const
{
    const std::optional<QUrl> root = url();
    if (!root || !root->isLocalFile())
        throw ZqStorageError(ZqStorageError::Case::storageNotAvailable);
    if (path.isEmpty())
        throw ZqStorageError(ZqStorageError::Case::pathEmpty);
    for (const QString &component : path) {
        if (!isSafePathComponent(component)) {
            zqLogWarning(QStringLiteral("#files refused a library path with an unsafe component"));
            throw ZqFileError(ZqFileError::Case::permissionDenied,
                              path.join(QLatin1Char('/')),
                              QStringLiteral("the path would lead outside the library"));
        }
    }
    QString local = root->toLocalFile();
    // Avoids a double slash: /a/Lib/ with the components transactions and x gives
    // /a/Lib/transactions/x.
    while (local.size() > 1 && local.endsWith(QLatin1Char('/')))
        local.chop(1);
    return local + QLatin1Char('/') + path.join(QLatin1Char('/'));
}

QUrl ZqStorage::fileURL(const QStringList &path) const
{
    return QUrl::fromLocalFile(localPath(path));
}

void ZqStorage::requireInside(const QString &root, const QString &path)
{
    const QString canonicalRoot = canonicalPath(root);
    // realpath() needs an existing path, so for a file still to be written the nearest existing
    // ancestor is resolved instead.
    const QString existing = canonicalPath(existingAncestor(path));
    if (canonicalRoot.isEmpty() || existing.isEmpty())
        return; // nothing there yet: the file operation itself reports the missing folder
    // The added slash keeps a sibling out: for root /a/Lib, /a/Lib/x passes but /a/Lib2/x does
    // not.
    if (existing == canonicalRoot || existing.startsWith(canonicalRoot + QLatin1Char('/')))
        return;
    zqLogWarning(QStringLiteral("#files refused a library file whose folder links outside the library"));
    throw ZqFileError(ZqFileError::Case::permissionDenied,
                      path,
                      QStringLiteral("the path leads outside the library"));
}

void ZqStorage::ensureFoldersBelow(const QString &root, const QString &filePath)
{
    // Before creation this resolves the nearest folder already there; without it, missing folders
    // could be made through a link that leaves the library.
    requireInside(root, filePath);
    zqEnsureFolderForFile(QUrl::fromLocalFile(filePath));
    // A link may have been planted between the check and the creation; look again before writing.
    requireInside(root, QFileInfo(filePath).path());
}

QStringList ZqStorage::clientFolders(const QString &areaFolder)
{
    QDir folder(areaFolder);
    if (!folder.exists())
        throw ZqFileError(ZqFileError::Case::noSuchFile, areaFolder, QStringLiteral("no such folder"));
    const QStringList names =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList clients;
    for (const QString &name : names) {
        if (name.startsWith(QLatin1Char('.')) || !zqIsUID(name))
            continue;
        clients.append(name);
    }
    return clients;
}

void ZqStorage::write(const QStringList &path, const QByteArray &data)
{
    // One copy of the key serves both the test and the sealing, so a key installed meanwhile
    // cannot split the two. Without a key the bytes are stored plain.
    const std::optional<ZqSymmetricKey> key = encryptionKey();
    zqWrite(path, key ? ZqSealedBox::seal(data, *key) : data);
}

bool ZqStorage::writeExclusive(const QStringList &path, const QByteArray &data)
{
    const std::optional<ZqSymmetricKey> key = encryptionKey();
    return zqWriteExclusive(path, key ? ZqSealedBox::seal(data, *key) : data);
}

std::optional<QByteArray> ZqStorage::read(const QStringList &path, bool relaxed, bool mapped)
{
    std::optional<QByteArray> stored = readRaw(path, relaxed, mapped);
    if (!stored)
        return std::nullopt;
    const std::optional<ZqSymmetricKey> key = encryptionKey();
    // With no key installed the stored bytes come back unopened and without an error, so an
    // encrypted library must be unlocked first.
    if (!key)
        return stored;
    return ZqSealedBox::open(*stored, *key);
}

std::optional<QStringList> ZqStorage::transactionFilePath(const QString &clientId, qint64 index) const
{
    const std::optional<QString> relative =
        zqDistributedRelativePath(QStringLiteral("transactions"), clientId, index, fileExtension());
    if (!relative)
        return std::nullopt;
    return relative->split(QLatin1Char('/'));
}

std::optional<ZqTransactionFile> ZqStorage::readTransactionFile(const QString &clientId, qint64 index)
{
    const std::optional<QStringList> path = transactionFilePath(clientId, index);
    if (!path)
        return std::nullopt;
    const QString localFile = fileURL(*path).toLocalFile();
    // The size is taken from the file system before any bytes are loaded. A missing file passes
    // this test and ends as none in the relaxed read below.
    if (const QFileInfo found(localFile); found.isFile() && found.size() > zqTransactionFileMaximumBytes)
        throw ZqFileError(ZqFileError::Case::readFailed, localFile, zqTransactionFileTooLargeReason());
    const std::optional<QByteArray> stored = readRaw(*path, true, false);
    if (!stored)
        return std::nullopt;
    // The checksum is that of the stored form, so that every machine computes the same text for a file.
    ZqTransactionFile file{*stored, checksum(*stored)};
    if (const std::optional<ZqSymmetricKey> key = encryptionKey())
        file.data = ZqSealedBox::open(*stored, *key);
    return file;
}

QByteArray ZqStorage::readmeText()
{
    const QString stars(52, QLatin1Char('*'));
    const QStringList lines{
        stars,
        QStringLiteral("*** DO NOT MODIFY FILES IN THIS FOLDER MANUALLY! ***"),
        stars,
        QString(),
        QStringLiteral("All data in this package is managed by the Dorvane Kestrum application. "),
        QString(),
        QStringLiteral(
            "Do not make any manual changes, as this will cause data corruption and may result in data "
            "loss!"),
        QString(),
        // No web address: the help comes with the application, wherever it is installed.
        QStringLiteral(
            "The help installed with the application (help/index.html in its share/dorvane-kestrum "
            "folder) describes the library and how to repair it."),
    };
    return lines.join(QLatin1Char('\n')).toUtf8();
}

void ZqStorage::writeReadme()
{
    zqWrite({readmeFileName}, readmeText());
}

QString ZqStorage::checksum(const QByteArray &bytes)
{
    return ZqSha256::digestText(bytes);
}

QByteArray ZqStorage::knownPlaintext()
{
    // Nine bytes, fixed for every library ever written: changing it locks out every encrypted library.
    return QByteArrayLiteral("dk-verify");
}

QString ZqStorage::createInfoFile(const QString &workspaceId,
                                  const std::optional<QString> &clientId,
                                  const std::optional<QString> &password)
{
    SyncInfoFile info;
    info.apiVersion = infoFileApiVersion;
    info.createClientId = clientId;
    info.createDate = QDateTime::currentSecsSinceEpoch();
    info.createDeviceId = zqCurrentDeviceId();
    // createEncryptionInfo() also installs the new key. It runs before the write, so a refusal on
    // the main thread leaves no info file written.
    if (password)
        info.encryption = createEncryptionInfo(*password);
    info.workspaceId = workspaceId;
    info.workspaceType = QStringLiteral("dorvane2");
    return writeInfoFile(info);
}

QString ZqStorage::writeInfoFile(const SyncInfoFile &info)
{
    // Encoded once, so both copies and the returned checksum rest on the same bytes. They stay
    // plain because the salt needed to derive the key is inside this file.
    const QByteArray bytes = info.encoded();
    const QString text = checksum(bytes);
    zqWrite({QStringLiteral("info.json")}, bytes);
    zqWrite({QStringLiteral(".info.json")}, bytes);
    return text;
}

SyncInfoFile ZqStorage::decodeInfoFile()
{
    // Not relaxed: a missing file surfaces as the file error of readRaw(), while noData covers a
    // read that returns none.
    const std::optional<QByteArray> bytes = readRaw({QStringLiteral("info.json")}, false, false);
    if (!bytes)
        throw ZqStorageError(ZqStorageError::Case::noData);
    return SyncInfoFile::decode(*bytes);
}

SyncInfoFile ZqStorage::loadInfoFile()
{
    SyncInfoFile info = decodeInfoFile();
    // Checked before the extension changes, so a block that cannot be used throws with the storage
    // unchanged.
    if (info.encryption)
        zqValidateEncryptionInfo(*info.encryption);
    if (info.apiVersion <= 2)
        setFileExtension(QString());
    return info;
}

std::optional<QString> ZqStorage::infoFileChecksum()
{
    // Hashes the raw bytes without decoding them, so a file that does not parse still has a
    // checksum; read errors end as none after a debug line.
    try {
        const std::optional<QByteArray> bytes = readRaw({QStringLiteral("info.json")}, false, false);
        if (!bytes)
            return std::nullopt;
        return checksum(*bytes);
    } catch (const std::exception &error) {
        zqLogDebug(QStringLiteral("#files no info file checksum: ") + zqDescribe(error));
        return std::nullopt;
    }
}

SyncEncryptionInfo ZqStorage::createEncryptionInfo(const QString &password)
{
    refuseMainThread();
    // A fresh salt makes the same password give a different key for another library.
    const QByteArray salt = zqRandomBytes(saltLength);
    const std::optional<ZqSymmetricKey> key =
        ZqSymmetricKey::fromBytes(deriveKeyBytes(password, salt, defaultKdfIterations));
    Q_ASSERT(key);
    setEncryptionKey(*key);

    SyncEncryptionInfo info;
    info.algorithm = QStringLiteral("aes-256-gcm");
    info.kdf = QStringLiteral("pbkdf2");
    info.kdfHash = QStringLiteral("sha256");
    info.kdfIterations = defaultKdfIterations;
    info.salt = unpaddedBase64(salt);
    // Sealing the fixed text with the new key lets zqRestoreKey() test a password later without
    // the password or key being stored.
    info.verify = unpaddedBase64(ZqSealedBox::seal(knownPlaintext(), *key));
    return info;
}

std::optional<ZqSymmetricKey> ZqStorage::zqRestoreKey(const QString &password, const SyncEncryptionInfo &info)
{
    refuseMainThread();
    // Comes before the derivation, so an unusable block throws without costing the iterations.
    zqValidateEncryptionInfo(info);
    const std::optional<QByteArray> salt = decodeLenientBase64(info.salt);
    if (!salt) {
        zqLogWarning(QStringLiteral("Encryption info creation salt failed"));
        return std::nullopt;
    }
    // A block that names no count is derived with the default, so changing defaultKdfIterations
    // would lock out such libraries.
    const qint64 iterations = info.kdfIterations.value_or(defaultKdfIterations);
    const std::optional<ZqSymmetricKey> key =
        ZqSymmetricKey::fromBytes(deriveKeyBytes(password, *salt, iterations));
    Q_ASSERT(key);
    const std::optional<QByteArray> verify = decodeLenientBase64(info.verify);
    if (!verify) {
        zqLogWarning(QStringLiteral("Encryption info creation verify missing"));
        return std::nullopt;
    }
    // With a wrong password open() throws rather than returning other bytes, so this comparison
    // catches a box that opens but holds another text.
    if (ZqSealedBox::open(*verify, *key) != knownPlaintext()) {
        zqLogWarning(QStringLiteral("Encryption info creation verify failed"));
        return std::nullopt;
    }
    return key;
}

bool ZqStorage::tryUnlock(const QString &password, const SyncEncryptionInfo &encryption)
{
    std::optional<ZqSymmetricKey> key;
    // Main-thread refusal, unusable blocks and boxes that do not open all arrive as exceptions and
    // end as false here.
    try {
        key = zqRestoreKey(password, encryption);
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("Unlock error: ") + zqDescribe(error));
        return false;
    }
    if (!key) {
        zqLogInfo(QStringLiteral("Unlock failed: wrong password"));
        return false;
    }
    // Reached only with a key that opened the verify text, so a failed attempt keeps whatever key
    // was installed before.
    setEncryptionKey(*key);
    zqLogInfo(QStringLiteral("Unlock successful"));
    return true;
}

void ZqStorage::tryUnlockAsync(const std::shared_ptr<ZqStorage> &storage,
                               const QString &password,
                               const SyncEncryptionInfo &encryption,
                               QObject *context,
                               std::function<void(bool)> done)
{
    // Capturing the shared pointer keeps the storage alive until the derivation ends. If the
    // context goes first, done is dropped but a right password has still installed the key.
    zqRunOffMainThread<bool>(
        context,
        [storage, password, encryption] { return storage->tryUnlock(password, encryption); },
        [done = std::move(done)](bool unlocked) {
            if (done)
                done(unlocked);
        });
}
