// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListFactory.h"

#include "library/ZRDorvaneLibrary.h"
#include "list/ui/ZRDocumentTableViewController.h"

#include <QSettings>

ZRDocumentListViewController *zrMakeDocumentListController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                           QSettings *defaults,
                                                           QObject *parent)
{
    const bool table = defaults && defaults->value(QStringLiteral("ViewMode")).toInt() == 1;
    ZRDocumentListViewController *controller =
        table ? ZqViewControllerBase::create<ZRDocumentTableViewController>(parent)
              : ZqViewControllerBase::create<ZRDocumentListViewController>(parent);
    controller->setOwnLibrary(library);
    if (defaults)
        controller->setSettings(defaults);
    return controller;
}
