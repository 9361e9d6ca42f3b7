// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sendto/ShareViewController.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

const QString packageSuffix = u".dorvane-package"_s;

// The extension a sent file is stored with, or none for a kind the application does not import.
std::optional<QString> storedExtension(const QString &path)
{
    const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(path);
    if (type.inherits(u"application/pdf"_s))
        return u"pdf"_s;
    if (QFileInfo(path).suffix().compare(u"emlx"_s, Qt::CaseInsensitive) == 0)
        return u"emlx"_s;
    if (type.inherits(u"message/rfc822"_s))
        return u"eml"_s;
    if (type.name().startsWith(u"image/"_s)) {
        const QString suffix = type.preferredSuffix();
        return suffix.isEmpty() ? u"tiff"_s : suffix;
    }
    return std::nullopt;
}

// Only web links become the source address of a file; a file link or another scheme gives none.
std::optional<QString> linkText(const QUrl &url)
{
    if (url.isLocalFile() || url.isRelative())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

ZqJsonValue manifestOf(const QList<ShareViewController::Slot> &stored, const std::optional<QString> &note)
{
    ZqJsonValue::Array files;
    for (const ShareViewController::Slot &slot : stored) {
        ZqJsonValue::Object entry{{u"filename"_s, slot.storedName}};
        if (slot.suggestedName)
            entry.emplace(u"name"_s, *slot.suggestedName);
        if (slot.linkText)
            entry.emplace(u"url"_s, *slot.linkText);
        if (slot.title)
            entry.emplace(u"title"_s, *slot.title);
        files.emplace_back(std::move(entry));
    }
    return ZqJsonValue::Object{{u"files"_s, std::move(files)}, {u"note"_s, note.value_or(QString())}};
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        zqLogError(u"ShareExtension: manifest not written: "_s + file.errorString());
        return false;
    }
    return true;
}

} // namespace

ShareViewController::ShareViewController(AppOpener openInApp,
                                         QString temporaryRoot,
                                         ManifestWriter writeManifest)
    : m_openInApp(std::move(openInApp))
    , m_temporaryRoot(std::move(temporaryRoot))
    , m_writeManifest(std::move(writeManifest))
{
    if (!m_writeManifest)
        m_writeManifest = writeWhole;
}

ShareViewController::Item ShareViewController::itemFromArguments(const QStringList &arguments)
{
    Item item;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (scheme == u"http" || scheme == u"https" || scheme == u"file")
            item.attachments.append(url);
        else
            item.attachments.append(QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
    }
    return item;
}

QList<ShareViewController::Slot> ShareViewController::slotsOf(const QList<Item> &items)
{
    QList<Slot> slots;
    for (const Item &item : items) {
        QList<Slot> files;
        QList<QString> links;
        for (const QUrl &attachment : item.attachments) {
            if (!attachment.isLocalFile()) {
                if (const auto link = linkText(attachment))
                    links.append(*link);
                continue;
            }
            const QString path = attachment.toLocalFile();
            if (const auto extension = storedExtension(path))
                files.append(
                    {zqNewUID(), path, *extension, std::nullopt, QFileInfo(path).fileName(), item.title});
        }
        if (files.size() == 1 && links.size() == 1)
            files.first().linkText = links.first();
        slots.append(files);
    }
    zqLogInfo(u"ShareExtension: %1 slot(s)"_s.arg(slots.size()));
    return slots;
}

ShareViewController::Result ShareViewController::sendToDorvane(const QList<Item> &items,
                                                               const std::optional<QString> &note)
{
    Result result;
    const QString root = m_temporaryRoot.isEmpty() ? QDir::tempPath() : m_temporaryRoot;
    // A folder of its own (0700) that outlives this run: the application imports from it later.
    QTemporaryDir fresh(QDir(root).filePath(u"dorvane-send-XXXXXX"_s));
    if (!fresh.isValid()) {
        zqLogWarning(u"ShareExtension: failed to create package directory"_s);
        return result;
    }
    fresh.setAutoRemove(false);
    const QString package = QDir(fresh.path()).filePath(zqNewUID() + packageSuffix);
    const QString filesFolder = QDir(package).filePath(u"Files"_s);
    if (!QDir().mkpath(filesFolder)) {
        zqLogWarning(u"ShareExtension: failed to create directories: "_s + filesFolder);
        return result;
    }
    result.packagePath = package;
    zqLogInfo(u"ShareExtension: package="_s + QFileInfo(package).fileName());

    QList<Slot> stored;
    for (Slot slot : slotsOf(items)) {
        const QString name =
            zqNewUID() + (slot.fileExtension.isEmpty() ? QString() : u'.' + slot.fileExtension);
        QFile source(slot.filePath);
        if (!source.copy(QDir(filesFolder).filePath(name))) {
            zqLogError(u"ShareExtension: copy failed for slot %1: %2"_s.arg(slot.key, source.errorString()));
            result.notCopied.append(QFileInfo(slot.filePath).fileName());
            continue;
        }
        zqLogInfo(u"ShareExtension: stored "_s + name);
        slot.storedName = name;
        stored.append(slot);
    }

    // The note is the user's own text: the log gets only its length.
    zqLogInfo(u"ShareExtension manifest: %1 file(s), note of %2 character(s)"_s.arg(stored.size())
                  .arg(note.value_or(QString()).size()));
    const std::optional<QByteArray> json = zqJSONTextUtf8(manifestOf(stored, note), ZqJsonFormat::pretty);
    if (!json || !m_writeManifest(QDir(package).filePath(u"Info.json"_s), *json)) {
        zqLogError(u"ShareExtension: the package is not handed to the application without its manifest"_s);
        result.status = Status::manifestNotWritten;
        return result;
    }
    if (!m_openInApp || !m_openInApp(package)) {
        zqLogError(u"ShareExtension: open failed for the package"_s);
        result.status = Status::appNotOpened;
        return result;
    }
    result.status = Status::opened;
    return result;
}
