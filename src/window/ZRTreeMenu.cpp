// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeMenu.h"

#include "foundation/ZqActionNames.h"
#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTreeObject.h"

using namespace Qt::StringLiterals;

namespace
{

// Turns a tree node into a plain list of context menu entries, which can be compared and tested
// without a view. zrTreeMenuItems checks the node's stored uid, its editable title and its type
// one after the other, and each check that matches appends its block, so a renamable contact node
// gets the record entries followed by those of the contacts section. The journal entries share one
// action and differ by tag, and zrIsJournalModeCode accepts the same codes as those tags.
ZRTreeMenuItem item(const QString &title, const QString &action, int tag = 0)
{
    return {title, action, tag, false};
}

ZRTreeMenuItem separator()
{
    return {{}, {}, 0, true};
}

// "New ..." and "Archive empty ..." of the contacts, categories or tags section.
void appendSection(QList<ZRTreeMenuItem> &items,
                   const QString &newTitle,
                   const QString &addAction,
                   const QString &archiveTitle,
                   const QString &archiveAction)
{
    items << item(newTitle, addAction) << separator() << item(archiveTitle, archiveAction);
}

} // namespace

// Keep these codes in step with the tags in zrTreeMenuItems and the modes ZRJournalSettings::read
// accepts; a code missing there would be read as months.
bool zrIsJournalModeCode(int code)
{
    return code == 1 || code == 3 || code == 4 || code == 6 || code == 52;
}

QList<ZRTreeMenuItem> zrTreeMenuItems(const ZRTreeObject *node, std::optional<bool> recordArchived)
{
    QList<ZRTreeMenuItem> items;
    if (!node)
        return items;
    // uid() falls back to the title, so without this test a node merely titled "trash" would be
    // offered the emptying of the trash. An absent uid equals none of the texts below.
    const std::optional<QString> uid = node->hasStoredUid() ? std::optional(node->uid()) : std::nullopt;
    if (uid == u"trash"_s)
        items << item(u"Empty Trash"_s, ZqAction::doEmptyTrash);
    if (uid == u"filter/recent"_s)
        items << item(u"Reset List"_s, ZqAction::doResetRecentList)
              << item(u"Last 24h group"_s, u"doResetRecentList24h:"_s);
    if (node->editableTitle()) {
        // The flag's presence decides whether the entry appears, its value which way it reads:
        // true gives "Unarchive".
        if (recordArchived)
            items << item(*recordArchived ? u"Unarchive"_s : u"Archive"_s, ZqAction::doToggleArchive);
        items << item(u"Rename"_s, ZqAction::doRenameFromMenu)
              << item(u"Delete"_s, ZqAction::doDeleteFromContextMenu) << separator();
    }
    // The slash in the prefix keeps out uids that merely begin with the same letters, while
    // "journal/2023/4" and "journal/others" match.
    if (uid && (*uid == u"journal"_s || uid->startsWith(u"journal/"_s))) {
        items << item(u"Show by document date"_s, ZqAction::doShowByDocumentDate)
              << item(u"Show by payment date"_s, ZqAction::doShowByPaymentDate) << separator()
              << item(u"Month"_s, ZqAction::doJournalView, 1)
              << item(u"Quarter"_s, ZqAction::doJournalView, 3)
              << item(u"Trimester"_s, ZqAction::doJournalView, 4)
              << item(u"Semester"_s, ZqAction::doJournalView, 6)
              << item(u"s.journalPerWeek"_s, ZqAction::doJournalView, 52);
    }
    // The section header is recognised by its uid, the nodes under it by their class; the same
    // holds for categories and tags below.
    if (uid == u"contacts"_s || dynamic_cast<const ZRContactTreeObject *>(node))
        appendSection(items,
                      u"New Contact"_s,
                      ZqAction::doAddSender,
                      u"Archive empty contacts"_s,
                      ZqAction::doArchiveContacts);
    if (uid == u"categories"_s || dynamic_cast<const ZRCategoryTreeObject *>(node))
        appendSection(items,
                      u"New Category"_s,
                      ZqAction::doAddCategory,
                      u"Archive empty categories"_s,
                      ZqAction::doArchiveCategories);
    if (uid == u"tags"_s || dynamic_cast<const ZRTagTreeObject *>(node))
        appendSection(items,
                      u"New Tag"_s,
                      ZqAction::doAddTag,
                      u"Archive empty tags"_s,
                      ZqAction::doArchiveTags);
    return items;
}
