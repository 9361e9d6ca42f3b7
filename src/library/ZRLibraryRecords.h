// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/LibraryState.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <memory>
#include <optional>

class ManagedObjectContext;
class UserLogStore;
class ZRLibraryCommands;
class ZRLibraryDocumentEvents;
class ZRLibraryWorkers;
class ZRState;
class ZqCoreDataManager;
class ZqLibraryImport;
class ZqLibrarySyncEngine;
class ZqOpenLibrary;
class ZqSafeArrayController;
class ZqStorage;

// The records role: what the library's views read and edit of it. Thread contract: MAIN THREAD ONLY,
// checked in debug builds by every accessor of the main context, the settings records, the currency, the
// document events, the view state, the search text, the sync engine, the storage and the import queue;
// only libraryState(), uid(), displayName() and fileURL() may be read from any thread. A view holds this
// role (weakly when it outlives nothing it watches); a view that queues work hands its worker workers(),
// never this role or the main context.
class ZRLibraryRecords : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int libraryState READ libraryStateValue NOTIFY libraryStateChanged)

public:
    using QObject::QObject;
    ~ZRLibraryRecords() override = default;

    // --- Any thread

    virtual LibraryState libraryState() const = 0;

    int libraryStateValue() const { return static_cast<int>(libraryState()); }

    // The 20-character uid that names the library object in log lines.
    virtual const QString &uid() const = 0;
    // The name its windows show: the folder's name without its extension.
    virtual QString displayName() const = 0;
    // The library folder; none before the library was read.
    virtual std::optional<QUrl> fileURL() const = 0;

    // --- Main thread

    // The main-queue context; null before the database is set up and after the closing.
    virtual std::shared_ptr<ManagedObjectContext> moc() const = 0;
    // The context only while the library is ready; null while it starts or closes.
    virtual ManagedObjectContext *safeMOC() const = 0;
    // The guarded access to the main context for edits that must not start once the library is closing:
    // taken on the main thread, its bodies may then run on any thread (in a private child there). Null
    // before the database is set up; never replaced, and kept as long as the library.
    virtual ZqCoreDataManager *core() const = 0;
    // The shared and the per-machine settings record of the main-queue context; none without context.
    virtual std::optional<SettingsSchema> settingsShare() = 0;
    virtual std::optional<LocalSchema> settingsLocal() = 0;
    // The default currency of the library's workspace ("USD" without one).
    virtual QString currency() const = 0;
    // The default currency, the used ones, a "---" separator, then the built-in list.
    virtual QVariantList supportedCurrencies() = 0;
    // The reference the next confirmed document gets, and the raising of its counter.
    virtual QString nextReferenceNumber() = 0;
    virtual void updateNextReferenceNumber() = 0;
    // The document events the views follow; as long-lived as the library.
    virtual ZRLibraryDocumentEvents *documentEvents() const = 0;
    // What the library's windows show (the list's node and filter).
    virtual std::shared_ptr<ZRState> viewState() const = 0;
    virtual void setViewState(std::shared_ptr<ZRState> state) = 0;
    // The search field's text; searchStringChanged follows each change.
    virtual const QString &searchString() const = 0;
    virtual void setSearchString(const QString &text) = 0;
    virtual void doAddSearchTerm(const QString &term) = 0;
    // The number of the library's active documents; countChanged follows each change.
    virtual qint64 count() const = 0;
    // The messages the user log keeps for the library's window; as long-lived as the library.
    virtual UserLogStore *userLog() const = 0;
    // The library's contacts, categories and tags sorted by title; null without context.
    virtual ZqSafeArrayController *sendersArrayController() = 0;
    virtual ZqSafeArrayController *categoriesArrayController() = 0;
    virtual ZqSafeArrayController *tagsArrayController() = 0;
    // The sync engine and the storage of the library folder, for the history of a record; null before
    // the start-up and after the closing.
    virtual std::shared_ptr<ZqLibrarySyncEngine> syncEngine() const = 0;
    virtual std::shared_ptr<ZqStorage> storage() const = 0;
    // The import queue, which also runs the library's own queued work; null without one.
    virtual ZqLibraryImport *importModule() const = 0;

    // The roles a view hands on: the workers role for the work it queues (null once the library is no
    // longer held in a shared pointer), the commands role for its menus.
    virtual std::shared_ptr<ZRLibraryWorkers> workers() = 0;
    virtual ZRLibraryCommands &commands() = 0;

Q_SIGNALS:
    // On the main thread, after every state change (also when the state stays the same).
    void libraryStateChanged(int state, int oldState);
    void documentEditedChanged(bool edited);
    void nextReferenceNumberChanged();
    void searchStringChanged();
    void countChanged();
};

// The records role of the library a view or window names (ZRLibraryAware::library()); null when it names
// none. Any thread.
std::shared_ptr<ZRLibraryRecords> zrLibraryRecords(const std::shared_ptr<ZqOpenLibrary> &library);

// The same library as the interface layers name it (ZRLibraryAware); null for null. Any thread.
std::shared_ptr<ZqOpenLibrary> zrOpenLibrary(const std::shared_ptr<ZRLibraryRecords> &records);
