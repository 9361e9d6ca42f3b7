// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqDebouncer.h"

#include <QString>

// The search text of one library, which its window's search field and its document list share. A new
// text is held at once and announced (zq_didChangeSearchString) once per burst of changes, 0.1 s after the
// last, so that typing refetches once. Owned by the library; main thread.
class LibrarySearchText
{
public:
    LibrarySearchText();

    const QString &text() const { return m_text; }

    // False for the text held already: nothing changes and nothing is announced.
    bool setText(const QString &text);
    // The term after the text, a space between, or alone for an empty text; false for an empty term.
    bool addTerm(const QString &term);
    // A pending announcement is dropped (the library is closing).
    void cancelAnnouncement();

private:
    QString m_text;
    ZqDebouncer m_announcement;
};
