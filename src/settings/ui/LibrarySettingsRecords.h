// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class ZRDorvaneLibrary;

// The two settings records of one library as the settings panes use them: the shared record (synced)
// and this machine's record, on the library's main context. The records are only handed out once the
// library is ready, that is after its start-up sync: a record another machine made is on its way until
// then, and making one here would give the library two. Every edit is one change of the record saved at
// once, so that each becomes one sync transaction. Holds the library weakly. Main thread only.
class LibrarySettingsRecords : public QObject
{
    Q_OBJECT

public:
    explicit LibrarySettingsRecords(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                    QObject *parent = nullptr);
    ~LibrarySettingsRecords() override;

    std::shared_ptr<ZRDorvaneLibrary> library() const { return m_library.lock(); }

    // Whether the records can be used: the library is alive, ready and has its context.
    bool isAvailable() const;

    // None while the records are not available.
    std::optional<SettingsSchema> shared() const;
    std::optional<LocalSchema> local() const;

    // Applies the change to the record and saves the context; nothing while the records are not
    // available. A failed save is logged and presented by the save helper.
    void editShared(const std::function<void(SettingsSchema &record)> &change);
    void editLocal(const std::function<void(LocalSchema &record)> &change);

Q_SIGNALS:
    // The records became available, or one of them changed here, in another window or by a sync pass.
    void recordsChanged();

private:
    void follow(const std::shared_ptr<ZRDorvaneLibrary> &library);
    bool isOneOfTheRecords(const ManagedObject *object) const;
    template <typename Record>
    void edit(std::optional<Record> record, const std::function<void(Record &record)> &change);

    std::weak_ptr<ZRDorvaneLibrary> m_library;
    QList<QMetaObject::Connection> m_contextConnections;
};
