// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncOperation.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqUid.h"
#include "model/AppWorkspace.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncReadPass.h"
#include "sync/SyncSameNameMerge.h"
#include "sync/ZqSyncHistoryCache.h"
#include "sync/ZqSyncManager.h"

#include <QLocale>

#include <memory>

SyncOperation::SyncOperation(ZqSyncManager &manager, qint64 operationNumber)
    : m_manager(manager)
    , m_operationNumber(operationNumber)
    , m_operationId(zqNewUID().left(6))
{
}

void SyncOperation::run(ManagedObjectContext &main, const std::function<bool()> &closing)
{
    m_started.start();
    const QString tag = QStringLiteral("#sync Operation ") + m_operationId;
    if (closing()) {
        zqLogInfo(tag + QStringLiteral(": Library is closing, abort"));
        return;
    }

    // A machine whose client folder another computer writes too reads that computer's files from now on.
    zqMainSync([&] { m_manager.takeOwnClientIfShared(); });

    // What the pass may change of the manager's state; put back when its changes do not reach the store.
    const SyncStatus status = m_manager.status();
    const QHash<QString, SyncEntryHistory> histories = m_manager.historyCache().snapshot();
    const bool freshBuild = m_manager.freshBuild();
    const auto restore = [&](const QSet<QString> &edited) {
        // Only what the read changed goes back: this machine's own write positions (file index, chain
        // hash, asset index) move on meanwhile, on the write queue and in imports, and must stay.
        m_manager.modifyStatus(
            [&](SyncStatus &current) { current = ZqSyncManager::withWritePositionsOf(status, current); });
        // A record edited locally meanwhile keeps its history: capture wrote its edit with it. The
        // remote versions the pass put there name changes the next pass reads again.
        QHash<QString, SyncEntryHistory> restored = histories;
        const QHash<QString, SyncEntryHistory> current = m_manager.historyCache().snapshot();
        for (const QString &uid : edited) {
            if (const auto found = current.constFind(uid); found != current.constEnd())
                restored.insert(uid, *found);
        }
        m_manager.historyCache().restore(restored);
        m_manager.setFreshBuild(freshBuild);
        m_manager.clearEntityCache();
    };

    // Until the pass has saved, or has put back what it read, the status file keeps its start's reading.
    m_manager.setPassStartStatus(status);

    struct PassEnd {
        ZqSyncManager &manager;

        ~PassEnd() { manager.setPassStartStatus(std::nullopt); }
    } passEnd{m_manager};

    std::unique_ptr<ManagedObjectContext> pass = main.makePrivateChild();
    pass->setRemoteChangeMode(true);
    // Records the main context changes from here on may hold values the pass has not seen.
    m_manager.watchLocalEdits();
    // edited: the records the main context changed during the pass.
    const auto drop = [&](const QSet<QString> &edited) {
        pass->performAndWait([&] { pass->reset(); });
        restore(edited);
    };
    SyncReadPass read;
    bool failed = false;
    pass->performAndWait([&] {
        try {
            m_manager.applyRemoteChanges(*pass, read);
        } catch (const std::exception &error) {
            zqLogError(tag + QStringLiteral(": read pass failed: ") + zqDescribe(error));
            failed = true;
        }
    });
    if (failed) {
        drop(m_manager.takeLocalEdits());
        return;
    }
    if (m_readFinishedHook)
        m_readFinishedHook();

    // The save runs on the main thread, where the closing runs too: a close that began meanwhile is seen
    // there, and nothing is saved into a closing library. The local edits still unreported are captured
    // first; a record edited while the pass read it takes the pass's remote changes once more over its
    // current values, so that the save never puts an older value over a local edit.
    bool closed = false;
    bool saved = true;
    QString error;
    QSet<QString> edited;
    zqMainSync([&] {
        if (closing()) {
            closed = true;
            return;
        }
        main.processPendingChanges();
        edited = m_manager.takeLocalEdits();
        pass->performAndWait([&] {
            m_manager.reapplyToLocalEdits(*pass, read, edited);
            if (pass->hasChanges())
                saved = pass->save(&error);
        });
        if (saved) {
            main.processPendingChanges();
            saved = main.save(&error);
        }
        // Records of one name that another machine made too are joined once what it wrote is here.
        if (saved && (read.appliedChanges > 0 || m_operationNumber <= 0))
            joinSameNameRecords(main,
                                m_operationNumber <= 0 ? std::nullopt
                                                       : std::optional<std::set<QString>>(read.appliedKinds));
    });
    if (closed) {
        zqLogInfo(tag + QStringLiteral(": Library is closing after applyRemoteChanges, abort"));
        drop(m_manager.takeLocalEdits());
        return;
    }
    if (!saved) {
        zqLogWarning(QStringLiteral("#sync Save error: ") + error);
        drop(edited);
        return;
    }
    pass->performAndWait([&] { pass->reset(); });

    if (m_operationNumber <= 0) {
        zqMainSync([&] {
            if (!closing())
                completeInitialSetup(main);
        });
    }
}

