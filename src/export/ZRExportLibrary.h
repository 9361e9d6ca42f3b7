// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ManagedObjectContext;
class ZqDocumentLibrary;

// What the export reads of its library: the two settings records of the main-queue context, the default
// currency and the folders an export must never write into. The library document's adapter implements
// it; tests give a library of their own. Main thread, like the records it hands out.
class ZRExportLibrary
{
public:
    virtual ~ZRExportLibrary() = default;

    virtual std::optional<LocalSchema> settingsLocal() = 0;
    virtual std::optional<SettingsSchema> settingsShare() = 0;
    // The library's default currency code ("EUR").
    virtual QString currency() const = 0;
    // The main-queue context the documents live in; null once the library closes.
    virtual ManagedObjectContext *context() = 0;
    // A private-queue child of that context, to read the documents on a worker; the library's closing
    // waits for it to go. Null unless the library is ready.
    virtual std::shared_ptr<ManagedObjectContext> makeReader() = 0;
    // Absolute paths of the folders that hold the library and the application's own data.
    virtual QStringList protectedFolders() const = 0;
    // The library whose folder holds the documents' stored files, which the JSON names; null once it has
    // gone, or for a library without stored files.
    virtual std::shared_ptr<ZqDocumentLibrary> assetLibrary() = 0;

    // The name the library's windows show; empty when it has none.
    virtual QString displayName() const { return {}; }
};
