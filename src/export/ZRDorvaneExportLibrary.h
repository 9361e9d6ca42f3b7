// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportLibrary.h"

#include <memory>

class ZRLibraryRecords;

// The export's view of an open library document, held weakly: once the library has gone, it answers no
// records, no context and the default currency. Main thread.
class ZRDorvaneExportLibrary : public ZRExportLibrary
{
public:
    explicit ZRDorvaneExportLibrary(std::weak_ptr<ZRLibraryRecords> library);

    std::optional<LocalSchema> settingsLocal() override;
    std::optional<SettingsSchema> settingsShare() override;
    QString currency() const override;
    ManagedObjectContext *context() override;
    std::shared_ptr<ManagedObjectContext> makeReader() override;
    QStringList protectedFolders() const override;
    std::shared_ptr<ZqDocumentLibrary> assetLibrary() override;
    QString displayName() const override;

private:
    std::weak_ptr<ZRLibraryRecords> m_library;
};
