// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRHelpMenuItems.h"

#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqOpenURL.h"
#include "support/ZRWebLinks.h"
#include "support/ui/ZRAboutWindow.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

// Fills the Help menu and opens what its items lead to. Each page item carries its action, which
// is turned into an address anew both when the menu decides whether to show the item and when the
// item is chosen. The chosen address goes to zrOpenPageOrSayWhere(), which ends quietly for an
// empty link or once a program took the page; otherwise it logs only the scheme and puts the file
// path or full address in the alert.
void zrOpenPageOrSayWhere(const QUrl &page)
{
    if (page.isEmpty() || zqOpenURL(page))
        return;
    zqLogWarning(u"#help No program opened the page of scheme \"%1\""_s.arg(page.scheme()));
    ZqAlert alert;
    alert.style = ZqAlert::Style::error;
    alert.message = zqLocalized(u"support.openFailed.title"_s);
    alert.information = page.isLocalFile()
                            ? zqLocalizedFormat(u"support.openFailed.file"_s, {page.toLocalFile()})
                            : zqLocalizedFormat(u"support.openFailed.address"_s, {page.toString()});
    zqRunAlert(alert);
}

// The connections keep a reference to the defaults, so these must outlive the menu.
void zrAddSupportHelpItems(QMenu *help, const ZqUserDefaults &defaults, std::function<void()> showSupportForm)
{
    help->addSeparator();
    QList<QAction *> pages;
    for (const ZRWebLinks::Page &page : ZRWebLinks::helpMenuPages()) {
        QAction *item = help->addAction(zqLocalized(page.textKey));
        item->setObjectName(page.action);
        // The address is read when chosen: the settings may have changed since the menu opened.
        QObject::connect(item, &QAction::triggered, help, [action = page.action, &defaults] {
            zrOpenPageOrSayWhere(ZRWebLinks::address(action, defaults));
        });
        pages.append(item);
    }
    // The list is captured by copy, since this function has returned long before the menu next
    // opens.
    const auto showSetPages = [pages, &defaults] {
        for (QAction *item : pages)
            item->setVisible(!ZRWebLinks::address(item->objectName(), defaults).isEmpty());
    };
    // This first pass sets the visibility before the menu ever opens; the connection repeats it at
    // each opening.
    showSetPages();
    QObject::connect(help, &QMenu::aboutToShow, help, showSetPages);

    help->addSeparator();
    if (showSupportForm) {
        QAction *support = help->addAction(zqLocalized(u"support.menu.supportForm"_s));
        support->setObjectName(u"doShowSupportForm:"_s);
        QObject::connect(support, &QAction::triggered, help, std::move(showSupportForm));
    }
    QAction *about = help->addAction(zqLocalized(u"support.menu.about"_s));
    about->setObjectName(ZqAction::doShowAboutWindow);
    // The role lets macOS move the item to the application menu.
    about->setMenuRole(QAction::AboutRole);
    QObject::connect(about, &QAction::triggered, help, [] { ZRAboutWindow::showShared(); });
}
