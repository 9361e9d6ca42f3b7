// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UserFacingError.h"
#include "foundation/ZRValueTransformerServices.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThreadAssert.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "model/AppWorkspace.h"
#include "model/CoreDataContext.h"
#include "model/LocalSchema.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreRecord.h"

#include <QDateTime>

#include <mutex>

// Reads the library's two settings records through the main-queue context and publishes what other
// threads need as copies behind short locks. The refresh methods fetch first and lock only to swap
// the results in, while the const getters copy out under the same locks. A settings refresh also
// passes the date order and the currency on to the date fields and the workspace. The live records
// and the reference counter stay on the main thread, where the counter is advanced, saved and then
// announced by a signal.
void ZRDorvaneLibraryPrivate::refreshExportFileNameTemplate()
{
    if (!moc || moc->store().isRemoved())
        return;
    // Filled before the lock is taken, so a thread naming a file waits only for the final move and
    // not for the fetch.
    std::optional<QString> stored;
    try {
        stored = SettingsSchema::zqSingleton(*moc).sTemplateExport();
    } catch (const std::exception &error) {
        zqLogWarning(q->logTag() + QStringLiteral("export template not read: ") + zqDescribe(error));
        // Leaving here keeps the template of the last successful read.
        return;
    }
    const std::lock_guard lock(exportTemplateLock);
    exportTemplate = std::move(stored);
}

// Returns a copy, which stays valid across later refreshes; it is empty until a first refresh has
// succeeded.
std::optional<QString> ZRDorvaneLibrary::exportFileNameTemplate() const
{
    const std::lock_guard lock(d->exportTemplateLock);
    return d->exportTemplate;
}

void ZRDorvaneLibraryPrivate::refreshSettingsSnapshots()
{
    if (!moc || moc->store().isRemoved())
        return;
    // Both copies are gathered in locals and swapped in together, so if reading the second record
    // throws, the previous pair stays in place.
    std::shared_ptr<const StoreRecord> shared;
    std::shared_ptr<const StoreRecord> local;
    QString currency;
    try {
        const SettingsSchema settings = SettingsSchema::zqSingleton(*moc);
        currency = settings.sCurrency();
        // An atomic outside the lock: the new order takes effect at once, even if a later read in
        // this block fails.
        monthFirst->store(settings.sFeatureDateFormatMDY());
        shared = std::make_shared<const StoreRecord>(settings.object()->record());
        local = std::make_shared<const StoreRecord>(LocalSchema::zqSingleton(*moc).object()->record());
    } catch (const std::exception &error) {
        zqLogWarning(q->logTag() + QStringLiteral("settings not read: ") + zqDescribe(error));
        return;
    }
    {
        // The braces end the lock before refreshCurrency() runs. The mutex is not recursive, so
        // code reached from there that read a snapshot on this thread would deadlock.
        const std::lock_guard lock(settingsLock);
        sharedSnapshot = std::move(shared);
        localSnapshot = std::move(local);
    }
    refreshCurrency(currency);
}

// Dereferences moc unchecked, so the caller must have made sure that it exists, as
// refreshSettingsSnapshots() does.
void ZRDorvaneLibraryPrivate::refreshCurrency(const QString &currency)
{
    // The locale's currency stands in only while the settings name none (not delivered yet): settings
    // that arrive later, or change here, give the library its currency without a restart.
    const std::shared_ptr<AppWorkspace> workspace = zqWorkspace(*moc);
    // The equality test keeps refreshes that leave the currency alone from logging and from
    // dropping the cache.
    if (currency.isEmpty() || !workspace || workspace->defaultCurrency() == currency)
        return;
    zqLogInfo(q->logTag() + QStringLiteral("library currency now ") + currency);
    workspace->setDefaultCurrency(currency);
    // The used currencies leave out the library's own. After a change from EUR to CHF, EUR may
    // have to appear in that list and CHF has to go.
    q->invalidateUsedCurrenciesCache();
}

