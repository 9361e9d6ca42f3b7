// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

class ZRTreeObject;

// One entry of the source tree's context menu: a title (a localisation key), the name of the action it
// sends ("doAddTag:") and the tag the action reads, or a separator.
struct ZRTreeMenuItem {
    QString title;
    QString action;
    int tag = 0;
    bool separator = false;

    bool operator==(const ZRTreeMenuItem &other) const = default;
};

// The context menu of a node as data: the trash offers emptying it, the recent imports their two list
// modes, a record's node (editable title) archiving, renaming and deleting, the journal and its periods
// the grouping modes, and the contacts, categories and tags sections and their nodes a new record and the
// archiving of the empty ones; any other node, and no node, an empty menu. `recordArchived` is the archived
// flag of the node's live record, none when it has none (then neither "Archive" nor "Unarchive").
QList<ZRTreeMenuItem> zrTreeMenuItems(const ZRTreeObject *node, std::optional<bool> recordArchived);

// The journal mode codes the journal section understands (months, quarters, trimesters, semesters, weeks).
bool zrIsJournalModeCode(int code);
