// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportTypes.h"

#include <QHash>
#include <QMimeDatabase>

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Translates type identifiers to MIME types and answers what kind of content an identifier, file
// name, extension or run of bytes stands for. Identifiers pass through mimeName and then the MIME
// database, and the kind checks build on the resulting type. The signature checks at the end look
// at the bytes alone and consult neither table nor database.
const QHash<QString, QString> &identifierTable()
{
    static const QHash<QString, QString> table{
        {u"com.adobe.pdf"_s, u"application/pdf"_s},
        {u"public.png"_s, u"image/png"_s},
        {u"public.jpeg"_s, u"image/jpeg"_s},
        {u"public.tiff"_s, u"image/tiff"_s},
        {u"com.compuserve.gif"_s, u"image/gif"_s},
        {u"org.webmproject.webp"_s, u"image/webp"_s},
        {u"public.webp"_s, u"image/webp"_s},
        {u"public.heic"_s, u"image/heic"_s},
        {u"public.heif"_s, u"image/heif"_s},
        {u"com.microsoft.bmp"_s, u"image/bmp"_s},
        {u"public.html"_s, u"text/html"_s},
        {u"public.xml"_s, u"application/xml"_s},
        {u"public.email-message"_s, u"message/rfc822"_s},
        {u"com.apple.mail.email"_s, u"message/rfc822"_s},
        {u"com.apple.mail.emlx"_s, u"message/rfc822"_s},
        {u"public.plain-text"_s, u"text/plain"_s},
        {u"public.data"_s, u"application/octet-stream"_s},
    };
    return table;
}

} // namespace

QString ZRImportTypes::kindName(Kind kind)
{
    switch (kind) {
    case Kind::pdf:
        return u"application/pdf"_s;
    case Kind::image:
        // A prefix, not a full type name, so it works with startsWith but not with inherits or a
        // database lookup; conforms treats this kind separately for that reason.
        return u"image/"_s;
    case Kind::html:
        return u"text/html"_s;
    case Kind::xml:
        return u"application/xml"_s;
    case Kind::email:
        return u"message/rfc822"_s;
    }
    return {};
}

namespace
{

bool startsWith(const QByteArray &bytes, qsizetype offset, const char *signature)
{
    // Bytes shorter than the offset leave an empty rest, which simply does not match.
    return bytes.mid(offset).startsWith(signature);
}

} // namespace

QMimeType ZRImportTypes::mimeType(const QString &identifier)
{
    return QMimeDatabase().mimeTypeForName(mimeName(identifier));
}

QString ZRImportTypes::mimeName(const QString &identifier)
{
    const QString trimmed = identifier.trimmed();
    // An identifier missing from the table is returned as it is, so callers may pass MIME names
    // too: "public.png" and "image/png" both give "image/png". The lookup is case-sensitive.
    return identifierTable().value(trimmed, trimmed);
}

bool ZRImportTypes::conforms(const QString &identifier, Kind kind)
{
    return conforms(mimeType(identifier), kind);
}

bool ZRImportTypes::conforms(const QMimeType &type, Kind kind)
{
    if (!type.isValid())
        return false;
    const QString name = kindName(kind);
    if (kind == Kind::image) {
        if (type.name().startsWith(name))
            return true;
        // Covers types filed under another name that derive from an image type.
        const QStringList ancestors = type.allAncestors();
        return std::any_of(ancestors.begin(), ancestors.end(), [&](const QString &a) {
            return a.startsWith(name);
        });
    }
    // Inheritance counts, not just equality: SVG derives from XML in the shared database, so it
    // conforms to xml as well as to image.
    return type.inherits(name);
}

bool ZRImportTypes::isSupported(const QMimeType &type)
{
    static constexpr std::array kinds{Kind::pdf, Kind::image, Kind::html, Kind::xml, Kind::email};
    return std::any_of(kinds.begin(), kinds.end(), [&](Kind kind) { return conforms(type, kind); });
}

QMimeType ZRImportTypes::typeForFileName(const QString &fileName)
{
    const QMimeDatabase database;
    // Mail's own message files are mail messages; the shared MIME database has no entry for them.
    if (fileName.endsWith(u".emlx"_s, Qt::CaseInsensitive))
        return database.mimeTypeForName(kindName(Kind::email));
    // Matching by extension alone never opens the file, so the name need not exist on disk.
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() ? type : database.mimeTypeForName(u"application/octet-stream"_s);
}

bool ZRImportTypes::extensionConforms(const QString &extension, const QString &identifier)
{
    const QMimeType target = mimeType(identifier);
    if (!target.isValid() || extension.isEmpty())
        return false;
    // The database matches file names, not bare extensions, so a dummy name is built: "png"
    // becomes "x.png". One extension can belong to several types, and one fitting type is enough.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(u"x."_s + extension);
    return std::any_of(types.begin(), types.end(), [&](const QMimeType &type) {
        // Image targets are compared as a family: "png" conforms to "public.jpeg". Other targets
        // need the type itself or one derived from it.
        if (target.name().startsWith(u"image/"_s))
            return conforms(type, Kind::image);
        return type.inherits(target.name());
    });
}

std::optional<QString> ZRImportTypes::preferredMimeType(const QString &identifier)
{
    const QMimeType type = mimeType(identifier);
    // The default type, application/octet-stream, says nothing about the content, so "public.data"
    // gives no result just like an unknown identifier.
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type.name();
}

bool ZRImportTypes::hasPdfSignature(const QByteArray &bytes)
{
    // Stricter on position than the mail attachment check, which searches the first 1024 bytes:
    // here the signature has to be at the very start.
    return bytes.startsWith("%PDF");
}

bool ZRImportTypes::looksLikeImage(const QByteArray &bytes)
{
    // The two TIFF signatures contain a zero byte, so their length is given explicitly; as a plain
    // C string "MM\0*" would end after "MM" and match far too much.
    if (bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("\x89PNG\r\n\x1A\n")
        || bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")
        || bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4))
        || bytes.startsWith("BM"))
        return true;
    // RIFF is a general container, also used for sound and video. Bytes 4 to 7 hold the size, and
    // the format name follows at byte 8.
    if (bytes.startsWith("RIFF") && startsWith(bytes, 8, "WEBP"))
        return true;
    // HEIF: an ISO base media file whose first box is "ftyp" with an image brand.
    if (startsWith(bytes, 4, "ftyp")) {
        static constexpr std::array
            brands{"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif"};
        // Bytes 0 to 3 are the box size and 4 to 7 "ftyp", so the major brand sits at 8 to 11. The
        // compatible brands after it are not consulted, and data cut off before byte 12 matches
        // none.
        const QByteArray brand = bytes.mid(8, 4);
        return std::any_of(brands.begin(), brands.end(), [&](const char *b) { return brand == b; });
    }
    return false;
}
