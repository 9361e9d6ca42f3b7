// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <optional>

// The two settings records of a library: the shared one (SettingsSchema, the same uid everywhere) and this
// machine's (LocalSchema, uid = device id). Both are singletons that only the root context creates.

// Finds or creates both settings records on the main context, saving what it creates. Called once while the
// library opens, so that later readers (child contexts included) only ever find them.
void zqEnsureSettingsRecords(ManagedObjectContext &mainContext);

// One value of the shared settings record, read on the context's queue through SettingsSchema::zqSingleton
// (which creates the record when the store has none): zqSharedSetting(context,
// &SettingsSchema::sShowContact). None, with no record created, when the context's store is out of use. Any
// thread.
template <typename Value>
std::optional<Value> zqSharedSetting(ManagedObjectContext &moc, Value (SettingsSchema::*keyPath)() const)
{
    if (moc.store().isRemoved())
        return std::nullopt;
    std::optional<Value> value;
    moc.performAndWait([&] { value = (SettingsSchema::zqSingleton(moc).*keyPath)(); });
    return value;
}
