// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqUserDefaults.h"

#include "foundation/ZqUserDefaultsPrivate.h"

// Keeps settings in a QSettings store and answers a read from the first layer that has the key:
// the stored value, the registered default, then the caller's default. The store and the
// registered map are used under one lock, and changes are announced after it is released. The
// typed readers go through value() and add only the conversion.
ZqUserDefaults::ZqUserDefaults(const QString &fileName, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZqUserDefaultsPrivate>(std::make_unique<QSettings>(fileName, QSettings::IniFormat)))
{
}

ZqUserDefaults::ZqUserDefaults(std::unique_ptr<QSettings> settings)
    : d(std::make_unique<ZqUserDefaultsPrivate>(std::move(settings)))
{
}

ZqUserDefaults::~ZqUserDefaults() = default;

// A default QSettings takes its names from QCoreApplication, so organization and application must
// be set before the first call.
ZqUserDefaults &ZqUserDefaults::standard()
{
    // Never destroyed: readers on other threads may still ask while the process exits.
    static ZqUserDefaults *instance = new ZqUserDefaults(std::make_unique<QSettings>());
    return *instance;
}

void ZqUserDefaults::registerDefaults(const QVariantMap &values)
{
    {
        const std::lock_guard guard(d->lock);
        for (auto it = values.begin(); it != values.end(); ++it)
            d->registered.insert(it.key(), it.value());
    }
    // The signal is sent for each key given, even where a stored value hides the new default.
    for (auto it = values.begin(); it != values.end(); ++it)
        Q_EMIT valueChanged(it.key());
}

QVariantMap ZqUserDefaults::registeredDefaults() const
{
    const std::lock_guard guard(d->lock);
    return d->registered;
}

bool ZqUserDefaults::hasStoredValue(const QString &key) const
{
    const std::lock_guard guard(d->lock);
    return d->settings->contains(key);
}

QVariant ZqUserDefaults::value(const QString &key, const QVariant &declaredDefault) const
{
    const std::lock_guard guard(d->lock);
    const QVariant stored = d->settings->value(key);
    // With 10 registered and 5 declared, a stored 3 gives 3, and no stored value gives 10.
    if (stored.isValid())
        return stored;
    return d->registered.value(key, declaredDefault);
}

bool ZqUserDefaults::boolValue(const QString &key, bool declaredDefault) const
{
    // The INI file keeps "true" and "false" as text, which QVariant turns into the Boolean.
    return value(key, declaredDefault).toBool();
}

qint64 ZqUserDefaults::integerValue(const QString &key, qint64 declaredDefault) const
{
    bool ok = false;
    // Text that is no number skips the registered default: stored "abc", registered 10 and
    // declared 5 give 5.
    const qint64 number = value(key, declaredDefault).toLongLong(&ok);
    return ok ? number : declaredDefault;
}

QString ZqUserDefaults::stringValue(const QString &key, const QString &declaredDefault) const
{
    return value(key, declaredDefault).toString();
}

void ZqUserDefaults::setValue(const QString &key, const QVariant &value)
{
    {
        const std::lock_guard guard(d->lock);
        // An invalid value deletes the entry, so that reads fall back to the defaults; removeValue
        // relies on this.
        if (value.isValid())
            d->settings->setValue(key, value);
        else
            d->settings->remove(key);
    }
    Q_EMIT valueChanged(key);
}

void ZqUserDefaults::removeValue(const QString &key)
{
    setValue(key, QVariant());
}

bool ZqUserDefaults::synchronize()
{
    const std::lock_guard guard(d->lock);
    // sync() also takes in changes other processes made to the store; no valueChanged is sent for
    // those.
    d->settings->sync();
    return d->settings->status() == QSettings::NoError;
}
