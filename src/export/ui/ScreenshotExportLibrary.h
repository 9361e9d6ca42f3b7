// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportLibrary.h"

#include <memory>

class SqliteStore;

// For the screenshot programs: a library of one main context in a temporary folder, with its settings
// records and EUR as its currency. Main thread.
class ScreenshotExportLibrary : public ZRExportLibrary
{
public:
    explicit ScreenshotExportLibrary(const QString &folder);
    ~ScreenshotExportLibrary() override;

    std::optional<LocalSchema> settingsLocal() override;
    std::optional<SettingsSchema> settingsShare() override;
    QString currency() const override;
    ManagedObjectContext *context() override;
    std::shared_ptr<ManagedObjectContext> makeReader() override;

    QStringList protectedFolders() const override { return {}; }

    std::shared_ptr<ZqDocumentLibrary> assetLibrary() override { return nullptr; }

    QString displayName() const override;

private:
    std::shared_ptr<SqliteStore> m_store;
    std::unique_ptr<ManagedObjectContext> m_main;
};
