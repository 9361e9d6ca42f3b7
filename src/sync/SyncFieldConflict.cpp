// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncFieldConflict.h"

#include "foundation/ZqLogger.h"

namespace
{

// Looked up for every key a change sets: made once.
const QString &writersName()
{
    // The history holds the time of each key and, under this one name, an object that maps keys to
    // the client that wrote them.
    static const QString name = QString::fromLatin1(SyncFieldConflict::writersKey);
    return name;
}

} // namespace

SyncFieldConflict::SyncFieldConflict(ZqJsonValue::Object &history,
                                     QSet<QString> &affectedKeys,
                                     const ZqJsonValue::Object &change,
                                     qint64 vtRemote,
                                     QString kindName,
                                     QString uid,
                                     QString remoteClientId,
                                     QString localClientId,
                                     bool quiet)
    : m_history(history)
    , m_affectedKeys(affectedKeys)
    , m_change(change)
    , m_vtRemote(vtRemote)
    , m_kindName(std::move(kindName))
    , m_uid(std::move(uid))
    , m_remoteClientId(std::move(remoteClientId))
    , m_localClientId(std::move(localClientId))
    , m_quiet(quiet)
{
    // Every key of the change may be taken: the set grows once, not step by step over a record's keys.
    m_affectedKeys.reserve(m_affectedKeys.size() + qsizetype(change.size()));
}

// Decides whether the remote value of one key is taken: the later time wins, so against a local
// 100 a remote 105 is taken and a remote 95 refused. Taking it records the time, the writer and
// the affected key; refusing it leaves the history unchanged and sets m_someKeyLost.
bool SyncFieldConflict::changeNewerAsHistory(const QString &key)
{
    // Stays empty when the key has no entry or one that is not a number; the remote value is then
    // taken without a comparison.
    std::optional<qint64> local;
    // Where the key's entry is, or goes: it is looked up once, for the reading and the writing.
    const auto at = m_history.lower_bound(key);
    const bool present = at != m_history.end() && at->first == key;
    if (present) {
        const ZqJsonValue &entry = at->second;
        if (entry.kind() == ZqJsonValue::Kind::integer || entry.kind() == ZqJsonValue::Kind::number)
            local = entry.toInt64();
    }
    // Only logged: a rebuild applies every key of every record quietly, and must not pay for the text.
    const auto path = [&]() -> QString { return m_kindName + u'.' + key; };
    if (local && *local > m_vtRemote) {
        if (!m_quiet)
            zqLogDebug(QStringLiteral("#sync #read ✅ Local value is newer for ") + path());
        m_someKeyLost = true;
        return false;
    }
    if (local && *local == m_vtRemote) {
        if (!m_quiet) {
            const auto value = m_change.find(key);
            const QString printed =
                (value == m_change.end() ? ZqJsonValue() : value->second).description().section(u'\n', 0, 0);
            zqLogWarning(QStringLiteral("Conflict detected for ") + path() + u'=' + printed
                         + QStringLiteral(" for #") + m_uid + QStringLiteral(" at time ")
                         + QString::number(m_vtRemote));
        }
        // At equal times the smaller client id wins, by text order: a local "a" holds against a
        // remote "b", a local "c" gives way. The choice depends only on the two ids, so machines
        // that compare the same pair agree.
        if (localWriter(key) < m_remoteClientId) {
            if (!m_quiet)
                zqLogDebug(QStringLiteral("✅ Local value wins for ") + path());
            m_someKeyLost = true;
            return false;
        }
        if (!m_quiet)
            zqLogDebug(QStringLiteral("✅ Remote value wins for ") + path());
    }
    if (!m_quiet)
        zqLogDebug(QStringLiteral("✅ Remote value is used for ") + path());
    // Has to be noted before setWriter() overwrites the writer. Only a recorded local id counts
    // here, not the fallback of localWriter(); the flag tells a tie from an older value.
    if (local && recordedWriter(key) == m_localClientId)
        m_replaced.push_back({key, *local == m_vtRemote});
    ZqJsonValue version(static_cast<long long>(m_vtRemote));
    if (present)
        at->second = std::move(version);
    else
        m_history.emplace_hint(at, key, std::move(version));
    // Found once per change: the history's entries stay where they are while keys are added.
    if (!m_writers)
        m_writers = &m_history[writersName()];
    setWriter(*m_writers, key, m_remoteClientId);
    m_affectedKeys.insert(key);
    return true;
}

// A key without a recorded writer is taken to have been written on this machine.
QString SyncFieldConflict::localWriter(const QString &key) const
{
    return recordedWriter(key).value_or(m_localClientId);
}

// Empty when the writers' object is absent or not an object, or when it has no text for the key.
std::optional<QString> SyncFieldConflict::recordedWriter(const QString &key) const
{
    const auto writers = m_history.find(writersName());
    if (writers != m_history.end() && writers->second.isObject()) {
        const auto writer = writers->second.object().find(key);
        if (writer != writers->second.object().end() && writer->second.isString())
            return writer->second.toString();
    }
    return std::nullopt;
}

// For a history passed in directly; it looks the writers' entry up on each call and creates it if
// needed, where changeNewerAsHistory() keeps a pointer to it.
void SyncFieldConflict::recordWriter(ZqJsonValue::Object &history,
                                     const QString &key,
                                     const QString &clientId)
{
    setWriter(history[writersName()], key, clientId);
}

void SyncFieldConflict::setWriter(ZqJsonValue &writers, const QString &key, const QString &clientId)
{
    // A newly created entry is not an object yet. An existing object is kept, so the writers of
    // other keys survive.
    if (!writers.isObject())
        writers = ZqJsonValue(ZqJsonValue::Object());
    writers.objectRef()[key] = ZqJsonValue(clientId);
}
