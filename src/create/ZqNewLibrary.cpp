// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqNewLibrary.h"

#include "create/StateCreate.h"
#include "create/ZqLibraryCreateError.h"
#include "export/ZRTemplateDefaults.h"
#include "foundation/UrlExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMoveToTrash.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorageError.h"
#include "library/ZqStorageSystem.h"
#include "model/ZqDevice.h"
#include "sync/SyncInitialTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace
{

// Creates an empty or prefilled library on disk. The destination check compares resolved paths
// with the open library. The writer then builds the library in a staging folder beside the
// destination: readme, info file, a first transaction chained to the info file's checksum, and
// extra plain files, and renames the folder into place. The first transaction holds the shared
// settings and this device's local record, followed by the caller's records. Setting names pass
// through a key table that reports misspelt ones. The writer does not call the destination check
// itself.
const QString sharedSettingsUid = QStringLiteral("00000000000000000000000001");

// The shared names come first, then the entity's own. The static list is built once and copied on
// each call, so keys({}) gives just the 13 shared names.
QStringList keys(std::initializer_list<const char *> names)
{
    static const QStringList common = {
        QStringLiteral("archived"),
        QStringLiteral("dateCreated"),
        QStringLiteral("dateUpdated"),
        QStringLiteral("deleted_"),
        QStringLiteral("linksJson"),
        QStringLiteral("name"),
        QStringLiteral("notes"),
        QStringLiteral("syncHistory_"),
        QStringLiteral("syncTime_"),
        QStringLiteral("title"),
        QStringLiteral("type"),
        QStringLiteral("uid"),
        QStringLiteral("via"),
    };
    QStringList list = common;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// Returns the key unchanged in either case: an unknown entity or key is logged as an error but
// does not stop the creation of a library.
QString checkedKey(const QString &entity, const QString &key)
{
    const auto &table = schemaKeysByEntity();
    const auto found = table.find(entity);
    if (found == table.end() || !found->second.contains(key))
        zqLogError(QStringLiteral("Invalid key name ") + key);
    return key;
}

// The local path without trailing slashes and with links resolved as far as the path exists.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Walks up to the nearest existing ancestor, collecting the missing names in rest. With
    // /home/u existing, /home/u/new/lib first yields "lib", then "new/lib".
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        const QString parent = info.path();
        // A root is its own parent; without this stop a root that does not exist would loop
        // forever.
        if (parent == existing)
            break;
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, in which case the unresolved
    // path is used. If /home/u links to /data/u, the example above ends as /data/u/new/lib.
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : QDir::cleanPath(base + u'/' + rest);
}

// The added slash keeps siblings apart: /docs/lib2 is not inside /docs/lib. The root already ends
// in a slash, and a second one would match nothing. Both paths must be resolved beforehand.
bool isSameOrInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder == u"/" ? folder : folder + u'/');
}

// Prefers the trash and deletes for good only when that fails. A failure here is merely logged,
// since the caller is already handling the error that matters.
void discardPartialLibrary(const QString &path)
{
    if (zqMoveToTrash(path))
        return;
    if (!QDir(path).removeRecursively())
        zqLogWarning(QStringLiteral("#create Could not remove the unfinished library at ") + path);
}

} // namespace

// The values follow the member order of ZqNewLibraryChoices. chosenPassword() is used rather than
// password(), so text typed before encryption was switched off does not seal the library.
ZqNewLibraryChoices ZqNewLibraryChoices::fromState(const StateCreate &state)
{
    return {state.currency(), state.taxRates(), state.chosenPassword()};
}

