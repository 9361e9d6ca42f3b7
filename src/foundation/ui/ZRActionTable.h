// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QObject;

// The named actions of one target with what each does and, optionally, when an item sending it is
// enabled: the usual body of an action target, which forwards its three calls here.
class ZRActionTable
{
public:
    using Perform = std::function<void(QObject *sender)>;
    // Answers whether the item (none for a direct send) is enabled; may check or hide it.
    using Validate = std::function<bool(QAction *item)>;

    // A second entry for the same action replaces the first.
    void add(const QString &action, Perform perform, Validate validate = {});

    bool contains(const QString &action) const { return m_entries.contains(action); }

    QStringList actions() const { return m_entries.keys(); }

    // False when the table has no such action.
    bool perform(const QString &action, QObject *sender) const;

    // True for an action without a validator, false for one the table does not have.
    bool validate(const QString &action, QAction *item) const;

private:
    struct Entry {
        Perform perform;
        Validate validate;
    };

    QHash<QString, Entry> m_entries;
};
