// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"
#include "model/BaseSchema.h"
#include "model/CoreDataContext.h"
#include "model/SettingsRecords.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "window/ui/ZRTreeActions.h"
#include "window/ui/ZRTreeActionsProvider.h"
#include "window/ui/ZRTreeLibraryAccess.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// A library without a folder for the tree's actions: a store of the shipped model, its main context with
// the settings records, a database manager, a ready flag, and counters for the trash and paste calls.
class TestTreeLibrary : public ZRTreeLibraryAccess
{
public:
    TestTreeLibrary()
    {
        BaseSchema::installInsertDefaults(*main);
        zqEnsureSettingsRecords(*main);
        QObject::connect(main.get(), &ManagedObjectContext::didSave, main.get(), [this] { ++saves; });
    }

    ZqCoreDataManager *core() const override { return manager.get(); }

    std::shared_ptr<ManagedObjectContext> moc() const override { return main; }

    bool isReady() const override { return ready; }

    void emptyTrash() override { ++trashCalls; }

    void importData(const QMimeData &data) override { pasted.append(data.formats()); }

    template <typename Schema> Schema insert(const QString &title = {})
    {
        Schema record(main->insertObject(QString::fromLatin1(Schema::entityName)));
        if (!title.isNull())
            record.setTitle(title);
        return record;
    }

    void save() { zqSaveAndHandleError(*main); }

    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store =
        std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("library.sqlite")),
                                      ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::shared_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
    std::unique_ptr<ZqCoreDataManager> manager = std::make_unique<ZqCoreDataManager>(main);
    bool ready = true;
    int saves = 0;
    int trashCalls = 0;
    QList<QStringList> pasted;
};

// A view controller stand-in: the tree controller, the library (none while `library` is null) and a view.
class TestTreeProvider : public ZRTreeActionsProvider
{
public:
    ZRTreeController *treeController() const override { return tree; }

    std::shared_ptr<ZRTreeLibraryAccess> treeLibrary() const override { return library; }

    QWidget *treeActionsView() const override { return view; }

    bool doShowViewControllerFor(ZRTreeObject *node) override
    {
        shown.append(node);
        return true;
    }

    ZRTreeController *tree = nullptr;
    std::shared_ptr<TestTreeLibrary> library;
    QWidget *view = nullptr;
    QList<ZRTreeObject *> shown;
};

// The window of the tree: an action target that forwards to the tree's actions, as the view controllers
// showing the tree do.
class TreeWindow : public QWidget, public ZRActionTarget
{
public:
    bool respondsToAction(const QString &action) const override
    {
        return actions && actions->respondsToAction(action);
    }

    void performAction(const QString &action, QObject *sender) override
    {
        actions->performAction(action, sender);
    }

    bool validateAction(const QString &action, QAction *item) override
    {
        return actions->validateAction(action, item);
    }

    ZRTreeActions *actions = nullptr;
};
