// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QSettings;
class ZqUserDefaultsPrivate;

// The application's user defaults. A read looks, in this order, at the value the user set (kept by
// QSettings in the XDG config folder), at the value registered at launch (kept in memory for the run
// only, never written) and at the default the reader declares. Thread-safe; the shared instance lives
// for the process and works on the same file as a plain QSettings().
class ZqUserDefaults : public QObject
{
    Q_OBJECT
public:
    // Defaults over the given settings file, in INI form, with a registration domain of their own.
    explicit ZqUserDefaults(const QString &fileName, QObject *parent = nullptr);
    ~ZqUserDefaults() override;
    Q_DISABLE_COPY_MOVE(ZqUserDefaults)

    // The application's defaults; the QCoreApplication and its name must exist before the first call.
    static ZqUserDefaults &standard();

    // Adds the values to the registration domain; a key registered again takes the newer value.
    void registerDefaults(const QVariantMap &values);
    QVariantMap registeredDefaults() const;

    bool hasStoredValue(const QString &key) const;
    // The stored value, else the registered one, else declaredDefault.
    QVariant value(const QString &key, const QVariant &declaredDefault = {}) const;
    bool boolValue(const QString &key, bool declaredDefault = false) const;
    qint64 integerValue(const QString &key, qint64 declaredDefault = 0) const;
    QString stringValue(const QString &key, const QString &declaredDefault = {}) const;

    // Stores the value at once (also one equal to a default); an invalid value removes the stored one.
    void setValue(const QString &key, const QVariant &value);
    void removeValue(const QString &key);
    // Writes pending changes to the file; false when the file cannot be written.
    bool synchronize();

Q_SIGNALS:
    // A stored or registered value of the key changed through this object; on the changing thread.
    void valueChanged(const QString &key);

private:
    explicit ZqUserDefaults(std::unique_ptr<QSettings> settings);

    std::unique_ptr<ZqUserDefaultsPrivate> d;
};