// Built on the first call and shared afterwards; the returned reference stays valid for the rest
// of the program. A new settings or local key must be entered here before sname() or lname()
// accepts it without an error in the log.
const std::map<QString, QStringList> &schemaKeysByEntity()
{
    // clang-format off
    static const std::map<QString, QStringList> table = {
        {QStringLiteral("CategorySchema"), keys({})},
        {QStringLiteral("ContactSchema"), keys({"address", "category", "country", "doctype", "dueDays", "email",
            "iban", "phone", "tagsJson", "vatId", "website"})},
        {QStringLiteral("DocumentSchema"), keys({"amount", "asset", "assetOriginal", "busy", "category",
            "confirmed", "contact", "content", "credit", "currencyCode", "date", "doctype", "dueDate",
            "errorMessage", "exchangeRate", "exchangeRateDate", "gross", "iban", "importGroupDate", "metaData",
            "ocr", "paymentDate", "reference", "star", "statusCode", "statusMessage", "tagsJson", "tax",
            "taxDetailsJson", "urlString"})},
        {QStringLiteral("DocumentTypeSchema"), keys({"mode"})},
        {QStringLiteral("LocalSchema"), keys({"lDashboardAmountsNet", "lExportCSV", "lExportColumns",
            "lExportCreateFolder", "lExportCreatePlaceholderPDF", "lExportDATEV", "lExportFileName",
            "lExportJSON", "lExportOriginal", "lExportPDF", "lExportPDFDuplex", "lExportPDFFormatted",
            "lExportPDFMode", "lExportShowDestination", "lExportSign", "lExportXLS", "lExportXLSGrouped",
            "lExportZIP", "lReportAttach", "lReportAttachFormatted", "lReportColumns", "lReportLandscape",
            "lReportSign", "lReportSum", "lReportTitle", "lShowArchived", "lTemplate"})},
        {QStringLiteral("SettingsSchema"), keys({"sCountry", "sCurrency", "sDefaultDoctype",
            "sDidMigrateFromPlist", "sDuplicateDetection", "sExchangeRate", "sFeatureClassification",
            "sFeatureCurrency", "sFeatureDateFormatMDY", "sFeatureIdentifier", "sFeaturePages",
            "sFeaturePlainNumbers", "sFinancialYearDay", "sFinancialYearMonth", "sImportDateRecent",
            "sJournalViewPerYear", "sPaymentDateSignificant", "sReferenceCounter", "sReverseCharge",
            "sRevisionSafetyMode", "sSepaDebitorBIC", "sSepaDebitorIBAN", "sSepaDebitorName", "sShowBank",
            "sShowCategory", "sShowContact", "sShowID", "sShowNotes", "sShowPayment", "sShowReference",
            "sShowTag", "sShowTax", "sShowTitle", "sTaxRatesJson", "sTemplateBankReason", "sTemplateExport",
            "sTemplatePDFBottomLeft", "sTemplatePDFBottomRight", "sTemplatePDFTopLeft", "sTemplatePDFTopRight",
            "sTemplateReference"})},
        {QStringLiteral("SourceSchema"), keys({"active", "deleteAfterImport", "did", "folderPath", "mode",
            "pattern"})},
        {QStringLiteral("TagSchema"), keys({})},
    };
    // clang-format on
    return table;
}

// Wraps a literal key of the shared settings so that a misspelling shows up in the log; the text
// itself is not altered.
QString sname(const QString &key)
{
    return checkedKey(QStringLiteral("SettingsSchema"), key);
}

// The same check for the device's local record. Shared names such as "title" pass too, because
// keys() adds them to each entity.
QString lname(const QString &key)
{
    return checkedKey(QStringLiteral("LocalSchema"), key);
}

// Returns the shared settings first and the local record second. "_id", "_type" and "sTaxRates"
// are names of the transaction form and not in the key table, so they are written without sname()
// or lname(), which would log them as invalid.
ZqJsonValue::Array createInitialRecords(const QString &currency, const TaxRates &taxRates)
{
    ZqJsonValue::Object rates;
    for (const auto &[key, rate] : taxRates)
        rates.emplace(key, ZqJsonValue(rate));

    // Transactions carry a record's uid as "_id"; without it the writer would give the shared settings a
    // new uid on every machine.
    ZqJsonValue::Object shared;
    shared.emplace(QStringLiteral("_id"), sharedSettingsUid);
    shared.emplace(QStringLiteral("_type"), "settings");
    shared.emplace(sname(QStringLiteral("sCurrency")), currency);
    // The name under which transactions carry `sTaxRatesJson`.
    shared.emplace(QStringLiteral("sTaxRates"), std::move(rates));
    // A new library has no older settings file to take over.
    shared.emplace(sname(QStringLiteral("sDidMigrateFromPlist")), true);
    // The one display flag that starts switched off; those in the list below start switched on.
    shared.emplace(sname(QStringLiteral("sShowReference")), false);
    for (const char *flag : {"sShowTitle",
                             "sShowTax",
                             "sShowContact",
                             "sShowCategory",
                             "sShowTag",
                             "sShowNotes",
                             "sShowPayment",
                             "sShowBank"})
        shared.emplace(sname(QString::fromLatin1(flag)), true);
    shared.emplace(sname(QStringLiteral("sTemplateBankReason")), defaultTemplateBankReason());
    shared.emplace(sname(QStringLiteral("sTemplateExport")), defaultTemplateExport());
    shared.emplace(sname(QStringLiteral("sTemplatePDFBottomLeft")), defaultTemplatePDFBottomLeft());
    shared.emplace(sname(QStringLiteral("sTemplatePDFBottomRight")), defaultTemplatePDFBottomRight());
    shared.emplace(sname(QStringLiteral("sTemplatePDFTopLeft")), defaultTemplatePDFTopLeft());
    shared.emplace(sname(QStringLiteral("sTemplatePDFTopRight")), defaultTemplatePDFTopRight());
    shared.emplace(sname(QStringLiteral("sTemplateReference")), defaultTemplateReference());

    const QString displayName = zqDeviceDisplayName();
    ZqJsonValue::Object local;
    // Here the id is the device's own, not a fixed one, because these settings belong to this
    // machine and not to the library as a whole.
    local.emplace(QStringLiteral("_id"), zqCurrentDeviceId());
    local.emplace(QStringLiteral("_type"), "local");
    local.emplace(lname(QStringLiteral("title")), displayName);
    local.emplace(lname(QStringLiteral("name")), displayName);
    local.emplace(lname(QStringLiteral("lExportPDF")), true);
    local.emplace(lname(QStringLiteral("lExportXLS")), true);

    return {ZqJsonValue(std::move(shared)), ZqJsonValue(std::move(local))};
}

