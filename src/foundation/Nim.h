// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Content-type look-ups over the shared MIME database. On this platform a type identifier is the
// canonical MIME type name ("application/pdf"). Stateless; callable from any thread.
class Nim
{
public:
    Nim() = delete;

    // The MIME type of a local file, from its name and its first bytes; none for other URLs and for files
    // whose type cannot be told (the generic "application/octet-stream").
    static std::optional<QString> mimeForURL(const QUrl &url);

    // The type identifier of a MIME type or one of its aliases; none for types the database does not know.
    static std::optional<QString> utiForMIME(const QString &mimeType);

    // The preferred file extension of a type, without the dot; none when the type has none.
    static std::optional<QString> filenameExtensionForUTI(const QString &typeIdentifier);
};
