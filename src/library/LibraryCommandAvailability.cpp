// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibraryCommandAvailability.h"

#include "foundation/ZqActionNames.h"

using namespace Qt::StringLiterals;

// Answers whether a command may be sent: a fixed list of names is held back until the library is
// ready, and for all else the caller's own answer passes through.
const QStringList &LibraryCommandAvailability::readyOnlyActions()
{
    static const QStringList actions{
        ZqAction::doSaveCopyToFolder,
        ZqAction::doSaveCopyTo,
        ZqAction::doSync,
        ZqAction::doSyncFull,
        ZqAction::doImport,
        ZqAction::doImportFolder,
        ZqAction::doImportMenu,
        u"doImportFromGrandTotal:"_s,
        ZqAction::doExport,
        ZqAction::doReport,
        ZqAction::doNewEntry,
        u"doTrashDeletePermanentlyAll:"_s,
        u"doAddSearchTerm:"_s,
    };
    return actions;
}

bool LibraryCommandAvailability::isEnabled(const QString &action, LibraryState state, bool baseAnswer)
{
    // Names must match whole, case and colon included: while closing, "doAddSearchTerm:" gives
    // false even when baseAnswer is true.
    if (state != LibraryState::ready && readyOnlyActions().contains(action))
        return false;
    return baseAnswer;
}