// Returns quietly when the place is acceptable and throws otherwise. Whether something already
// exists there is left to zqWriteNewLibrary().
void zqCheckNewLibraryDestination(const QUrl &destination, const std::optional<QUrl> &openLibrary)
{
    if (!destination.isLocalFile() || destination.toLocalFile().isEmpty())
        throw ZqLibraryCreateError(ZqLibraryCreateError::Case::notLocal);
    // Without an open library in a local folder there is nothing the new one could overlap.
    if (!openLibrary || !openLibrary->isLocalFile())
        return;
    const QString target = resolvedPath(destination.toLocalFile());
    const QString open = resolvedPath(openLibrary->toLocalFile());
    // Both directions matter. With /docs/lib open, /docs/lib/new lies inside it and /docs contains
    // it, so both are refused, while /docs/other passes.
    if (isSameOrInside(target, open) || isSameOrInside(open, target))
        throw ZqLibraryCreateError(ZqLibraryCreateError::Case::openLibrary);
}

// Returns the client id under which the first transaction was written. Nothing that exists at the
// destination is replaced; the caller has to clear the place first.
QString zqWriteNewLibrary(const QUrl &url,
                          const ZqNewLibraryChoices &choices,
                          const ZqNewLibraryContent &content)
{
    const QString path = zqFolderPath(url);
    // Stays empty until the folder has been made, so the handler below removes nothing that this
    // call did not create.
    std::optional<QString> staging;
    try {
        // exists() follows links and is false for one whose target is gone, so a dangling link
        // needs the second test.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            throw ZqStorageError(ZqStorageError::Case::fileExists);
        const QFileInfo destination(path);
        // mkdir() below makes a single level and fails if the parent is missing.
        zqEnsureFolder(QUrl::fromLocalFile(destination.absolutePath()));
        // Written beside its place and moved there whole: a failure or a crash half way leaves no folder
        // at the destination that looks like a library without being one.
        // A folder of its own (not QTemporaryDir, whose folders only their owner may read).
        const QString stagingPath =
            destination.absoluteFilePath() + QStringLiteral(".incomplete-") + zqNewUID();
        // Also fails when the name is already taken, so the staging folder is known to be new.
        // Being a sibling of the destination, it can be put in place by a plain rename.
        if (!QDir().mkdir(stagingPath))
            throw ZqStorageError(ZqStorageError::Case::writeFailed);
        staging = stagingPath;
        ZqStorageSystem storage(QUrl::fromLocalFile(*staging));
        storage.setFileExtension(QStringLiteral(".dat"));
        storage.writeReadme();
        const QString workspaceId = zqNewUID();
        const QString clientId = zqNewUID();
        // Comes before the transaction because the checksum is that transaction's link to the info
        // file. The password is settled here too, before any record is written.
        const QString infoChecksum = storage.createInfoFile(workspaceId, clientId, choices.password);
        ZqJsonValue::Array records = createInitialRecords(choices.currency, choices.taxRates);
        // The caller's records join the same transaction after the two initial ones, so the
        // library starts with one file, number 0.
        records.insert(records.end(), content.records.begin(), content.records.end());
        const QByteArray transaction = transactionInitalChanges(records, infoChecksum);
        const std::optional<QStringList> transactionPath = storage.transactionFilePath(clientId, 0);
        if (!transactionPath)
            throw ZqStorageError(ZqStorageError::Case::pathEmpty);
        storage.write(*transactionPath, transaction);
        // Each name is a single path component, which puts these files directly in the library's
        // folder.
        for (const auto &[name, bytes] : content.plainFiles)
            storage.zqWrite({name}, bytes);
        // The rename never replaces an item that appeared at the destination meanwhile.
        if (!QDir().rename(*staging, path))
            throw ZqStorageError(QFileInfo::exists(path) ? ZqStorageError::Case::fileExists
                                                         : ZqStorageError::Case::writeFailed);
        // Reached only after the rename, so a returned id means that the library is complete at
        // its destination.
        return clientId;
    } catch (const std::exception &error) {
        // The storage object is already destroyed when the handler runs. A failure before the
        // folder was made, such as an occupied destination, leaves nothing to discard.
        if (staging)
            discardPartialLibrary(*staging);
        zqLogError(QStringLiteral("Failed to create new library at ") + path + QStringLiteral(": ")
                   + zqDescribe(error));
        // Passes the original exception on, so callers still see which error case it was.
        throw;
    }
}
