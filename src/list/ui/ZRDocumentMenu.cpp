// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentMenu.h"

#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace
{

// Builds the document entries of a menu from three constant tables, whose order is the order on
// screen. Each row becomes an action named for the list action it stands for, or a separator, and
// the "Mark as" submenu goes between the leading and trailing rows. Nothing is connected here, so
// the object name is what ties an entry to its action.
struct DocumentItem {
    QLatin1StringView action; // none: a separator
    const char16_t *titleKey;
    const char16_t *shortcut;
};

constexpr DocumentItem leadingItems[] = {
    {ZqAction::doDuplicateEntry, u"list.menu.duplicate", u"Ctrl+D"},
    {{}, nullptr, nullptr},
    {ZqAction::doConfirm, u"list.menu.confirm", u"Ctrl+Return"},
    {ZqAction::doConfirmAndPaid, u"list.menu.confirmAndPaid", u"Ctrl+Shift+Return"},
    {ZqAction::doUnconfirm, u"list.menu.unconfirm", nullptr},
    {ZqAction::doFlag, u"list.menu.star", u"Ctrl+K"},
};

constexpr DocumentItem markItems[] = {
    {ZqAction::doMenuPaid, u"list.menu.paid", nullptr},
    {ZqAction::doMenuPaidToday, u"list.menu.paidToday", nullptr},
    {{}, nullptr, nullptr},
    {ZqAction::doMenuDebit, u"list.menu.expense", nullptr},
    {ZqAction::doMenuCredit, u"list.menu.income", nullptr},
    {ZqAction::doMenuDocument, u"list.menu.document", nullptr},
};

// The first row is a separator because these entries follow the "Mark as" submenu directly.
constexpr DocumentItem trailingItems[] = {
    {{}, nullptr, nullptr},
    {ZqAction::doMenuOpenFiles, u"list.menu.openPdf", u"Ctrl+Shift+O"},
    {ZqAction::doMenuOpenOriginalFiles, u"list.menu.openOriginal", nullptr},
    {ZqAction::doMenuOpenOriginalSourceFiles, u"list.menu.openSource", nullptr},
    {ZqAction::doMenuShowOriginalSourceFiles, u"list.menu.showSource", nullptr},
    {{}, nullptr, nullptr},
    {ZqAction::copy, u"list.menu.copy", nullptr},
    {ZqAction::doMergeDocuments, u"list.menu.merge", nullptr},
    {ZqAction::doExport, u"list.menu.export", nullptr},
    {ZqAction::doReport, u"list.menu.report", nullptr},
    {ZqAction::doPrintDocuments, u"list.menu.print", nullptr},
    {ZqAction::doPrintFormatted, u"list.menu.printFormatted", nullptr},
    {ZqAction::doShare, u"list.menu.share", nullptr},
    {{}, nullptr, nullptr},
    {ZqAction::doTrash, u"list.menu.trash", u"Ctrl+Del"},
    {ZqAction::doTrashRestore, u"list.menu.restore", nullptr},
    {ZqAction::doTrashDeletePermanently, u"list.menu.deletePermanently", nullptr},
};

// The array length is deduced, so a table can grow without a count to update.
template <std::size_t count> void addItems(QMenu *menu, const DocumentItem (&items)[count])
{
    for (const DocumentItem &entry : items) {
        // Separator rows hold null keys, so they must leave the loop before the title is read.
        if (entry.action.isNull()) {
            menu->addSeparator();
            continue;
        }
        // The tables hold keys only; the text is looked up when the menu is built, so a menu
        // already filled keeps its titles.
        QAction *item = menu->addAction(zqLocalized(QString::fromUtf16(entry.titleKey)));
        item->setObjectName(entry.action);
        if (entry.shortcut)
            item->setShortcut(QKeySequence(QString::fromUtf16(entry.shortcut)));
    }
}

} // namespace

void zrAddDocumentItems(QMenu *menu, bool withNewEntry)
{
    if (withNewEntry) {
        QAction *item = menu->addAction(zqLocalized(u"app.menu.newEntry"_s));
        item->setObjectName(ZqAction::doNewEntry);
    }
    addItems(menu, leadingItems);
    QMenu *mark = menu->addMenu(zqLocalized(u"list.menu.markAs"_s));
    // A submenu is shown or hidden through its menu action, so the name goes there and not on the
    // QMenu.
    mark->menuAction()->setObjectName(u"markAsMenu"_s);
    addItems(mark, markItems);
    addItems(menu, trailingItems);
}
