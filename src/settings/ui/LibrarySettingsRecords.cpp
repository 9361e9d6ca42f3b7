// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/LibrarySettingsRecords.h"

#include "library/ZRDorvaneLibrary.h"
#include "model/CoreDataContext.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectsDidChangeEvent.h"
#include "platform/store/SqliteStore.h"

// Watches one library for changes to its two settings records, and hands those records out for
// reading and for edits that are saved at once. A library state change re-aims the context
// connections through follow() and then emits recordsChanged; between state changes, the context's
// own change and reset events lead to the same signal. The records are not cached: shared() and
// local() ask the library again on each call, after passing isAvailable(). A null library leaves
// an object without connections whose accessors return nothing.
LibrarySettingsRecords::LibrarySettingsRecords(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                               QObject *parent)
    : QObject(parent)
    , m_library(library)
{
    if (!library)
        return;
    // The lambda locks the weak pointer instead of capturing the shared one, which would keep the
    // library alive through its own connection. The signal goes out on every state change, also on
    // leaving the ready state, so that listeners can withdraw what they show.
    connect(library.get(), &ZRDorvaneLibrary::libraryStateChanged, this, [this] {
        follow(m_library.lock());
        Q_EMIT recordsChanged();
    });
    // A library that is already ready may not change state again, so its context is connected
    // right away. In any other state this call connects nothing.
    follow(library);
}

LibrarySettingsRecords::~LibrarySettingsRecords() = default;

void LibrarySettingsRecords::follow(const std::shared_ptr<ZRDorvaneLibrary> &library)
{
    // State changes can come repeatedly. Without dropping the old connections first, one context
    // change would emit recordsChanged once for each connection left over.
    for (const QMetaObject::Connection &connection : std::as_const(m_contextConnections))
        disconnect(connection);
    m_contextConnections.clear();
    if (!library || !isAvailable())
        return;
    ManagedObjectContext *moc = library->moc().get();
    m_contextConnections.append(connect(moc,
                                        &ManagedObjectContext::objectsDidChange,
                                        this,
                                        [this](const ObjectsDidChangeEvent &event) {
                                            // Only updated and refreshed objects are looked at.
                                            // The first match ends the handler, so one event emits
                                            // at most once even when both records changed.
                                            for (const ChangeSet &set : event.changeSets) {
                                                for (const ObjectChange &change : set.updated) {
                                                    if (isOneOfTheRecords(change.object)) {
                                                        Q_EMIT recordsChanged();
                                                        return;
                                                    }
                                                }
                                                for (const ManagedObject *object : set.refreshed) {
                                                    if (isOneOfTheRecords(object)) {
                                                        Q_EMIT recordsChanged();
                                                        return;
                                                    }
                                                }
                                            }
                                        }));
    // A reset is passed on without looking for the records.
    m_contextConnections.append(
        connect(moc, &ManagedObjectContext::didReset, this, &LibrarySettingsRecords::recordsChanged));
}

bool LibrarySettingsRecords::isOneOfTheRecords(const ManagedObject *object) const
{
    if (object == nullptr)
        return false;
    // Both records are fetched anew for each object tested, and the match is by object address,
    // not by content.
    const std::optional<SettingsSchema> sharedRecord = shared();
    const std::optional<LocalSchema> localRecord = local();
    return (sharedRecord && sharedRecord->object() == object)
           || (localRecord && localRecord->object() == object);
}

bool LibrarySettingsRecords::isAvailable() const
{
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    // The order matters: the context is tested before its store is reached through it.
    return library && library->libraryState() == LibraryState::ready && library->moc()
           && !library->moc()->store().isRemoved();
}

std::optional<SettingsSchema> LibrarySettingsRecords::shared() const
{
    if (!isAvailable())
        return std::nullopt;
    // The library is locked a second time without a test, which holds only because isAvailable()
    // has just succeeded and nothing releases the library in between.
    return m_library.lock()->settingsShare();
}

std::optional<LocalSchema> LibrarySettingsRecords::local() const
{
    if (!isAvailable())
        return std::nullopt;
    return m_library.lock()->settingsLocal();
}

void LibrarySettingsRecords::editShared(const std::function<void(SettingsSchema &record)> &change)
{
    edit(shared(), change);
}

void LibrarySettingsRecords::editLocal(const std::function<void(LocalSchema &record)> &change)
{
    edit(local(), change);
}

// The template body can stay in this source file because its only callers, editShared() and
// editLocal(), are here too and instantiate it for their two record types.
template <typename Record>
void LibrarySettingsRecords::edit(std::optional<Record> record,
                                  const std::function<void(Record &record)> &change)
{
    if (!record)
        return;
    change(*record);
    // The save takes the whole context, not just the record, and runs after the change callback
    // has returned.
    zqSaveAndHandleError(*m_library.lock()->moc());
}
