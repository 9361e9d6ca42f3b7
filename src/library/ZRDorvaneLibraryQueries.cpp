// SPDX-License-Identifier: AGPL-3.0-or-later
// What a library answers for the whole library: its currencies and a description of itself.
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqThreadAssert.h"
#include "library/SyncInfoFile.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorage.h"
#include "model/AppWorkspace.h"
#include "model/ModelPredicates.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/ValueQuery.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>

namespace
{

// ISO 4217 codes, current and withdrawn, and the tickers of a number of cryptocurrencies.
constexpr const char *builtInCurrencies[] = {
    "ADP", "AED", "AFA", "AFN", "ALK",  "ALL", "AMD", "ANG", "AOA", "AOK",  "AON", "AOR", "ARA", "ARL", "ARM",
    "ARP", "ARS", "ATS", "AUD", "AWG",  "AZM", "AZN", "BAD", "BAM", "BAN",  "BBD", "BDT", "BEC", "BEF", "BEL",
    "BGL", "BGM", "BGN", "BGO", "BHD",  "BIF", "BMD", "BND", "BOB", "BOL",  "BOP", "BOV", "BRB", "BRC", "BRE",
    "BRL", "BRN", "BRR", "BRZ", "BSD",  "BTC", "BTN", "BTS", "BUK", "BWP",  "BYB", "BYN", "BYR", "BZD", "CAD",
    "CDF", "CHF", "CHW", "CLE", "CLF",  "CLP", "CNH", "CNX", "CNY", "COP",  "COU", "CRC", "CSD", "CSK", "CUC",
    "CUP", "CVE", "CYP", "CZK", "DASH", "DDM", "DEM", "DJF", "DKK", "DOGE", "DOP", "DZD", "EAC", "ECS", "ECV",
    "EEK", "EGP", "EMC", "EQE", "ERN",  "ESA", "ESB", "ESP", "ETB", "ETH",  "EUR", "FCT", "FIM", "FJD", "FKP",
    "FRF", "FTC", "GBP", "GEK", "GEL",  "GHC", "GHS", "GIP", "GMD", "GNF",  "GNS", "GQE", "GRD", "GTQ", "GWE",
    "GWP", "GYD", "HKD", "HNL", "HRD",  "HRK", "HTG", "HUF", "IDR", "IEP",  "ILP", "ILR", "ILS", "INR", "IQD",
    "IRR", "ISJ", "ISK", "ITL", "JMD",  "JOD", "JPY", "KES", "KGS", "KHR",  "KMF", "KPW", "KRH", "KRO", "KRW",
    "KWD", "KYD", "KZT", "LAK", "LBP",  "LKR", "LRD", "LSL", "LSM", "LTC",  "LTL", "LTT", "LUC", "LUF", "LUL",
    "LVL", "LVR", "LYD", "MAD", "MAF",  "MCF", "MDC", "MDL", "MGA", "MGF",  "MKD", "MKN", "MLF", "MMK", "MNT",
    "MOP", "MRO", "MRU", "MTL", "MTP",  "MUR", "MVP", "MVR", "MWK", "MXN",  "MXP", "MXV", "MYR", "MZE", "MZM",
    "MZN", "NAD", "NGN", "NIC", "NIO",  "NLG", "NMC", "NOK", "NPR", "NVC",  "NXT", "NZD", "OMR", "PAB", "PEI",
    "PEN", "PES", "PGK", "PHP", "PKR",  "PLN", "PLZ", "PPC", "PTE", "PYG",  "QAR", "RHD", "ROL", "RON", "RSD",
    "RUB", "RUR", "RWF", "SAR", "SBD",  "SCR", "SDD", "SDG", "SDP", "SEK",  "SGD", "SHP", "SIT", "SKK", "SLL",
    "SOS", "SRD", "SRG", "SSP", "STD",  "STN", "STR", "SUR", "SVC", "SYP",  "SZL", "THB", "TJR", "TJS", "TMM",
    "TMT", "TND", "TOP", "TPE", "TRL",  "TRY", "TTD", "TWD", "TZS", "UAH",  "UAK", "UGS", "UGX", "USD", "USN",
    "USS", "UYI", "UYP", "UYU", "UZS",  "VEB", "VEF", "VND", "VNN", "VTC",  "VUV", "WST", "XAF", "XAG", "XAU",
    "XBA", "XBB", "XBC", "XBD", "XCD",  "XDR", "XEU", "XFO", "XFU", "XMR",  "XOF", "XPD", "XPF", "XPM", "XPT",
    "XRE", "XRP", "XSU", "XTS", "XUA",  "XXX", "YDD", "YER", "YUD", "YUM",  "YUN", "YUR", "ZAL", "ZAR", "ZMK",
    "ZMW", "ZRN", "ZRZ", "ZWD", "ZWL",  "ZWR",
};

// Used, supported and separator entries share this one shape, a map with the single key "name", so
// a reader of the lists can tell a currency from the separator only by the value.
QVariantMap currencyEntry(const QString &code)
{
    return QVariantMap{{QStringLiteral("name"), code}};
}

// Dates as "2026-12-26 23:45:00 +0000".
QString utcText(const QDateTime &date)
{
    // The conversion to UTC has to come first, because the offset is appended as fixed text: 00:45
    // on 27 December at +0100 is written as "2026-12-26 23:45:00 +0000".
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

// Decimal units of the file style, in KB, MB or GB only.
QString byteCountText(qint64 bytes)
{
    // Negative sizes are treated like zero, so the branches below work on positive numbers.
    if (bytes <= 0)
        return QStringLiteral("Zero KB");
    // Rounds to the nearest thousand but never below 1, so that a small folder does not look
    // empty: 1 byte gives "1 KB", 1499 bytes give "1 KB" and 1500 give "2 KB".
    if (bytes < 1000000)
        return QString::number(std::max<qint64>(1, (bytes + 500) / 1000)) + QStringLiteral(" KB");
    // Megabytes carry one decimal and gigabytes two: 2345678 bytes give "2.3 MB" and 1234567890
    // give "1.23 GB".
    if (bytes < 1000000000)
        return QString::number(bytes / 1e6, 'f', 1) + QStringLiteral(" MB");
    return QString::number(bytes / 1e9, 'f', 2) + QStringLiteral(" GB");
}

} // namespace

// Adds up the lengths of the regular files at every depth, not the disk blocks they occupy. The
// filter does not ask for hidden files, so these are left out, and linked directories are not
// entered. A folder that does not exist gives 0. The time taken grows with the number of files,
// which matters to a caller on the main thread.
qint64 zqFolderSize(const QUrl &folder)
{
    qint64 total = 0;
    QDirIterator files(folder.toLocalFile(),
                       QDir::Files | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info(files.next());
        // isFile() follows links, and size() would then report the target's length, so links are
        // excluded separately; otherwise a file linked from inside the folder would count twice.
        if (info.isFile() && !info.isSymLink())
            total += info.size();
    }
    return total;
}

// The workspace holds the value, and refreshCurrency() puts the settings' currency there. USD
// answers while there is no context or no workspace, so callers get a code in either case.
QString ZRDorvaneLibrary::currency() const
{
    zqAssertMainThread();
    if (!d->moc)
        return QStringLiteral("USD");
    const std::shared_ptr<AppWorkspace> workspace = zqWorkspace(*d->moc);
    return workspace ? workspace->defaultCurrency() : QStringLiteral("USD");
}

// Collects the currencies, other than the library's own, of confirmed documents that are neither
// deleted nor archived, sorted by code. The result is kept until invalidateUsedCurrenciesCache(),
// so a change to the documents shows only after that call.
QVariantList ZRDorvaneLibrary::usedCurrencies()
{
    zqAssertMainThread();
    if (d->usedCurrenciesCache)
        return *d->usedCurrenciesCache;
    // Returns before the cache is written; an empty list stored here would still be served once
    // the context exists.
    if (!d->moc)
        return {};
    QVariantList entries;
    try {
        FetchRequest request;
        request.entityName = QStringLiteral("DocumentSchema");
        // The library's own currency is a parameter of the query, so the cached list is valid only
        // for that currency and must be dropped when it changes.
        request.predicate = Predicate::fromFormat(
            QStringLiteral(
                "(deleted_ <> TRUE AND archived <> TRUE) AND currencyCode <> %@ AND confirmed == TRUE"),
            {PredicateArgument(currency())});
        // Asks the store for the distinct values of one property, so a thousand documents in three
        // currencies yield three rows rather than a thousand records.
        ValueQuery query;
        query.properties = QStringList{QStringLiteral("currencyCode")};
        query.distinct = true;
        QStringList codes;
        for (const QHash<QString, StoreValue> &row : d->moc->fetchValues(request, query)) {
            const StoreValue value = row.value(QStringLiteral("currencyCode"));
            // Rows whose code is not text, such as a null, are passed over instead of becoming an
            // entry with an empty name.
            if (value.kind() == StoreValue::Kind::text)
                codes.append(value.toText());
        }
        codes.sort();
        for (const QString &code : codes)
            entries.append(currencyEntry(code));
    } catch (const std::exception &error) {
        zqLogWarning(logTag() + QStringLiteral("used currencies not read: ") + zqDescribe(error));
    }
    // Also reached after a failed read. Entries are added only once the whole query has succeeded,
    // so a failure stores an empty list, which is served until the next invalidation.
    d->usedCurrenciesCache = entries;
    return entries;
}

// The order matters: own currency, used ones, a "---" separator, then the full built-in table.
// Codes from the first part are not removed from the table: with EUR as own currency and CHF used,
// the list runs EUR, CHF, ---, ADP and so on, and both codes appear again further down.
QVariantList ZRDorvaneLibrary::supportedCurrencies()
{
    zqAssertMainThread();
    QVariantList entries{currencyEntry(currency())};
    entries += usedCurrencies();
    entries.append(currencyEntry(QStringLiteral("---")));
    for (const char *code : builtInCurrencies)
        entries.append(currencyEntry(QString::fromLatin1(code)));
    return entries;
}

// The cache has no lock and its reader asserts the main thread, so this belongs on the main thread
// too.
void ZRDorvaneLibrary::invalidateUsedCurrenciesCache()
{
    d->usedCurrenciesCache.reset();
}

// Builds one "key = value" line per fact and leaves out lines whose source is missing.
// libraryInfoAsync() runs it on a worker thread, so the document count comes from the atomic and
// not from a query of the main context, which must not be used here.
QString ZRDorvaneLibrary::libraryInfo() const
{
    QStringList lines;
    lines.append(QStringLiteral("dbEntriesCount = ") + QString::number(d->documentCount.load()));
    // Observed folders come with their module; until then this device observes none.
    lines.append(QStringLiteral("observedFoldersCount = 0"));
    if (const std::optional<QUrl> folder = fileURL()) {
        const QFileInfo info(folder->toLocalFile());
        // Not every file system records a creation time; without one the date is invalid and its
        // line is omitted.
        const QDateTime created = info.birthTime();
        if (created.isValid())
            lines.append(QStringLiteral("fsCDate = ") + utcText(created));
        lines.append(QStringLiteral("fsSize = ") + byteCountText(zqFolderSize(*folder)));
        // Both conditions are needed: a plain file with this ending is no package, nor is a
        // directory with another name. The comparison is case-sensitive.
        const bool package = info.isDir() && info.fileName().endsWith(QStringLiteral(".dorvane-kestrum"));
        lines.append(QStringLiteral("fsPackage = ")
                     + (package ? QStringLiteral("true") : QStringLiteral("false")));
        lines.append(QStringLiteral("fsPath = ")
                     + (info.exists() ? info.filePath() : QStringLiteral("unknown")));
    }
    // The local pointer keeps the storage alive while the info file is decoded, even if the
    // library lets go of its own.
    if (const std::shared_ptr<ZqStorage> libraryStorage = currentStorage()) {
        try {
            // Decoding comes before the first append, so when it throws, none of the info lines is
            // added and the lines gathered so far are still returned.
            const SyncInfoFile file = libraryStorage->decodeInfoFile();
            lines.append(QStringLiteral("infoApiVersion = ") + QString::number(file.apiVersion));
            lines.append(QStringLiteral("infoCreateDate = ")
                         + utcText(QDateTime::fromSecsSinceEpoch(file.createDate, Qt::UTC)));
            // Both the encryption block and the algorithm in it are optional; if either is absent
            // the line says "plain".
            const bool named = file.encryption && file.encryption->algorithm;
            lines.append(QStringLiteral("infoEnc = ")
                         + (named ? *file.encryption->algorithm : QStringLiteral("plain")));
        } catch (const std::exception &error) {
            zqLogDebug(logTag() + QStringLiteral("library info without info file: ") + zqDescribe(error));
        }
    }
    return lines.join(u'\n');
}

// The library must be owned by a shared_ptr, since shared_from_this() throws otherwise. The
// callback runs later from the event loop of the context's thread, never within this call, and not
// at all if the context has been destroyed by then.
void ZRDorvaneLibrary::libraryInfoAsync(QObject *context, std::function<void(const QString &info)> done) const
{
    // Holds the library for the walk; the answer goes to the context's thread unless it is gone.
    std::shared_ptr<const ZRDorvaneLibrary> self = shared_from_this();
    zqWorkerPool()->start([self, guard = QPointer<QObject>(context), done = std::move(done)] {
        const QString info = self->libraryInfo();
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done, info] {
                // The context may be destroyed between the posting and the delivery, so it is
                // checked a second time on its own thread.
                if (guard)
                    done(info);
            },
            Qt::QueuedConnection);
    });
}
