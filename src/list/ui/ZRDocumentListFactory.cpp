// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListFactory.h"

#include "library/ZRLibraryRecords.h"
#include "list/ui/ZRDocumentTableViewController.h"
#include "window/ui/DestinationViewManager.h"

#include <QPointer>
#include <QSettings>

namespace
{

// Registers a maker and a teardown for both forms of the document list. One loop serves the two
// destinations, and a flag captured by the maker decides between the table and the list class. The
// new controller gets no QObject parent, because the unique_ptr handed to the caller is its owner.
ZRDocumentListViewController *makeList(bool table,
                                       const std::shared_ptr<ZRLibraryRecords> &library,
                                       QSettings *defaults,
                                       QObject *parent)
{
    if (table)
        return ZqViewControllerBase::create<ZRDocumentTableViewController>(library, defaults, parent);
    return ZqViewControllerBase::create<ZRDocumentListViewController>(library, defaults, parent);
}

} // namespace

void zrRegisterDocumentListDestinations(QSettings *defaults)
{
    for (const auto destination : {DestinationViewManager::Destination::documentList,
                                   DestinationViewManager::Destination::documentTable}) {
        const bool table = destination == DestinationViewManager::Destination::documentTable;
        DestinationViewManager::registerDestination(
            destination,
            [table,
             defaults = QPointer<QSettings>(defaults)](const std::shared_ptr<ZRLibraryRecords> &library) {
                // The settings are captured as a QPointer, so a maker called after they are
                // destroyed passes null and not a dangling pointer.
                return std::unique_ptr<ZqViewControllerBase>(makeList(table, library, defaults, nullptr));
            },
            [](ZqViewControllerBase *controller) {
                // The cast matches the table form as well, since that class derives from the list.
                if (auto *list = qobject_cast<ZRDocumentListViewController *>(controller))
                    list->performDeinit();
            });
    }
}
