// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentMenu.h"

#include "foundation/ZqLocalizedString.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace
{

struct DocumentItem {
    const char16_t *action; // none: a separator
    const char16_t *titleKey;
    const char16_t *shortcut;
};

constexpr DocumentItem leadingItems[] = {
    {u"doDuplicateEntry:", u"list.menu.duplicate", u"Ctrl+D"},
    {nullptr, nullptr, nullptr},
    {u"doConfirm:", u"list.menu.confirm", u"Ctrl+Return"},
    {u"doConfirmAndPaid:", u"list.menu.confirmAndPaid", u"Ctrl+Shift+Return"},
    {u"doUnconfirm:", u"list.menu.unconfirm", nullptr},
    {u"doFlag:", u"list.menu.star", u"Ctrl+K"},
};

constexpr DocumentItem markItems[] = {
    {u"doMenuPaid:", u"list.menu.paid", nullptr},
    {u"doMenuPaidToday:", u"list.menu.paidToday", nullptr},
    {nullptr, nullptr, nullptr},
    {u"doMenuDebit:", u"list.menu.expense", nullptr},
    {u"doMenuCredit:", u"list.menu.income", nullptr},
    {u"doMenuDocument:", u"list.menu.document", nullptr},
};

constexpr DocumentItem trailingItems[] = {
    {nullptr, nullptr, nullptr},
    {u"doMenuOpenFiles:", u"list.menu.openPdf", u"Ctrl+Shift+O"},
    {u"doMenuOpenOriginalFiles:", u"list.menu.openOriginal", nullptr},
    {u"doMenuOpenOriginalSourceFiles:", u"list.menu.openSource", nullptr},
    {u"doMenuShowOriginalSourceFiles:", u"list.menu.showSource", nullptr},
    {nullptr, nullptr, nullptr},
    {u"copy:", u"list.menu.copy", nullptr},
    {u"doMergeDocuments:", u"list.menu.merge", nullptr},
    {u"doExport:", u"list.menu.export", nullptr},
    {u"doReport:", u"list.menu.report", nullptr},
    {u"doPrintDocuments:", u"list.menu.print", nullptr},
    {u"doPrintFormatted:", u"list.menu.printFormatted", nullptr},
    {u"doShare:", u"list.menu.share", nullptr},
    {nullptr, nullptr, nullptr},
    {u"doTrash:", u"list.menu.trash", u"Ctrl+Del"},
    {u"doTrashRestore:", u"list.menu.restore", nullptr},
    {u"doTrashDeletePermanently:", u"list.menu.deletePermanently", nullptr},
};

template <std::size_t count> void addItems(QMenu *menu, const DocumentItem (&items)[count])
{
    for (const DocumentItem &entry : items) {
        if (!entry.action) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(zqLocalized(QString::fromUtf16(entry.titleKey)));
        item->setObjectName(QString::fromUtf16(entry.action));
        if (entry.shortcut)
            item->setShortcut(QKeySequence(QString::fromUtf16(entry.shortcut)));
    }
}

} // namespace

void zrAddDocumentItems(QMenu *menu, bool withNewEntry)
{
    if (withNewEntry) {
        QAction *item = menu->addAction(zqLocalized(u"app.menu.newEntry"_s));
        item->setObjectName(u"doNewEntry:"_s);
    }
    addItems(menu, leadingItems);
    QMenu *mark = menu->addMenu(zqLocalized(u"list.menu.markAs"_s));
    mark->menuAction()->setObjectName(u"markAsMenu"_s);
    addItems(mark, markItems);
    addItems(menu, trailingItems);
}
