// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/SyncInfoFile.h"
#include "platform/crypto/ZqSealedBox.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class ZqStoragePrivate;

// One transaction file as read: its content (opened when the library is encrypted) and the checksum text
// of the bytes as stored.
struct ZqTransactionFile {
    QByteArray data;
    QString checksum;
};

// Every file inside a library folder is reached through a storage: a file is named by its relative path,
// a list of components below the library folder. The storage forms the file URL (refusing components
// that could lead elsewhere), seals and opens transaction and asset files with the library key, and
// handles the info and notice files. Subclasses say where the folder is and do the file access.
// Shared by the library document, the sync engine and the import pipeline; callable from any thread, but
// key derivation refuses the main thread (use tryUnlockAsync() there).
class ZqStorage
{
public:
    static constexpr int infoFileApiVersion = 5;
    static constexpr qint64 defaultKdfIterations = 100000;

    ZqStorage();
    virtual ~ZqStorage();
    ZqStorage(const ZqStorage &) = delete;
    ZqStorage &operator=(const ZqStorage &) = delete;

    // The library folder, or none when the storage has no folder (any more).
    virtual std::optional<QUrl> url() const = 0;

    // Appended to the last component of every transaction and asset file: ".dat", or empty for libraries
    // whose info file has an apiVersion of 2 or lower.
    QString fileExtension() const;
    void setFileExtension(const QString &extension);

    // Present once the library was created with a password or unlocked.
    std::optional<ZqSymmetricKey> encryptionKey() const;
    void setEncryptionKey(const ZqSymmetricKey &key);

    // The file URL of a relative path. Throws ZqStorageError (storageNotAvailable without a folder,
    // pathEmpty for no component), and ZqFileError(permissionDenied) for a component that could lead out
    // of the folder: empty, "." or "..", or holding "/" or a control character (NUL included).
    QUrl fileURL(const QStringList &path) const;

    // Writes the bytes as given (never sealed), creating missing folders below the library folder.
    virtual void zqWrite(const QStringList &path, const QByteArray &data) = 0;
    // The bytes as stored (never opened). relaxed: a missing file or a folder gives none instead of an
    // error. mapped is accepted for callers that would allow a memory map; files are always read plainly.
    virtual std::optional<QByteArray> readRaw(const QStringList &path,
                                              bool relaxed = false,
                                              bool mapped = false) = 0;
    // Writes the bytes as given (never sealed) only when nothing is at the path yet, creating missing
    // folders below the library folder; false, with nothing changed, when the name is taken.
    virtual bool zqWriteExclusive(const QStringList &path, const QByteArray &data) = 0;
    // The client ids that have files in "transactions" (or, with assets, in "assets"): folder names that
    // are uids; hidden entries and other names (sync tools' metadata folders) are skipped.
    virtual QStringList zqStorageClientIdList(bool assets = false) = 0;

    // Sealed with the key when there is one.
    void write(const QStringList &path, const QByteArray &data);
    // Sealed with the key when there is one, and only when nothing is at the path yet (false then). For
    // files written once and never replaced.
    bool writeExclusive(const QStringList &path, const QByteArray &data);
    // Opened with the key when there is one; throws ZqCryptoError for a box that does not open.
    std::optional<QByteArray> read(const QStringList &path, bool relaxed = false, bool mapped = false);

    // The sealed write and the opening read under the names the sync engine and the asset code use.
    void zqEncrypt(const QStringList &path, const QByteArray &data) { write(path, data); }

    std::optional<QByteArray> zqReadDecrypted(const QStringList &path,
                                              bool relaxed = false,
                                              bool mapped = false)
    {
        return read(path, relaxed, mapped);
    }

    // "transactions/<client>/<distributed index>" with the file extension; none for a client id that is
    // not a uid or a negative index.
    std::optional<QStringList> transactionFilePath(const QString &clientId, qint64 index) const;
    // None for a missing file (or an unusable client id or index). Throws ZqFileError for a file larger
    // than zqTransactionFileMaximumBytes, before reading it.
    std::optional<ZqTransactionFile> readTransactionFile(const QString &clientId, qint64 index);

    // Writes "⚠️ README.txt", always plain.
    void writeReadme();
    static QByteArray readmeText();

    // A new library's info file (apiVersion 5, now, this machine's device id, "dorvane2"), with an
    // encryption block and the new key installed when a password is given. Returns the checksum text of
    // the written file. Throws ZqStorageError(onMainThread) with a password on the main thread: the key
    // derivation takes a while.
    QString createInfoFile(const QString &workspaceId,
                           const std::optional<QString> &clientId,
                           const std::optional<QString> &password);
    // Writes "info.json" and an identical ".info.json", plain; returns the checksum text of the bytes.
    QString writeInfoFile(const SyncInfoFile &info);
    // Throws the file error, ZqStorageError(noData), SyncInfoFileError, or ZqEncryptionInfoError for an
    // encryption block this application cannot use. Drops the file extension for apiVersion <= 2.
    SyncInfoFile loadInfoFile();
    // The checksum text of the stored "info.json"; none when it cannot be read.
    std::optional<QString> infoFileChecksum();

    std::optional<QString> infoChecksum() { return infoFileChecksum(); }

    // The info file decoded, without the checks and the extension change of loadInfoFile(); for readers of
    // single fields (the sync engine's apiVersion). Throws as loadInfoFile() does.
    SyncInfoFile decodeInfoFile();

    // A new salt and key (installed at once) and the block that proves a password right. Not on the main
    // thread (ZqStorageError(onMainThread)).
    SyncEncryptionInfo createEncryptionInfo(const QString &password);
    // The key a password gives for a block, or none (missing salt or verify, or verify holding another
    // text). Throws ZqEncryptionInfoError, ZqError for a failed derivation and ZqCryptoError when verify
    // does not open (a wrong password). Not on the main thread.
    virtual std::optional<ZqSymmetricKey> zqRestoreKey(const QString &password,
                                                       const SyncEncryptionInfo &info);
    // Restores and installs the key; false after a log line on any failure. Not on the main thread (false).
    bool tryUnlock(const QString &password, const SyncEncryptionInfo &encryption);
    // The same on the worker pool; done(unlocked) runs on the main thread unless the context is
    // gone by then. For the password prompt, which lives on the main thread.
    static void tryUnlockAsync(const std::shared_ptr<ZqStorage> &storage,
                               const QString &password,
                               const SyncEncryptionInfo &encryption,
                               QObject *context,
                               std::function<void(bool)> done);

    // True for a component that names one entry of its folder: not empty, "." or "..", without "/" or a
    // control character.
    static bool isSafePathComponent(const QString &component);

    // The checksum text of bytes: SHA-256 in URL-safe Base64 without padding (43 characters).
    static QString checksum(const QByteArray &bytes);

    // The text every verify block seals.
    static QByteArray knownPlaintext();

protected:
    // The local path of a relative path, checked as fileURL() does.
    QString localPath(const QStringList &path) const;
    // Throws ZqFileError unless the existing part of the path, links resolved, lies inside the folder.
    static void requireInside(const QString &root, const QString &path);
    // Creates the missing folders between the library folder (which must exist) and the file.
    static void ensureFoldersBelow(const QString &root, const QString &filePath);
    // The client list of one area folder: uid-named, visible folders in listing order. Throws ZqFileError
    // when the folder cannot be listed.
    static QStringList clientFolders(const QString &areaFolder);

private:
    std::unique_ptr<ZqStoragePrivate> d;
};
