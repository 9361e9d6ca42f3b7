// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/AppSharedUserDefaultsController.h"

#include "foundation/ZqUserDefaults.h"

// Forwards reads and writes to the shared standard defaults and keeps no copy; valueChanged is
// relayed from that store, so setValue() emits nothing itself and listeners hear what the store
// announces, whoever wrote it.
AppSharedUserDefaultsController::AppSharedUserDefaultsController(QObject *parent)
    : QObject(parent)
{
    connect(&defaults(), &ZqUserDefaults::valueChanged, this, &AppSharedUserDefaultsController::valueChanged);
}

ZqUserDefaults &AppSharedUserDefaultsController::defaults()
{
    return ZqUserDefaults::standard();
}

QVariant AppSharedUserDefaultsController::value(const QString &key) const
{
    return defaults().value(key);
}

void AppSharedUserDefaultsController::setValue(const QString &key, const QVariant &value)
{
    defaults().setValue(key, value);
}
