// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// Lookup of the application's texts by localisation key. The main table is built once from the embedded
// English table, with the table of the user's language laid over it when one is shipped. Main thread
// for replacing the table; lookups may run on any thread.
class ZqStringTable
{
public:
    // Handed to the lookup as its default, so that a missing key can be told from a key whose
    // translation is the key itself.
    static constexpr const char *notFoundMarker = "__ZR_NOT_FOUND__";

    static ZqStringTable &mainTable();

    // The translation, or the marker when the key is missing.
    QString lookup(const QString &key) const;

    // Reads a JSON object of key -> text; false (and a log line) when it is not one.
    bool loadJson(const QString &path);
    void replace(QHash<QString, QString> entries);
    QHash<QString, QString> entries() const;

private:
    ZqStringTable() = default;

    QHash<QString, QString> m_entries;
};

// The translation of a key, or none when the table has no entry for it.
std::optional<QString> zqLocalizedString(const QString &key);

// Text as the interface shows it: an empty text stays; a text without translation stays as it is; a
// translation gets its "..." replaced by the ellipsis character.
QString zqLocalize(const QString &text);
std::optional<QString> zqLocalize(const std::optional<QString> &text);

// The translation, or the key itself when there is none.
QString zqLocalized(const QString &key);
// The translation, or the default text when the lookup gives back the key itself.
QString zqLocalized(const QString &key, const QString &defaultText);
// The translated format filled with the arguments, in the given locale. Understands the printf-style
// specifiers of the tables ("%@", "%d", "%ld", "%.2f", "%s", "%%") and positional ones ("%2$@").
QString zqLocalizedFormat(const QString &formatKey,
                          const QVariantList &arguments,
                          const QLocale &locale = {});
// The same filling without a lookup; exposed for texts that are already translated.
QString zqFormatString(const QString &format, const QVariantList &arguments, const QLocale &locale = {});
