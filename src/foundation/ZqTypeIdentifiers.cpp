// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqTypeIdentifiers.h"

namespace
{

// Answers type identifiers from function-local statics, each built at its first use and then
// shared by reference. What counts as known is decided in lookUp alone, which compares with
// identifiers the class itself declares; the legacy and mail getters ask it once and keep the
// answer.
std::optional<QString> firstKnown(std::initializer_list<QString> identifiers)
{
    for (const QString &identifier : identifiers) {
        if (auto known = ZqTypeIdentifiers::lookUp(identifier))
            return known;
    }
    return std::nullopt;
}

} // namespace

const QString &ZqTypeIdentifiers::library()
{
    static const QString identifier = QStringLiteral("de.quellard.dorvane.library");
    return identifier;
}

const QString &ZqTypeIdentifiers::folder()
{
    static const QString identifier = QStringLiteral("de.quellard.dorvane.folder");
    return identifier;
}

const QString &ZqTypeIdentifiers::importPackage()
{
    static const QString identifier = QStringLiteral("de.quellard.dorvane.import-package");
    return identifier;
}

const QString &ZqTypeIdentifiers::importJson()
{
    static const QString identifier = QStringLiteral("de.quellard.dorvane.import-json");
    return identifier;
}

const std::optional<QString> &ZqTypeIdentifiers::legacyLibrary()
{
    // This name is not among those lookUp compares with, so the answer is nullopt for the whole
    // run.
    static const std::optional<QString> identifier = lookUp(QStringLiteral("com.larkmoor.dorvane.library"));
    return identifier;
}

const std::optional<QString> &ZqTypeIdentifiers::legacyImport()
{
    static const std::optional<QString> identifier = lookUp(QStringLiteral("com.larkmoor.dorvane.import"));
    return identifier;
}

const QString &ZqTypeIdentifiers::mailMessageFile()
{
    static const QString identifier =
        firstKnown({QStringLiteral("com.apple.mail.emlx")}).value_or(emailMessage());
    return identifier;
}

const QString &ZqTypeIdentifiers::mailMessage()
{
    // The first known candidate wins. lookUp knows neither of these, so the value is a copy of
    // emailMessage().
    static const QString identifier =
        firstKnown({QStringLiteral("com.apple.mail.email"), QStringLiteral("message/rfc822")})
            .value_or(emailMessage());
    return identifier;
}

const QString &ZqTypeIdentifiers::emailMessage()
{
    static const QString identifier = QStringLiteral("public.email-message");
    return identifier;
}

std::optional<QString> ZqTypeIdentifiers::lookUp(const QString &identifier)
{
    // Only getters that do not call lookUp may be compared here: mailMessage(), for instance,
    // would enter the initialization of its own static again, which is undefined behaviour.
    if (identifier == library() || identifier == folder() || identifier == importPackage()
        || identifier == importJson() || identifier == emailMessage())
        return identifier;
    return std::nullopt;
}
