// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <mutex>

void ZRDorvaneLibraryPrivate::refreshExportFileNameTemplate()
{
    if (!moc || moc->store().isRemoved())
        return;
    std::optional<QString> stored;
    try {
        stored = SettingsSchema::zqSingleton(*moc).sTemplateExport();
    } catch (const std::exception &error) {
        zqLogWarning(q->logTag() + QStringLiteral("export template not read: ") + zqDescribe(error));
        return;
    }
    const std::lock_guard lock(exportTemplateLock);
    exportTemplate = std::move(stored);
}

std::optional<QString> ZRDorvaneLibrary::exportFileNameTemplate() const
{
    const std::lock_guard lock(d->exportTemplateLock);
    return d->exportTemplate;
}
