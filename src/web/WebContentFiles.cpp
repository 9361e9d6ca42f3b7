// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebContentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace
{

QString tableType(const QString &extension)
{
    static const QHash<QString, QString> types{{u"html"_s, u"text/html"_s},
                                               {u"htm"_s, u"text/html"_s},
                                               {u"xml"_s, u"text/xml"_s},
                                               {u"js"_s, u"application/javascript"_s},
                                               {u"css"_s, u"text/css"_s},
                                               {u"png"_s, u"image/png"_s},
                                               {u"jpg"_s, u"image/jpeg"_s},
                                               {u"jpeg"_s, u"image/jpeg"_s},
                                               {u"gif"_s, u"image/gif"_s},
                                               {u"svg"_s, u"image/svg+xml"_s},
                                               {u"json"_s, u"application/json"_s}};
    return types.value(extension, u"application/octet-stream"_s);
}

} // namespace

WebContentFiles::WebContentFiles(QString folder)
    : m_folder(QDir::cleanPath(std::move(folder)))
{
}

std::optional<QString> WebContentFiles::filePath(const QUrl &url) const
{
    QString relative = url.path(QUrl::FullyDecoded);
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    if (relative.isEmpty())
        return m_folder;
    // A backslash is no separator here, but a path that holds one has no business in the web app.
    if (relative.contains(u'\\') || relative.contains(QChar(0)))
        return std::nullopt;
    const QString path = QDir::cleanPath(m_folder + u'/' + relative);
    if (!path.startsWith(m_folder + u'/'))
        return std::nullopt;
    // A link inside a folder on disk may point anywhere: what it leads to must lie inside as well.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
    if (!canonical.isEmpty() && !canonical.startsWith(canonicalFolder + u'/'))
        return std::nullopt;
    return path;
}

QString WebContentFiles::contentType(const QString &filePath)
{
    const QString extension = QFileInfo(filePath).suffix().toLower();
    if (extension.isEmpty())
        return tableType(extension);
    // Only the extension decides, as for a static file server: the content is never sniffed.
    const QList<QMimeType> known = QMimeDatabase().mimeTypesForFileName(u"file."_s + extension);
    for (const QMimeType &type : known) {
        if (type.isValid() && !type.isDefault())
            return type.name();
    }
    return tableType(extension);
}
