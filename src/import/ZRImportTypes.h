// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMimeType>
#include <QString>

#include <optional>

// The kinds of items an import understands, and our table from the type identifiers that callers hand in
// ("com.adobe.pdf", "public.png", "com.apple.mail.email") to the shared MIME database's types. Identifiers
// that are MIME names already ("application/pdf") stand for themselves. Stateless; any thread.
class ZRImportTypes
{
public:
    enum class Kind { pdf, image, html, xml, email };

    ZRImportTypes() = delete;

    // The MIME type an identifier names; invalid for one neither the table nor the database knows.
    static QMimeType mimeType(const QString &identifier);
    // The MIME name of the identifier, or the identifier itself when it names no known type.
    static QString mimeName(const QString &identifier);
    // Whether the type named by the identifier is of the kind (itself or one it inherits from).
    static bool conforms(const QString &identifier, Kind kind);
    static bool conforms(const QMimeType &type, Kind kind);
    // The MIME name of the kind ("application/pdf"); for images the prefix "image/".
    static QString kindName(Kind kind);

    // Whether the type is one of the supported import types: PDF, image, HTML, XML and e-mail message
    // (the two mail identifiers are e-mail messages).
    static bool isSupported(const QMimeType &type);
    // The type registered for the file name's extension; the generic data type when none is.
    static QMimeType typeForFileName(const QString &fileName);
    // Whether a type registered for the extension (without dot) is of the kind named by the identifier;
    // false for an unknown identifier or an extension no type claims.
    static bool extensionConforms(const QString &extension, const QString &identifier);
    // The preferred MIME name of the identifier's type; none for an unknown identifier or the generic type.
    static std::optional<QString> preferredMimeType(const QString &identifier);

    // Signatures of content: a PDF begins with "%PDF"; an image is recognised by the leading bytes of JPEG,
    // PNG, GIF, TIFF, WebP, HEIF or BMP.
    static bool hasPdfSignature(const QByteArray &bytes);
    static bool looksLikeImage(const QByteArray &bytes);
};
