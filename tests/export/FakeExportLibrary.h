// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportLibrary.h"
#include "model/AppWorkspace.h"
#include "platform/store/ManagedObjectContext.h"

// A library for the export: a main context with its settings records, a currency and the
// folders an export must not write into.
class FakeExportLibrary : public ZRExportLibrary
{
public:
    explicit FakeExportLibrary(ManagedObjectContext &context)
        : m_context(context)
    {
    }

    bool hasSettings = true;
    QStringList folders;
    std::shared_ptr<ZqDocumentLibrary> files;

    std::optional<LocalSchema> settingsLocal() override
    {
        if (!hasSettings)
            return std::nullopt;
        return LocalSchema::zqSingleton(m_context);
    }

    std::optional<SettingsSchema> settingsShare() override
    {
        if (!hasSettings)
            return std::nullopt;
        return SettingsSchema::zqSingleton(m_context);
    }

    QString currency() const override { return zqWorkspace(m_context)->defaultCurrency(); }

    ManagedObjectContext *context() override { return &m_context; }

    std::shared_ptr<ManagedObjectContext> makeReader() override { return m_context.makePrivateChild(); }

    QStringList protectedFolders() const override { return folders; }

    std::shared_ptr<ZqDocumentLibrary> assetLibrary() override { return files; }

private:
    ManagedObjectContext &m_context;
};
