// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileReferences.h"

#include "foundation/UrlExtensions.h"
#include "foundation/ZqLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace
{

// The marker and version are written by zqFileSecureBookmark() and checked by resolveBookmark().
// Changing either makes bookmarks stored earlier unreadable.
constexpr QLatin1StringView bookmarkMarker("dorvaneBookmark");
constexpr int bookmarkVersion = 1;
constexpr qsizetype maximumBookmarkBytes = 64 * 1024;
constexpr qsizetype maximumTagBytes = 64 * 1024;

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Resolves links component by component as far as the path exists; the rest is kept as text.
QString resolveExistingLinks(const QString &absolutePath)
{
    // Empty parts are skipped, so "//a///b" is walked like "/a/b".
    const QStringList parts = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = QStringLiteral("/");
    qsizetype i = 0;
    for (; i < parts.size(); ++i) {
        const QString next =
            (resolved == QLatin1String("/") ? QString() : resolved) + QLatin1Char('/') + parts[i];
        const QFileInfo info(next);
        // exists() follows links, so a link whose target is gone also ends the walk and stays in
        // the result as text.
        if (!info.exists())
            break;
        // Each step continues from the canonical form of the previous one, so ".." is applied to a
        // link's target: with /link pointing to /data/x, "/link/.." gives "/data" and not "/".
        resolved = info.canonicalFilePath();
        if (resolved.isEmpty())
            return absolutePath;
    }
    // Goes on with the index where the first loop stopped: with /link pointing to /data and no
    // "new" in it, "/link/new/a.txt" becomes "/data/new/a.txt".
    for (; i < parts.size(); ++i)
        resolved += (resolved.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + parts[i];
    return resolved;
}

bool isUsableBookmarkPath(const QString &path)
{
    // Only text that is already in clean form passes; "/a/../b", "/a//b" and "/a/" are refused.
    // This matches the cleaned path that zqFileSecureBookmark() stores.
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return false;
    for (QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<QUrl> resolveBookmark(const QByteArray &bytes, QString &reason)
{
    // Checked before parsing, so the JSON parser never gets more than the limit.
    if (bytes.size() > maximumBookmarkBytes) {
        reason = QStringLiteral("too large");
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        reason = QStringLiteral("not a bookmark");
        return std::nullopt;
    }
    const QJsonObject record = document.object();
    // toInt(-1) turns a missing or non-numeric marker into -1, which can never equal the version.
    if (record.value(bookmarkMarker).toInt(-1) != bookmarkVersion || !record.value(u"path").isString()) {
        reason = QStringLiteral("not a bookmark");
        return std::nullopt;
    }
    const QString path = record.value(u"path").toString();
    if (!isUsableBookmarkPath(path)) {
        reason = QStringLiteral("the bookmark holds no absolute path");
        return std::nullopt;
    }
    // Existence is not checked: a bookmark of an item that has since been moved or deleted still
    // gives its old URL.
    return QUrl::fromLocalFile(path);
}

} // namespace

std::optional<QString> zqGetNormalizedPath(const std::optional<QString> &path)
{
    if (!path || isBlank(*path))
        return std::nullopt;
    const QString absolute = QDir::isAbsolutePath(*path) ? *path : QDir::current().absoluteFilePath(*path);
    // Links have to be resolved before the text is cleaned. cleanPath() removes ".." purely as
    // text and would drop a link together with the ".." after it; here it only tidies the part
    // that does not exist yet.
    const QString normalized = QDir::cleanPath(resolveExistingLinks(absolute));
    if (isBlank(normalized)) {
        zqLogWarning(QStringLiteral("zqNormalizePath resulted in empty path for input '%1'").arg(*path));
        return std::nullopt;
    }
    if (normalized.startsWith(QLatin1Char('/')))
        return normalized;
    zqLogWarning(QStringLiteral("zqNormalizePath resulted in relative path for input '%1': %2")
                     .arg(*path, normalized));
    return std::nullopt;
}

std::optional<QString> zqGetLastPathComponent(const std::optional<QString> &path)
{
    if (!path || path->isEmpty()) {
        zqLogWarning(QStringLiteral("zqLastPathComponent received nil or empty path"));
        return std::nullopt;
    }
    QStringView text(*path);
    // Stops at one character, so "/" and "///" both end as "/", while "/a/b//" becomes "/a/b" and
    // answers "b".
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text == QLatin1String("/"))
        return QStringLiteral("/");
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    // Without any slash lastIndexOf() gives -1, so mid(0) returns the whole text.
    return text.mid(slash + 1).toString();
}

std::optional<QString> zqPathFromAny(const QVariant &value)
{
    // Compares the stored type exactly instead of asking whether it converts, since a QVariant
    // would also turn numbers and other values into text.
    if (value.typeId() == QMetaType::QUrl) {
        const QUrl url = value.toUrl();
        if (url.isLocalFile())
            return url.toLocalFile();
        return std::nullopt;
    }
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<QUrl> zqFileURL(const QVariant &reference)
{
    switch (reference.typeId()) {
    case QMetaType::QUrl: {
        const QUrl url = reference.toUrl();
        if (url.isLocalFile())
            return url;
        return std::nullopt;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = reference.toByteArray();
        QString reason;
        // resolveBookmark() sets the reason on every path that returns none, so the warning below
        // always has one.
        std::optional<QUrl> url = resolveBookmark(bytes, reason);
        if (!url)
            zqLogWarning(QStringLiteral("zqFileURL bookmark extraction for %1 bytes failed: %2")
                             .arg(QString::number(bytes.size()), reason));
        return url;
    }
    case QMetaType::QString:
        return QUrl::fromLocalFile(reference.toString());
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> zqFileSecureBookmark(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    // An empty reason means that nothing has failed so far; the checks below and the warning at
    // the end rely on this.
    QString reason;
    if (!url->isLocalFile())
        reason = QStringLiteral("not a file URL");
    else if (!QFileInfo::exists(url->toLocalFile()))
        reason = QStringLiteral("no such file or folder");
    if (reason.isEmpty()) {
        // Normalising resolves links, so a bookmark made from a link names the link's target and
        // does not follow the link if it is pointed elsewhere later.
        if (const std::optional<QString> path = zqGetNormalizedPath(url->toLocalFile())) {
            QJsonObject record;
            record.insert(bookmarkMarker, bookmarkVersion);
            record.insert(QStringLiteral("path"), *path);
            return QJsonDocument(record).toJson(QJsonDocument::Compact);
        }
        reason = QStringLiteral("the path cannot be normalised");
    }
    zqLogWarning(QStringLiteral("zqFileSecureBookmark creation for %1 failed: %2")
                     .arg(url->toString(QUrl::FullyEncoded), reason));
    return std::nullopt;
}

QStringList zqTagNames(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // A call with size 0 only asks for the length. It gives -1 when the attribute is missing or
    // cannot be read, and 0 when it is empty; both end in an empty list.
    const ssize_t size = ::getxattr(path.constData(), "user.xdg.tags", nullptr, 0);
    if (size <= 0 || size > maximumTagBytes)
        return {};
    QByteArray value(size, Qt::Uninitialized);
    // The attribute can change between the two calls. If it has grown, the buffer is too small,
    // the call fails and the list is empty; if it has shrunk, truncate() below cuts off the
    // unwritten rest.
    const ssize_t read =
        ::getxattr(path.constData(), "user.xdg.tags", value.data(), static_cast<size_t>(size));
    if (read <= 0)
        return {};
    value.truncate(read);
    QStringList tags;
    // Blank entries are dropped and the others trimmed: "red, ,blue " gives "red" and "blue".
    // Order and duplicates are kept.
    for (const QString &tag : QString::fromUtf8(value).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = tag.trimmed();
        if (!trimmed.isEmpty())
            tags.append(trimmed);
    }
    return tags;
}

bool zqIsInsidePackage(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    QString folder = QDir::cleanPath(url.toLocalFile());
    // For anything that is not an existing folder the walk starts at the parent, so the item's own
    // path is not tested as a package.
    if (!zqIsExistingFolder(url))
        folder = QFileInfo(folder).path();
    for (;;) {
        folder = QDir::cleanPath(folder);
        // The walk ends before "/" is tested. "." is where a relative path ends, since path()
        // answers "." for a name without a slash.
        if (folder == QLatin1String("/") || folder.isEmpty() || folder == QLatin1String("."))
            return false;
        if (zqIsPackage(QUrl::fromLocalFile(folder)))
            return true;
        const QString parent = QFileInfo(folder).path();
        // Stops the loop if path() no longer gets any shorter.
        if (parent == folder)
            return false;
        folder = parent;
    }
}
