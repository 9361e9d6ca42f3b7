// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/EmailHTMLForPDF.h"

#include "platform/mail/NimMail.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

constexpr auto defaultStyle = R"(<style>
body { margin: 2em; font-family: Helvetica, Arial, "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 14px; line-height: 1.5; color: #333; }
img { max-width: 100%; height: auto; }
table { border-collapse: collapse; }
pre, code { font-family: Menlo, Monaco, "DejaVu Sans Mono", monospace; font-size: 12px; }
*[style*="linear-gradient"] { background-image: none !important; }
</style>)";

constexpr auto plainPageHead = R"(<!DOCTYPE html>
<html>
<head>
  <meta charset="UTF-8">
  <style>
    body {
      margin: 2em;
      font-family: Helvetica, Arial, "Liberation Sans", "DejaVu Sans", sans-serif;
      font-size: 14px;
      line-height: 1.5;
      color: #333;
      white-space: pre-wrap;
    }
  </style>
</head>
<body>
)";

constexpr auto plainPageTail = "\n</body>\n</html>";

// The characters a URL path may hold unencoded besides the unreserved ones.
const QByteArray pathCharacters = "!$&'()*+,;=:@/";

// Where a "cid:" reference ends inside HTML or CSS: a quote, a bracket, white space, or the start of a
// query or fragment. An id is only ever matched whole.
bool endsReference(QChar c)
{
    return c.isSpace() || QStringView(u"\"'()<>,;&\\?#").contains(c);
}

QString percentEncodedPath(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, pathCharacters));
}

// Each name an attachment may be referenced by (lower case) and the data URL for it. The first
// attachment to claim a name keeps it.
QHash<QString, QString> referenceTargets(const NimMail &mail)
{
    QHash<QString, QString> targets;
    for (const NimMailAttachment &attachment : mail.attachments) {
        if (!attachment.data)
            continue;
        const QString dataUrl = u"data:"_s + emailAttachmentMimeType(attachment) + u";base64,"_s
                                + QString::fromLatin1(attachment.data->toBase64());
        QStringList names;
        if (attachment.contentId && !attachment.contentId->isEmpty())
            names << *attachment.contentId << percentEncodedPath(*attachment.contentId);
        if (attachment.fileName && !attachment.fileName->isEmpty()) {
            names << *attachment.fileName << percentEncodedPath(*attachment.fileName);
            names << QFileInfo(*attachment.fileName).completeBaseName();
        }
        for (const QString &name : std::as_const(names)) {
            if (!name.isEmpty() && !targets.contains(name.toLower()))
                targets.insert(name.toLower(), dataUrl);
        }
    }
    return targets;
}

// One pass over the HTML: every whole "cid:" reference (any case) that names an attachment becomes its
// data URL. "cid:logo" thus never touches "cid:logo2", whatever order the attachments come in.
QString inlineCidImages(const QString &html, const NimMail &mail)
{
    const QHash<QString, QString> targets = referenceTargets(mail);
    if (targets.isEmpty())
        return html;
    QString result;
    result.reserve(html.size());
    qsizetype position = 0;
    while (true) {
        const qsizetype found = html.indexOf("cid:"_L1, position, Qt::CaseInsensitive);
        if (found < 0)
            break;
        qsizetype end = found + 4;
        while (end < html.size() && !endsReference(html.at(end)))
            ++end;
        result += QStringView(html).mid(position, found - position);
        const auto target = targets.constFind(html.mid(found + 4, end - found - 4).toLower());
        if (target != targets.constEnd())
            result += *target;
        else
            result += QStringView(html).mid(found, end - found);
        position = end;
    }
    result += QStringView(html).mid(position);
    return result;
}

QString wrapInDefaultStyle(const QString &html)
{
    const QString style = QString::fromUtf8(defaultStyle);
    if (html.contains("<head>"_L1, Qt::CaseInsensitive)) {
        QString wrapped = html;
        return wrapped.replace("<head>"_L1, u"<head>"_s + style, Qt::CaseInsensitive);
    }
    static const QRegularExpression headWithAttributes(u"<head[^>]*>"_s,
                                                       QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = headWithAttributes.match(html); match.hasMatch()) {
        QString wrapped = html;
        return wrapped.insert(match.capturedEnd(), style);
    }
    if (html.contains("<body"_L1, Qt::CaseInsensitive)) {
        QString wrapped = html;
        return wrapped.replace("<body"_L1, u"<head>"_s + style + u"</head><body"_s, Qt::CaseInsensitive);
    }
    return u"<html><head>"_s + style + u"</head><body>"_s + html + u"</body></html>"_s;
}

QString plainTextPage(const QString &text)
{
    QString escaped = text;
    escaped.replace("\r\n"_L1, "\n"_L1)
        .replace(u'&', "&amp;"_L1)
        .replace(u'<', "&lt;"_L1)
        .replace(u'>', "&gt;"_L1);
    // The page keeps white space as it is: each line feed is one line break, with no <br> doubling it.
    return QString::fromUtf8(plainPageHead) + escaped + QString::fromUtf8(plainPageTail);
}

} // namespace

QString emailAttachmentMimeType(const NimMailAttachment &attachment)
{
    if (attachment.uti && !attachment.uti->isEmpty() && *attachment.uti != "application/octet-stream"_L1) {
        const QMimeType type = QMimeDatabase().mimeTypeForName(*attachment.uti);
        if (type.isValid())
            return type.name();
    }
    static const QHash<QString, QString> byExtension{
        {u"jpg"_s, u"image/jpeg"_s},
        {u"jpeg"_s, u"image/jpeg"_s},
        {u"png"_s, u"image/png"_s},
        {u"gif"_s, u"image/gif"_s},
        {u"webp"_s, u"image/webp"_s},
        {u"svg"_s, u"image/svg+xml"_s},
        {u"bmp"_s, u"image/bmp"_s},
        {u"tiff"_s, u"image/tiff"_s},
        {u"tif"_s, u"image/tiff"_s},
        {u"pdf"_s, u"application/pdf"_s},
    };
    const QString extension = QFileInfo(attachment.fileName.value_or(QString())).suffix().toLower();
    return byExtension.value(extension, u"application/octet-stream"_s);
}

std::optional<QString> emailHTMLForPDF(const NimMail &mail)
{
    if (mail.bodyHTML && !mail.bodyHTML->isEmpty())
        return wrapInDefaultStyle(inlineCidImages(*mail.bodyHTML, mail));
    if (mail.bodyPlain && !mail.bodyPlain->isEmpty())
        return plainTextPage(*mail.bodyPlain);
    return std::nullopt;
}
