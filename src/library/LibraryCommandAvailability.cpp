// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibraryCommandAvailability.h"

using namespace Qt::StringLiterals;

const QStringList &LibraryCommandAvailability::readyOnlyActions()
{
    static const QStringList actions{
        u"doSaveCopyToFolder:"_s,
        u"doSaveCopyTo:"_s,
        u"doSync:"_s,
        u"doSyncFull:"_s,
        u"doImport:"_s,
        u"doImportFolder:"_s,
        u"doScan:"_s,
        u"doImportMenu:"_s,
        u"doImportFromGrandTotal:"_s,
        u"doExport:"_s,
        u"doReport:"_s,
        u"doNewEntry:"_s,
        u"doTrashDeletePermanentlyAll:"_s,
        u"doAddSearchTerm:"_s,
    };
    return actions;
}

bool LibraryCommandAvailability::isEnabled(const QString &action, LibraryState state, bool baseAnswer)
{
    if (state != LibraryState::ready && readyOnlyActions().contains(action))
        return false;
    return baseAnswer;
}
