// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeMenu.h"

#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTreeObject.h"

using namespace Qt::StringLiterals;

namespace
{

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

bool zrIsJournalModeCode(int code)
{
    return code == 1 || code == 3 || code == 4 || code == 6 || code == 52;
}

QList<ZRTreeMenuItem> zrTreeMenuItems(const ZRTreeObject *node, std::optional<bool> recordArchived)
{
    QList<ZRTreeMenuItem> items;
    if (!node)
        return items;
    const std::optional<QString> uid = node->hasStoredUid() ? std::optional(node->uid()) : std::nullopt;
    if (uid == u"trash"_s)
        items << item(u"Empty Trash"_s, u"doEmptyTrash:"_s);
    if (uid == u"filter/recent"_s)
        items << item(u"Reset List"_s, u"doResetRecentList:"_s)
              << item(u"Last 24h group"_s, u"doResetRecentList24h:"_s);
    if (node->editableTitle()) {
        if (recordArchived)
            items << item(*recordArchived ? u"Unarchive"_s : u"Archive"_s, u"doToggleArchive:"_s);
        items << item(u"Rename"_s, u"doRenameFromMenu:"_s) << item(u"Delete"_s, u"doDeleteFromContextMenu:"_s)
              << separator();
    }
    if (uid && (*uid == u"journal"_s || uid->startsWith(u"journal/"_s))) {
        items << item(u"Show by document date"_s, u"doShowByDocumentDate:"_s)
              << item(u"Show by payment date"_s, u"doShowByPaymentDate:"_s) << separator()
              << item(u"Month"_s, u"doJournalView:"_s, 1) << item(u"Quarter"_s, u"doJournalView:"_s, 3)
              << item(u"Trimester"_s, u"doJournalView:"_s, 4) << item(u"Semester"_s, u"doJournalView:"_s, 6)
              << item(u"s.journalPerWeek"_s, u"doJournalView:"_s, 52);
    }
    if (uid == u"contacts"_s || dynamic_cast<const ZRContactTreeObject *>(node))
        appendSection(items,
                      u"New Contact"_s,
                      u"doAddSender:"_s,
                      u"Archive empty contacts"_s,
                      u"doArchiveContacts:"_s);
    if (uid == u"categories"_s || dynamic_cast<const ZRCategoryTreeObject *>(node))
        appendSection(items,
                      u"New Category"_s,
                      u"doAddCategory:"_s,
                      u"Archive empty categories"_s,
                      u"doArchiveCategories:"_s);
    if (uid == u"tags"_s || dynamic_cast<const ZRTagTreeObject *>(node))
        appendSection(items, u"New Tag"_s, u"doAddTag:"_s, u"Archive empty tags"_s, u"doArchiveTags:"_s);
    return items;
}
