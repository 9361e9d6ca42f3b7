// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ScreenshotExportLibrary.h"

#include "model/AppWorkspace.h"
#include "model/BaseSchema.h"
#include "model/SettingsRecords.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

using namespace Qt::StringLiterals;

// Opens a SQLite store in the given folder, builds one main context on it and prepares that
// context with insert defaults, a workspace in EUR and the settings records. The other methods
// work from this one context: the settings accessors look up their singletons in it on each call,
// and a reader is a private child of it. The store is declared before the context, so it is ready
// when the context is built from it.
ScreenshotExportLibrary::ScreenshotExportLibrary(const QString &folder)
    : m_store(std::make_shared<SqliteStore>(folder + u"/library.sqlite"_s,
                                            ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE))))
    , m_main(ManagedObjectContext::makeMainContext(m_store))
{
    BaseSchema::installInsertDefaults(*m_main);
    auto workspace = std::make_shared<AppWorkspace>();
    workspace->setDefaultCurrency(u"EUR"_s);
    zqSetWorkspace(*m_main, workspace);
    zqEnsureSettingsRecords(*m_main);
}

ScreenshotExportLibrary::~ScreenshotExportLibrary() = default;

std::optional<LocalSchema> ScreenshotExportLibrary::settingsLocal()
{
    return LocalSchema::zqSingleton(*m_main);
}

std::optional<SettingsSchema> ScreenshotExportLibrary::settingsShare()
{
    return SettingsSchema::zqSingleton(*m_main);
}

QString ScreenshotExportLibrary::currency() const
{
    // The same code is set as the workspace's default currency in the constructor; the two have to
    // change together.
    return u"EUR"_s;
}

ManagedObjectContext *ScreenshotExportLibrary::context()
{
    return m_main.get();
}

std::shared_ptr<ManagedObjectContext> ScreenshotExportLibrary::makeReader()
{
    return m_main->makePrivateChild();
}

QString ScreenshotExportLibrary::displayName() const
{
    return u"Household 2026"_s;
}
