// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The uniform type identifiers the application declares or looks for, each made once on first use.
// Types declared by other applications are looked up and may be absent: this system knows only the
// types the application itself declares and the public e-mail message type.
class ZqTypeIdentifiers
{
public:
    static const QString &library();                      // "de.quellard.dorvane.library"
    static const QString &folder();                       // "de.quellard.dorvane.folder"
    static const QString &importPackage();                // "de.quellard.dorvane.import-package"
    static const QString &importJson();                   // "de.quellard.dorvane.import-json"
    static const std::optional<QString> &legacyLibrary(); // "com.larkmoor.dorvane.library" when known
    static const std::optional<QString> &legacyImport();  // "com.larkmoor.dorvane.import" when known
    // "com.apple.mail.emlx" when known, else the e-mail message type.
    static const QString &mailMessageFile();
    // "com.apple.mail.email" when known, else the MIME text "message/rfc822" taken as an identifier when
    // known, else the e-mail message type.
    static const QString &mailMessage();
    static const QString &emailMessage(); // "public.email-message"

    // The identifier when this system knows the type.
    static std::optional<QString> lookUp(const QString &identifier);
};
