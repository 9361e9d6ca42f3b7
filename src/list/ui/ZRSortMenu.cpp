// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRSortMenu.h"

#include "foundation/ZqLocalizedString.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace
{

struct SortItem {
    const char16_t *action;
    const char16_t *titleKey;
};

constexpr SortItem fieldItems[] = {
    {u"doSortByDate:", u"Date"},
    {u"doSortByPaymentDate:", u"Payment Date"},
    {u"doSortByGross:", u"Amount"},
    {u"doSortByCurrency:", u"Currency"},
    {u"doSortByProvider:", u"Contact"},
    {u"doSortByCategory:", u"Category"},
    {u"doSortByUpdated:", u"Last Modified"},
};

constexpr SortItem directionItems[] = {
    {u"doSortAscending:", u"Ascending"},
    {u"doSortDescending:", u"Descending"},
};

void addItem(QMenu *menu, const SortItem &entry)
{
    QAction *item = menu->addAction(zqLocalized(QString::fromUtf16(entry.titleKey)));
    item->setObjectName(QString::fromUtf16(entry.action));
    item->setCheckable(true);
}

} // namespace

void zrAddSortItems(QMenu *menu)
{
    for (const SortItem &entry : fieldItems)
        addItem(menu, entry);
    menu->addSeparator();
    for (const SortItem &entry : directionItems)
        addItem(menu, entry);
}
