// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibrarySearchText.h"

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"

namespace
{

// Holds a new search text at once but posts its notification through a debouncer, so text() is
// ahead of what observers have heard.
constexpr double announcementDelaySeconds = 0.1;

} // namespace

LibrarySearchText::LibrarySearchText()
    : m_announcement(announcementDelaySeconds)
{
}

bool LibrarySearchText::setText(const QString &text)
{
    // Compared with the held text, not the last announced one: "a" to "ab" and back still
    // announces.
    if (text == m_text)
        return false;
    m_text = text;
    m_announcement.call([] { ZqNotificationCenter::defaultCenter().post(zq_didChangeSearchString); });
    return true;
}

bool LibrarySearchText::addTerm(const QString &term)
{
    if (term.isEmpty())
        return false;
    return setText(m_text.isEmpty() ? term : m_text + u' ' + term);
}

void LibrarySearchText::cancelAnnouncement()
{
    m_announcement.cancel();
}
