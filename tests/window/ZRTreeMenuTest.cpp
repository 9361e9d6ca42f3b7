// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeMenu.h"

#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRJournalTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTrashTreeObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// The menu as text: titles, tags after a slash, "-" for separators.
QStringList described(const QList<ZRTreeMenuItem> &items)
{
    QStringList texts;
    for (const ZRTreeMenuItem &item : items) {
        // The separator is tested first, as its title and tag do not matter. A tag of 0 counts as
        // none and is left out, so a plain item reads "Rename" and a tagged one "Quarter/3".
        if (item.separator)
            texts.append(u"-"_s);
        else
            texts.append(item.title + (item.tag ? u"/"_s + QString::number(item.tag) : QString()));
    }
    return texts;
}

// Builds a node of the wanted class behind a base class pointer. The title is the same for all, so
// differences between menus come from the class, the uid, the editable flag or the archived state
// given to zrTreeMenuItems().
template <typename Node> std::shared_ptr<ZRTreeObject> node(const QString &uid, bool editable = false)
{
    auto made = std::make_shared<Node>(u"Name"_s);
    made->setUid(uid);
    made->setEditableTitle(editable);
    return made;
}

// The number after the slash is the tag of a mode item, one of the five codes that
// zrIsJournalModeCode() accepts. The two items for the date to use carry no tag.
const QStringList journal{u"Show by document date"_s,
                          u"Show by payment date"_s,
                          u"-"_s,
                          u"Month/1"_s,
                          u"Quarter/3"_s,
                          u"Trimester/4"_s,
                          u"Semester/6"_s,
                          u"s.journalPerWeek/52"_s};

} // namespace

TEST(ZRTreeMenuTest, EachKindOfNodeGetsItsItems)
{
    struct Case {
        const char *name;
        std::shared_ptr<ZRTreeObject> node;
        // Three states: false offers "Archive", true offers "Unarchive", and no value, for a node
        // without a record, leaves the item out.
        std::optional<bool> archived;
        QStringList expected;
    };

    const QStringList contactSection{u"New Contact"_s, u"-"_s, u"Archive empty contacts"_s};
    const QStringList categorySection{u"New Category"_s, u"-"_s, u"Archive empty categories"_s};
    const QStringList tagSection{u"New Tag"_s, u"-"_s, u"Archive empty tags"_s};
    // Ends with a separator because the items of the section always follow. A live contact thus
    // reads "Archive", these three, then the three of the contacts section.
    const QStringList record{u"Rename"_s, u"Delete"_s, u"-"_s};
    // Several rows mark borders. Without an archived state an editable contact loses only its
    // first item, while "contacts/none", whose title is not editable, keeps just the section's
    // items. The journal menu appears for "journal" and "journal/2024" but not for "journalist" or
    // "Journal", so neither a bare prefix test nor one that ignores case would pass.
    const Case cases[] = {
        {"trash", node<ZRTrashTreeObject>(u"trash"_s), std::nullopt, {u"Empty Trash"_s}},
        {"recent",
         node<ZRTreeObject>(u"filter/recent"_s),
         std::nullopt,
         {u"Reset List"_s, u"Last 24h group"_s}},
        {"live contact",
         node<ZRContactTreeObject>(u"c1"_s, true),
         false,
         QStringList{u"Archive"_s} + record + contactSection},
        {"archived contact",
         node<ZRContactTreeObject>(u"c1"_s, true),
         true,
         QStringList{u"Unarchive"_s} + record + contactSection},
        {"contact without record",
         node<ZRContactTreeObject>(u"c1"_s, true),
         std::nullopt,
         record + contactSection},
        {"documents without contact",
         node<ZRContactTreeObject>(u"contacts/none"_s),
         std::nullopt,
         contactSection},
        {"contacts section", node<ZRGroupTreeObject>(u"contacts"_s), std::nullopt, contactSection},
        {"category",
         node<ZRCategoryTreeObject>(u"k1"_s, true),
         false,
         QStringList{u"Archive"_s} + record + categorySection},
        {"categories section", node<ZRGroupTreeObject>(u"categories"_s), std::nullopt, categorySection},
        {"tag", node<ZRTagTreeObject>(u"t1"_s, true), false, QStringList{u"Archive"_s} + record + tagSection},
        {"tags section", node<ZRGroupTreeObject>(u"tags"_s), std::nullopt, tagSection},
        {"journal", node<ZRGroupTreeObject>(u"journal"_s), std::nullopt, journal},
        {"journal year", node<ZRJournalTreeObject>(u"journal/2024"_s), std::nullopt, journal},
        {"journal-like uid", node<ZRTreeObject>(u"journalist"_s), std::nullopt, {}},
        {"Journal in capitals", node<ZRTreeObject>(u"Journal"_s), std::nullopt, {}},
        {"all", node<ZRTreeObject>(u"all"_s), std::nullopt, {}},
        {"settings", node<ZRTreeObject>(u"settings"_s), std::nullopt, {}},
        {"starred", node<ZRTreeObject>(u"filter/starred"_s), std::nullopt, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(described(zrTreeMenuItems(c.node.get(), c.archived)), c.expected) << c.name;
    // A null node, as when nothing was clicked, gives an empty menu.
    EXPECT_TRUE(zrTreeMenuItems(nullptr, std::nullopt).isEmpty());
}

TEST(ZRTreeMenuTest, ItemsNameTheirActions)
{
    const auto contact = node<ZRContactTreeObject>(u"c1"_s, true);
    QStringList actions;
    for (const ZRTreeMenuItem &item : zrTreeMenuItems(contact.get(), false))
        actions.append(item.action);
    // The order matches the "live contact" row above, item by item. Separators take a place in the
    // list with an empty action.
    EXPECT_EQ(actions,
              (QStringList{u"doToggleArchive:"_s,
                           u"doRenameFromMenu:"_s,
                           u"doDeleteFromContextMenu:"_s,
                           QString(),
                           u"doAddSender:"_s,
                           QString(),
                           u"doArchiveContacts:"_s}));
    QStringList journalActions;
    // A plain ZRTreeObject is enough here: the uid "journal" brings up the menu, not the class of
    // the node.
    for (const ZRTreeMenuItem &item : zrTreeMenuItems(node<ZRTreeObject>(u"journal"_s).get(), std::nullopt))
        journalActions.append(item.action);
    EXPECT_EQ(journalActions.first(), u"doShowByDocumentDate:"_s);
    // The action of the week item does not name the mode; its tag 52 does, so the two have to stay
    // together.
    EXPECT_EQ(journalActions.last(), u"doJournalView:"_s);
}

TEST(ZRTreeMenuTest, JournalCodes)
{
    // The range goes past both ends of the valid codes, so that negative numbers, 0, and
    // neighbours such as 2, 5, 51 and 53 are refused too.
    for (int code = -1; code < 60; ++code)
        EXPECT_EQ(zrIsJournalModeCode(code), code == 1 || code == 3 || code == 4 || code == 6 || code == 52)
            << code;
}
