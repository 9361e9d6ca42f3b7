// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListFactory.h"

#include "library/ZRDorvaneLibrary.h"
#include "list/ui/ZRDocumentTableViewController.h"
#include "window/ui/DestinationViewManager.h"

#include <QSettings>

namespace
{

ZRDocumentListViewController *makeList(bool table,
                                       const std::shared_ptr<ZRDorvaneLibrary> &library,
                                       QSettings *defaults,
                                       QObject *parent)
{
    ZRDocumentListViewController *controller =
        table ? ZqViewControllerBase::create<ZRDocumentTableViewController>(parent)
              : ZqViewControllerBase::create<ZRDocumentListViewController>(parent);
    controller->setOwnLibrary(library);
    if (defaults)
        controller->setSettings(defaults);
    return controller;
}

} // namespace

ZRDocumentListViewController *zrMakeDocumentListController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                           QSettings *defaults,
                                                           QObject *parent)
{
    const bool table = defaults && defaults->value(QStringLiteral("ViewMode")).toInt() == 1;
    return makeList(table, library, defaults, parent);
}

void zrRegisterDocumentListDestinations()
{
    for (const auto destination : {DestinationViewManager::Destination::documentList,
                                   DestinationViewManager::Destination::documentTable}) {
        const bool table = destination == DestinationViewManager::Destination::documentTable;
        DestinationViewManager::registerDestination(
            destination,
            [table](const std::shared_ptr<ZRDorvaneLibrary> &library) {
                return std::unique_ptr<ZqViewControllerBase>(makeList(table, library, nullptr, nullptr));
            },
            [](ZqViewControllerBase *controller) {
                if (auto *list = qobject_cast<ZRDocumentListViewController *>(controller))
                    list->performDeinit();
            });
    }
}
