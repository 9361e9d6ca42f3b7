// SPDX-License-Identifier: AGPL-3.0-or-later
// Random change lines into the apply step of the sync engine: the input is read as a transaction's change
// lines (one JSON object per line, as the reader decodes them) and every line is applied to a store of the
// shipped model as a change of another client, then saved. Any input must end in applied or refused keys,
// never a crash, hang or sanitizer report, and nothing may be written outside the fuzzer's own folder.
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "library/ZqStorage.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

struct ApplyTarget {
    QTemporaryDir folder;
    std::shared_ptr<ZqStorageSystem> storage;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
    std::unique_ptr<ZqSyncManager> manager;

    ApplyTarget()
    {
        const QUrl libraryUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Library.dorvane")));
        QDir().mkpath(libraryUrl.toLocalFile());
        storage = std::make_shared<ZqStorageSystem>(libraryUrl);
        SyncInfoFile info;
        info.apiVersion = ZqStorage::infoFileApiVersion;
        info.workspaceId = QStringLiteral("FUZZ") + QString::number(QCoreApplication::applicationPid());
        info.workspaceType = QStringLiteral("dorvane2");
        storage->writeInfoFile(info);
        store = std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("cache.sqlite")),
                                              ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
        main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
        manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false);
        manager->setFreshBuild(false);
    }
};

ApplyTarget &target()
{
    static int argc = 1;
    static char name[] = "dk_sync_apply_fuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    // Millions of warnings about refused keys would go to the log file: no handler takes them.
    static const bool silenced = [] {
        zqLog();
        for (const std::shared_ptr<ZqLogHandler> &handler : *ZqLogHub::shared().handlers())
            ZqLogHub::shared().removeHandler(handler.get());
        return true;
    }();
    Q_UNUSED(silenced);
    static ApplyTarget instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ApplyTarget &fuzz = target();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::unique_ptr<ManagedObjectContext> pass = fuzz.main->makePrivateChild();
    pass->setRemoteChangeMode(true);
    SyncTaxValueCache taxValues;
    for (const QByteArray &line : input.split('\n')) {
        const std::optional<ZqJsonValue> value = ZqJsonParser::parse(line, ZqJsonParser::Syntax::strict);
        if (!value || !value->isObject())
            continue;
        const ZqJsonValue::Object &change = value->object();
        const QString uid = value->value(QStringLiteral("_id")).toString();
        if (uid.isEmpty())
            continue;
        const qint64 version = value->value(QStringLiteral("_v")).toInt64().value_or(0);
        QSet<QString> affected;
        fuzz.manager->applySingleChange(change,
                                        uid,
                                        version,
                                        1700000000,
                                        QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZZ"),
                                        *pass,
                                        taxValues,
                                        affected);
    }
    pass->performAndWait([&] { pass->save(); });
    fuzz.main->processPendingChanges();
    fuzz.main->save();
    pass.reset();
    return 0;
}
