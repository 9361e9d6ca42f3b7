// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/MigrateSettings.h"

#include "create/StateCreate.h"
#include "create/ZqTaxRateDefaults.h"
#include "create/migration/MigrateLibraryToNG.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZRDorvaneSettings.h"
#include "foundation/ZqLogger.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqStorage.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// Carries an old library's settings over into the shared and the local settings record. The free
// functions form a chain: one takes records and storage from the open library, the next finds and
// reads the file in the storage, and the last writes the values. OldSettings wraps the dictionary
// in typed getters that check the stored type first, so a wrong type is handled like an absent
// key. The migrated mark on the shared record ties the steps together: it is tested before the
// file is touched and set after the other rows are written.
class OldSettings
{
public:
    explicit OldSettings(const QVariantMap &map)
        : m_map(map)
    {
    }

    // The fallback replaces an absent or non-text value; a stored empty string is a valid value
    // and is returned as it is.
    QString text(const char *key, const QString &fallback = QString()) const
    {
        const QVariant value = m_map.value(QString::fromLatin1(key));
        return value.typeId() == QMetaType::QString ? value.toString() : fallback;
    }

    // Numbers count as flags too: 1 or 0.5 gives true and 0 gives false. A text such as "YES" is
    // not interpreted and gives the fallback.
    bool flag(const char *key, bool fallback) const
    {
        const QVariant value = m_map.value(QString::fromLatin1(key));
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::LongLong:
            return value.toLongLong() != 0;
        case QMetaType::Double:
            return value.toDouble() != 0;
        default:
            return fallback;
        }
    }

    // Accepts a 64-bit integer alone. A real such as 2.0 or a boolean gives nullopt, so the caller
    // picks the default.
    std::optional<qint64> integer(const char *key) const
    {
        const QVariant value = m_map.value(QString::fromLatin1(key));
        if (value.typeId() != QMetaType::LongLong)
            return std::nullopt;
        return value.toLongLong();
    }

    // Stored as the library stores templates: Base64 without line breaks and without "=".
    QString templateText(const char *key) const
    {
        const QVariant value = m_map.value(QString::fromLatin1(key));
        if (value.typeId() != QMetaType::QByteArray)
            return QString();
        return QString::fromLatin1(value.toByteArray().toBase64(QByteArray::OmitTrailingEquals));
    }

    // The list is taken whole or not at all: one element that is not a number discards the rest as
    // well. An empty list is still a list and gives an empty map, not nullopt, so the caller's
    // regional defaults do not step in. Of two rates with the same key the later one stays.
    std::optional<TaxRates> taxRates() const
    {
        const QVariant value = m_map.value(u"ZRPrefRatesVAT"_s);
        if (value.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        TaxRates rates;
        for (const QVariant &element : value.toList()) {
            if (element.typeId() != QMetaType::LongLong && element.typeId() != QMetaType::Double)
                return std::nullopt;
            const double rate = element.toDouble();
            rates.insert_or_assign(zqTaxRateKey(rate), TaxRate(rate));
        }
        return rates;
    }

    // There is no "no date" result: an absent or mistyped value becomes the present moment.
    QDateTime date(const char *key) const
    {
        const QVariant value = m_map.value(QString::fromLatin1(key));
        return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime::currentDateTimeUtc();
    }

private:
    QVariantMap m_map;
};

} // namespace

