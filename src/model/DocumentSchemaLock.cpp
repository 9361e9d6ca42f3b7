// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "model/DocumentSchemaPrivate.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

using namespace Qt::StringLiterals;

bool DocumentSchema::zqIsLocked() const
{
    const ManagedObject *record = object();
    if (record == nullptr || record->isDeleted() || record->context() == nullptr)
        return false;
    ManagedObjectContext &context = *record->context();
    bool locked = false;
    // The flag and the settings are read on the queue that owns the document, so a worker asking about a
    // main-context document never reads it while the main thread writes.
    context.performAndWait([&] {
        if (!confirmed())
            return;
        if (const std::optional<SettingsSchema> settings = zqFindSharedSettings(context))
            locked = zqIsLocked(settings->sRevisionSafetyMode() != 0);
    });
    return locked;
}

bool DocumentSchema::zqIsProtectedKey(const QString &key)
{
    // Notes and tags are not bookkeeping data: the page's selection may add them to a locked document.
    static const QSet<QString> protectedKeys{
        u"title"_s,
        u"name"_s,
        u"reference"_s,
        u"date"_s,
        u"paymentDate"_s,
        u"dueDate"_s,
        u"gross"_s,
        u"tax"_s,
        u"amount"_s,
        u"currencyCode"_s,
        u"credit"_s,
        u"doctype"_s,
        u"contact"_s,
        u"category"_s,
        u"taxDetailsJson"_s,
        u"asset"_s,
        u"assetOriginal"_s,
    };
    return protectedKeys.contains(key);
}

bool DocumentSchema::refusesWrite(const QString &key) const
{
    if (!zqIsProtectedKey(key) || object()->isInserted() || !zqIsLocked())
        return false;
    zqLogWarning(u"#lock the locked document "_s + uid() + u" keeps its "_s + key);
    return true;
}
