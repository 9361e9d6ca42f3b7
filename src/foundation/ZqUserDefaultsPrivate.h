// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QVariantMap>

#include <memory>
#include <mutex>

class ZqUserDefaultsPrivate
{
public:
    explicit ZqUserDefaultsPrivate(std::unique_ptr<QSettings> settings)
        : settings(std::move(settings))
    {
    }

    // QSettings is reentrant, not thread-safe: every use of it and of the registration goes under the lock.
    mutable std::mutex lock;
    std::unique_ptr<QSettings> settings;
    QVariantMap registered;
};
