// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "model/TaxRate.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class StateCreate;

// What a new library is made from: the default currency, the tax rates, and the password it is sealed
// with (none for an open library).
struct ZqNewLibraryChoices {
    QString currency;
    TaxRates taxRates;
    std::optional<QString> password;

    static ZqNewLibraryChoices fromState(const StateCreate &state);
};

// What a new library holds beyond its two initial records: complete records (as transactions carry them)
// that follow those in the first transaction, and files written as they are (never sealed) into the
// library's root folder after it, by name.
struct ZqNewLibraryContent {
    ZqJsonValue::Array records;
    std::vector<std::pair<QString, QByteArray>> plainFiles;
};

// The record keys every entity accepts, the 13 common ones first.
const std::map<QString, QStringList> &schemaKeysByEntity();

// A settings key, returned unchanged; one error line "Invalid key name <key>" when "SettingsSchema" has no
// such key.
QString sname(const QString &key);
// The same for a key of this machine's settings ("LocalSchema").
QString lname(const QString &key);

// The two records a new library starts with: the shared settings record (fixed uid, the choices'
// currency and tax rates, the show flags, the default templates, and the mark that no settings file is
// left to migrate) and this machine's settings record (device id and display name, PDF and spreadsheet
// export on).
ZqJsonValue::Array createInitialRecords(const QString &currency, const TaxRates &taxRates);

// Throws ZqLibraryCreateError unless a new library may be made at the destination: it must be a local
// file URL, and neither be the open library's folder, nor hold it, nor lie inside it (links resolved).
void zqCheckNewLibraryDestination(const QUrl &destination, const std::optional<QUrl> &openLibrary);

// Writes a new, empty library at the URL, in this order: the folder, the notice file, "info.json" with
// its copy ".info.json" (plain JSON), and the first transaction of a new client holding the two initial
// records (and the content's records after them), chained to the info file's checksum and sealed when
// there is a password, then the content's plain files. The folder is
// written under a name of its own beside the URL ("<name>.incomplete-<uid>") and renamed to it once
// complete. Nothing must exist at the URL yet. On failure the partly written folder goes to the Trash (or
// is removed when there is no Trash), the failure is logged and rethrown. Returns the client id. With a
// password, not on the main thread (the key derivation takes a while); any other thread.
QString zqWriteNewLibrary(const QUrl &url,
                          const ZqNewLibraryChoices &choices,
                          const ZqNewLibraryContent &content = {});
