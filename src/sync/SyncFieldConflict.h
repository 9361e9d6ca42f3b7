// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// Whether the remote value of one key of a change replaces the local one. Each record keeps, per key, the
// version at which the key last changed; the change carries the version its client wrote it at. The newer
// version wins; equal versions go to the client whose id sorts first, so that every machine that sees the
// same changes ends with the same value. Works on the history and affected keys of one change being
// applied, which nobody else sees meanwhile; takes no lock.
class SyncFieldConflict
{
public:
    SyncFieldConflict(ZqJsonValue::Object &history,
                      QSet<QString> &affectedKeys,
                      const ZqJsonValue::Object &change,
                      qint64 vtRemote,
                      QString kindName,
                      QString uid,
                      QString remoteClientId,
                      QString localClientId,
                      bool quiet);

    // True when the remote value is to be taken; the key's history entry then holds vtRemote and the key
    // is among the affected keys. False leaves both alone. quiet: no log line (a rebuild reads everything).
    bool changeNewerAsHistory(const QString &key);

    qint64 vtRemote() const { return m_vtRemote; }

    // A key whose value this machine wrote and the change replaces; tie: the versions were equal (both
    // machines changed it from the same version: certainly at the same time).
    struct Replaced {
        QString key;
        bool tie = false;
    };

    // The keys of this machine's own values the change replaced, in the order they were decided; a key
    // whose value this machine had from another client is not among them.
    const std::vector<Replaced> &replacedLocalValues() const { return m_replaced; }

    // Whether some key of the change lost to a local value (the change reached the record, but not all
    // of it holds).
    bool someKeyLost() const { return m_someKeyLost; }

    // Records which client wrote the key's current value (in the history, under writersKey). Equal
    // versions are settled between the writers of the two values: with more than two machines, the
    // local value may have come from a third, and settling against this machine's own id would let the
    // outcome depend on the order in which changes arrive.
    static void recordWriter(ZqJsonValue::Object &history, const QString &key, const QString &clientId);
    static constexpr const char *writersKey = "~writers";

private:
    // The writer of `key` in the history's writers entry, which becomes an object when it is none.
    static void setWriter(ZqJsonValue &writers, const QString &key, const QString &clientId);
    // The writer of the local value: as recorded, else this machine (histories of older versions).
    QString localWriter(const QString &key) const;
    std::optional<QString> recordedWriter(const QString &key) const;

    ZqJsonValue::Object &m_history;
    QSet<QString> &m_affectedKeys;
    const ZqJsonValue::Object &m_change;
    qint64 m_vtRemote;
    QString m_kindName;
    QString m_uid;
    QString m_remoteClientId;
    QString m_localClientId;
    bool m_quiet;
    std::vector<Replaced> m_replaced;
    bool m_someKeyLost = false;
    ZqJsonValue *m_writers = nullptr; // the history's writers entry, once a key was taken
};