// Rows read through the wrapper can take an old value; rows given a literal ignore the dictionary,
// even if it has a similar key.
void migrateSettings(SettingsSchema &shared, LocalSchema &local, const QVariantMap &oldSettings)
{
    const OldSettings old(oldSettings);
    shared.setSCurrency(old.text("ZRDefaultCurrency", StateCreate::defaultCurrency(QLocale())));
    shared.setZqTaxRates(old.taxRates().value_or(defaultTaxRatesForCurrentRegion()));
    shared.setSSepaDebitorName(old.text("SepaDebitorName", u""_s));
    shared.setSSepaDebitorIBAN(old.text("SepaDebitorIBAN", u""_s));
    shared.setSSepaDebitorBIC(old.text("SepaDebitorBIC", u""_s));
    const std::optional<qint64> journal = old.integer("JournalViewPerYear");
    // Tested on the 64-bit value, before the cast narrows it: 40000 would turn into -25536 as a
    // qint16. An absent value fails the first test, and both cases end as 1.
    const bool journalFits = journal && *journal >= std::numeric_limits<qint16>::min()
                             && *journal <= std::numeric_limits<qint16>::max();
    shared.setSJournalViewPerYear(journalFits ? qint16(*journal) : qint16(1));
    // The previous generation's user defaults live on another platform: their defaults apply.
    shared.setSPaymentDateSignificant(false);
    local.setLShowArchived(false);
    shared.setSShowReference(false);
    shared.setSShowTitle(true);
    shared.setSShowTax(true);
    shared.setSShowContact(true);
    shared.setSShowCategory(true);
    shared.setSShowTag(true);
    shared.setSShowNotes(true);
    shared.setSShowPayment(true);
    shared.setSShowBank(true);
    shared.setSTemplateExport(old.templateText("exportPattern"));
    shared.setSTemplateBankReason(old.templateText("reasonPattern"));
    shared.setSTemplatePDFTopLeft(old.templateText("topLeftPattern"));
    shared.setSTemplatePDFTopRight(old.templateText("topRightPattern"));
    shared.setSTemplatePDFBottomLeft(old.templateText("bottomLeftPattern"));
    shared.setSTemplatePDFBottomRight(old.templateText("bottomRightPattern"));
    shared.setSTemplateReference(old.templateText("referencePattern"));
    shared.setSReferenceCounter(old.integer("referenceCounter").value_or(0));
    shared.setSImportDateRecent(float(old.date("recentImportDate").toMSecsSinceEpoch() / 1000.0));
    local.setLExportCSV(old.flag("ExportCSV", false));
    local.setLExportDATEV(false);
    local.setLExportJSON(false);
    local.setLExportOriginal(false);
    local.setLExportPDF(true);
    local.setLExportPDFFormatted(false);
    local.setLExportPDFDuplex(false);
    local.setLExportPDFMode(0);
    local.setLExportXLS(true);
    local.setLExportXLSGrouped(false);
    local.setLExportSign(false);
    local.setLExportZIP(false);
    local.setLReportAttach(old.flag("ReportAttach", false));
    local.setLReportAttachFormatted(old.flag("ReportAttachFormatted", false));
    local.setLReportLandscape(old.flag("ReportShowLandscape", false));
    local.setLReportSign(old.flag("ReportSign", false));
    local.setLReportSum(old.flag("ReportShowSum", false));
    local.setLReportTitle(old.text("ReportTitle", u""_s));
    local.setLDashboardAmountsNet(false);
    shared.setSFeatureDateFormatMDY(false);

    shared.setSFeatureIdentifier(false);
    shared.setSFeatureCurrency(true);
    shared.setSDuplicateDetection(true);
    shared.setSExchangeRate(true);
    shared.setSFeatureClassification(true);
    // Makes later calls of migrateSettingsFile() return at their first test, so values the user
    // has changed since are not overwritten by the old ones.
    shared.setSDidMigrateFromPlist(true);
}

// Each return of false leaves the mark unset and the file in place, except the first, where the
// mark is already set. A file that cannot be read or parsed now is therefore tried again on the
// next call.
bool migrateSettingsFile(SettingsSchema &shared, LocalSchema &local, ZqStorage &storage)
{
    if (shared.sDidMigrateFromPlist())
        return false;
    const QString fileName = QString::fromLatin1(oldSettingsFileName);
    QString path;
    try {
        path = storage.fileURL({fileName}).toLocalFile();
    } catch (const std::exception &) {
        return false; // a storage without a folder has no settings file
    }
    const QFileInfo info(path);
    // A folder with the file's name is turned away here, as is a path where nothing exists.
    if (!info.isFile() || !info.isReadable())
        return false;
    std::optional<QByteArray> bytes;
    try {
        // Opened with the key when the library has one: a file not sealed with it did not come from
        // this library's migration.
        bytes = storage.read({fileName}, true);
    } catch (const std::exception &error) {
        zqLogWarning(u"#sync #read migrateSettings ignores a settings file that is not sealed with the "
                     "library key: "_s
                     + zqDescribe(error));
        return false;
    }
    // An empty result of the read and bytes that are no property list end alike, as an empty map
    // that stops the takeover before any row changes.
    const std::optional<QVariantMap> map =
        bytes ? ZRDorvaneSettings::readPropertyListData(*bytes) : std::nullopt;
    if (!map)
        return false;
    zqLogInfo(u"#sync #read migrateSettings plist once!"_s);
    // Comes before the removal below, so the file is not deleted until its values are in the
    // records.
    migrateSettings(shared, local, *map);
    QFile file(path);
    // A locked file could not be deleted; the mark above keeps it from being read again anyway.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    // A failed removal is only logged: the values are already written, so the result stays true.
    if (!file.remove())
        zqLogWarning(u"#sync #read migrateSettings could not delete the settings file: "_s
                     + file.errorString());
    return true;
}

void zqMigrateLibrarySettings(ZRDorvaneLibrary &library)
{
    std::optional<SettingsSchema> shared = library.settingsShare();
    std::optional<LocalSchema> local = library.settingsLocal();
    const std::shared_ptr<ZqStorage> storage = library.storage();
    // The storage is dereferenced here, so it has to be tested along with the two records. The
    // result is dropped, as having nothing to migrate is a normal outcome.
    if (shared && local && storage)
        migrateSettingsFile(*shared, *local, *storage);
}