void SyncOperation::joinSameNameRecords(ManagedObjectContext &main,
                                        const std::optional<std::set<QString>> &kinds)
{
    // In a context of its own, without the user's undo: the join is this machine's change, saved and
    // written like an edit, but not one the user made.
    const std::unique_ptr<ManagedObjectContext> join = zqMakePrivateContext(main);
    const SameNameMergeCounts counts = zqMergeSameNameRecords(*join, kinds);
    if (counts.joined == 0 && counts.moved == 0)
        return;
    QString error;
    bool saved = false;
    join->performAndWait([&] { saved = join->save(&error); });
    if (saved) {
        main.processPendingChanges();
        saved = main.save(&error);
    }
    if (!saved)
        zqLogWarning(QStringLiteral("#sync The records of one name could not be joined: ") + error);
}

void SyncOperation::fixEmptyEntries(ManagedObjectContext &main)
{
    static const Predicate empty =
        Predicate::andPredicate({zqPredicateActive(),
                                 Predicate::fromFormat(QStringLiteral(
                                     "asset == nil AND assetOriginal == nil AND busy == false AND ocr == "
                                     "false AND (gross == nil OR gross == 0) AND date == nil"))});
    const QList<ManagedObject *> documents =
        zqFetch(main, QString::fromLatin1(DocumentSchema::entityName), empty);
    if (documents.isEmpty())
        return;
    int moved = 0;
    for (ManagedObject *object : documents) {
        DocumentSchema document(object);
        // Entries another machine has edited since are the user's, empty or not.
        if (document.syncTime_() <= 2) {
            document.setZqIsArchived(true);
            ++moved;
        }
    }
    if (moved == 0)
        return;
    zqLogUserWarn(QStringLiteral("Moved %1 empty entries to trash. This is a one-time cleanup to fix entries "
                                 "created by early versions of the app with missing info.")
                      .arg(moved),
                  zqHelpLinkUserInfo(QStringLiteral("errempty")));
}

void SyncOperation::completeInitialSetup(ManagedObjectContext &main)
{
    // The currency of the user's locale stands in where the library names none.
    QString systemCurrency = QLocale().currencySymbol(QLocale::CurrencyIsoCode);
    if (systemCurrency.isEmpty())
        systemCurrency = QStringLiteral("USD");
    const std::shared_ptr<AppWorkspace> workspace = zqWorkspace(main);
    const std::optional<SettingsSchema> settings =
        zqGetRecord<SettingsSchema>(&main, QString::fromLatin1(SettingsSchema::singletonUid));
    // A library whose shared settings have not arrived still finishes its start-up (which makes them):
    // stopping here would leave it opening for ever.
    if (!settings)
        zqLogWarning(
            QStringLiteral("Settings unavailable during initial setup, using system default currency"));
    const QString currency = settings ? settings->sCurrency() : QString();
    if (settings && currency.isEmpty())
        zqLogWarning(QStringLiteral("Settings currency empty, using system default"));
    if (workspace)
        workspace->setDefaultCurrency(currency.isEmpty() ? systemCurrency : currency);
    // Once per library: the flag travels with the shared settings to every machine, saved with the moves.
    // Only a machine that has read the library's settings knows whether the clean-up ran already: one
    // that holds defaults alone (the settings not delivered yet) leaves it to a later start.
    if (settings && settings->zqHoldsLibrarySettings() && !settings->sDidFixEmptyEntries()) {
        fixEmptyEntries(main);
        SettingsSchema(settings->object()).setSDidFixEmptyEntries(true);
        zqSaveAndHandleError(main);
    }
    zqLogUser(QStringLiteral("Library initial setup complete"));
    // Named by its context, so that another library opening at the same time does not take it for its own.
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync, &main);
}
