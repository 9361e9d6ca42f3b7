// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QUrl>

// A problem the sync engine's read pass found that the user should act on, presented as an alert (with
// its help page) through zqPresentError() as well as written to the user log. Plain value.
class SyncReadWarning : public UserFacingError
{
public:
    enum class Case {
        // Transaction files of other machines that were missing or damaged for too long, or in a
        // rebuild, and that the reader went on without. count: how many.
        transactionsSkipped,
        // Change lines of other machines' files that could not be read and were left out. count: how many.
        changeLinesDropped,
        // Files of other machines written in a newer format than this version reads: held back whole until
        // this computer is updated. count: how many machines.
        newerFormat
    };

    SyncReadWarning(Case errorCase, qint64 count);

    Case errorCase() const { return m_case; }

    // The help page on what the user can do.
    QUrl helpUrl() const;

private:
    Case m_case;
};
