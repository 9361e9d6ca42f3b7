// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <mutex>
#include <optional>

// A small key-value store kept in one property-list file (XML or binary when read, XML when written): the
// settings file of the older library format. Starts from defaults, lays the file's entries over them,
// and writes the whole dictionary back atomically when it is dirty. Values are property-list types:
// text, bool, integer, double, QDateTime, QByteArray, lists and maps of these.
class ZRDorvaneSettings : public QObject
{
    Q_OBJECT
public:
    // A store that lives only in memory.
    explicit ZRDorvaneSettings(const QVariantMap &defaults = {}, QObject *parent = nullptr);
    // path: a file path or a file URL text; an empty text gives a store in memory.
    ZRDorvaneSettings(const QString &path, const QVariantMap &defaults, QObject *parent = nullptr);
    ~ZRDorvaneSettings() override;
    Q_DISABLE_COPY_MOVE(ZRDorvaneSettings)

    const std::optional<QString> &path() const { return m_path; }

    bool isDirty() const;
    QVariantMap data() const;
    void setData(const QVariantMap &data);

    // The stored value, or an invalid QVariant.
    QVariant value(const QString &key) const;
    // An invalid value removes the key; a value equal to the stored one changes nothing.
    void setValue(const QString &key, const QVariant &value);

    // The by-key path that interface bindings use: changes the value and writes the file at once.
    QVariant valueForUndefinedKey(const QString &key) const { return value(key); }

    bool setValueForUndefinedKey(const QString &key, const QVariant &value);

    // Writes the store; on failure it stays dirty so that a later synchronize tries again.
    bool flush();
    // Writes when dirty; true when nothing was pending or the write succeeded.
    bool synchronize();

    // Reads a property-list file whose root is a dictionary; none when it is missing or not one.
    static std::optional<QVariantMap> readPropertyList(const QString &path);
    // The same for a property list's bytes (XML or binary), with no log line.
    static std::optional<QVariantMap> readPropertyListData(const QByteArray &bytes);
    // Writes the map as an XML property list through a temporary file and a rename; false on failure
    // (including a value that is not a property-list type).
    static bool writePropertyList(const QString &path, const QVariantMap &map);

Q_SIGNALS:
    void valueWillChange(const QString &key);
    void valueChanged(const QString &key);

private:
    std::optional<QString> m_path;
    bool m_dirty = false;
    QVariantMap m_data;
    mutable std::recursive_mutex m_lock;
};
