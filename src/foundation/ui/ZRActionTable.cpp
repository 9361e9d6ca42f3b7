// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRActionTable.h"

void ZRActionTable::add(const QString &action, Perform perform, Validate validate)
{
    m_entries.insert(action, Entry{std::move(perform), std::move(validate)});
}

bool ZRActionTable::perform(const QString &action, QObject *sender) const
{
    const auto found = m_entries.constFind(action);
    if (found == m_entries.constEnd())
        return false;
    // An action added with an empty function still counts as handled: the call is skipped, because
    // invoking an empty std::function throws, and the answer stays true.
    if (found->perform)
        found->perform(sender);
    return true;
}

bool ZRActionTable::validate(const QString &action, QAction *item) const
{
    const auto found = m_entries.constFind(action);
    if (found == m_entries.constEnd())
        return false;
    // Tested in this order so that an empty validator is not called.
    return !found->validate || found->validate(item);
}
