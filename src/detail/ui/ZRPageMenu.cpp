// SPDX-License-Identifier: AGPL-3.0-or-later
// The page menu: the "PDF Document" submenu of the PDF view's context menu and the control bar's menu.
#include "detail/ui/ZRPDFView.h"
#include "detail/ui/ZRPageOperations.h"
#include "detail/ui/ZqContextMenuItem.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

// Builds the menu afresh for the view's state at the time of the call: the title, the enabled
// items and the page numbers are computed once and do not follow later changes. Each item carries
// its action name as object name and, when triggered, hands that name and itself to the view's
// performAction(). The caller owns the menu, and the menu owns its items, although the view is
// also the menu's parent.
std::unique_ptr<QMenu> zrMakePageMenu(ZRPDFView &view, bool withImages)
{
    auto menu = std::make_unique<QMenu>(&view);
    const int count = view.hasDocument() ? view.pageCount() : 0;
    const int index = view.currentPageIndex();
    const QPointer<ZRPDFView> guard(&view);

    // Indexes count from 0 and the title from 1: index 0 in a PDF of three pages reads "Page 1 of
    // 3".
    auto *title =
        new ZqContextMenuItem(zqLocalizedFormat(u"Page %d of %d"_s, {index + 1, count}), menu.get());
    title->setEnabled(false);
    menu->addAction(title);
    // As built, then as the view judges it now: the view has the last word.
    const auto add = [&](const char *english, const QString &action, const char *icon, bool enabled) {
        auto *item = new ZqContextMenuItem(zqLocalized(QString::fromLatin1(english)), menu.get());
        item->setObjectName(action);
        if (withImages)
            item->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
        QObject::connect(item, &QAction::triggered, &view, [guard, item, action] {
            if (guard)
                guard->performAction(action, item);
        });
        // Both must agree: the position test passed in as enabled, and the view's own validation,
        // which gets the finished item as sender.
        item->setEnabled(enabled && view.validateAction(action, item));
        menu->addAction(item);
    };
    menu->addSeparator();
    add("Move page up", ZqAction::doPDFPageMoveUp, "go-up", index > 0);
    // With three pages, index 2 fails 2 < 2, so the last page cannot move down.
    add("Move page down", ZqAction::doPDFPageMoveDown, "go-down", index < count - 1);
    menu->addSeparator();
    add("Rotate page to the left", ZqAction::doPDFPageRotateLeft, "object-rotate-left", true);
    add("Rotate page to the right", ZqAction::doPDFPageRotateRight, "object-rotate-right", true);
    add("Remove page", ZqAction::doPDFPageRemove, "edit-delete", count > 1);
    menu->addSeparator();
    add("Append PDF document...", ZqAction::doPDFAppend, "list-add", true);
    add("Remove PDF document", ZqAction::doPDFRemove, "list-remove", true);
    return menu;
}