void ZRDorvaneLibraryPrivate::installTransformerValues()
{
    ZRTransformerLibraryValues values;
    // Captures the shared flag and not this object, and loads it at each call, so a refreshed
    // order applies without installing again.
    values.dateFormatMDY = [order = monthFirst] { return order->load(); };
    ZRTransformerLibraryValues::install(std::move(values), q);
}

// Defined in this source file, so it can be instantiated only here, as the two getters below do.
// The name serves the log line alone.
template <typename Record>
std::optional<Record> ZRDorvaneLibraryPrivate::settingsRecord(const char *name) const
{
    if (!moc) {
        // Before the database exists nobody should ask; a ready library without one is a fault.
        if (q->libraryState() == LibraryState::ready)
            zqLogWarning(q->logTag() + QString::fromLatin1(name) + QStringLiteral(" nil"));
        return std::nullopt;
    }
    // Not caught here: an exception from the fetch reaches the caller of settingsShare() or
    // settingsLocal().
    return Record::zqSingleton(*moc);
}

std::optional<SettingsSchema> ZRDorvaneLibrary::settingsShare()
{
    zqAssertMainThread();
    return d->settingsRecord<SettingsSchema>("settingsShare");
}

std::optional<LocalSchema> ZRDorvaneLibrary::settingsLocal()
{
    zqAssertMainThread();
    return d->settingsRecord<LocalSchema>("settingsLocal");
}

// Null until a first refresh has succeeded. A refresh replaces the pointer and leaves the record
// behind it alone, so a caller can go on reading the snapshot it holds.
std::shared_ptr<const StoreRecord> ZRDorvaneLibrary::settingsShareSnapshot() const
{
    const std::lock_guard lock(d->settingsLock);
    return d->sharedSnapshot;
}

std::shared_ptr<const StoreRecord> ZRDorvaneLibrary::settingsLocalSnapshot() const
{
    const std::lock_guard lock(d->settingsLock);
    return d->localSnapshot;
}

// A preview that leaves the counter as it is, so repeated calls use the same number until
// updateNextReferenceNumber() runs. The result is empty without settings, evaluator or template,
// or when the evaluation yields nothing.
QString ZRDorvaneLibrary::nextReferenceNumber()
{
    zqAssertMainThread();
    const std::optional<SettingsSchema> settings = settingsShare();
    const qint64 counter = settings ? settings->sReferenceCounter() : 1;
    if (!settings || !d->services.evaluateReferenceTemplate)
        return {};
    const QString stored = settings->sTemplateReference();
    if (stored.isEmpty())
        return {};
    const QVariantMap values{{QStringLiteral("counter"), counter},
                             {QStringLiteral("today"), QDateTime::currentDateTime()}};
    return d->services.evaluateReferenceTemplate(stored, values).value_or(QString());
}

void ZRDorvaneLibrary::updateNextReferenceNumber()
{
    zqAssertMainThread();
    // Must be read before the counter moves: with the counter at 7, this is the reference made
    // from 7, while the record goes on to 8.
    const QString handedOut = nextReferenceNumber();
    std::optional<SettingsSchema> settings = settingsShare();
    if (settings)
        settings->setSReferenceCounter(settings->sReferenceCounter() + 1);
    if (d->moc) {
        zqSaveAndHandleError(*d->moc);
        // Two machines that confirm documents before they have synced hand out the same number; the format
        // is shared with them, so the clash is only reported.
        if (!handedOut.isEmpty()) {
            const qint64 holders = zqCount(
                *d->moc,
                QStringLiteral("DocumentSchema"),
                Predicate::fromFormat(QStringLiteral("deleted_ <> TRUE AND name == %@"), {handedOut}));
            // One holder is the document that just took the reference; a second one makes it a
            // clash.
            if (holders > 1)
                zqLogWarning(logTag()
                             + QStringLiteral("#reference %1 documents carry the reference %2")
                                   .arg(holders)
                                   .arg(handedOut));
        }
    }
    // Emitted after the increment and the save, so a listener that asks for the next reference
    // gets the one built from the new counter.
    Q_EMIT nextReferenceNumberChanged();
}
