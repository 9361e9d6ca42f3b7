// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqNotificationObserver.h"
#include "foundation/ui/ZRActionTable.h"
#include "foundation/ui/ZRTableView.h"
#include "foundation/ui/ZqView.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/DocumentListDestinationManager.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "list/ui/ZRFilterViewController.h"
#include "platform/store/FetchRequest.h"

#include <QMenu>
#include <QPointer>
#include <QSettings>

#include <memory>
#include <optional>

class ZRLibraryRecords;
class ZRTreeObject;

// What the layers above the list install for every list of the process: the clipboard and drag forms of
// documents, and the desktop's file manager and opener. Main thread.
struct ZRDocumentListServices {
    ZRDocumentListViewController::DocumentsWriter documentsWriter;
    ZRDocumentListViewController::DocumentsDragData documentsDragData;
    ZRDocumentListViewController::FilesRevealer filesRevealer;
    ZRDocumentListViewController::UrlOpener urlOpener;
    QStringList documentsCommandActions;
    ZRDocumentListViewController::DocumentsCommand documentsCommand;
    ZRDocumentListViewController::SupportFormCommand supportFormCommand;
};

ZRDocumentListServices &zrDocumentListServices();

// The state of a document list: the views it made, the library it lists, its settings and sort order.
class ZRDocumentListViewControllerPrivate
{
public:
    std::weak_ptr<ZRLibraryRecords> library;
    QPointer<QSettings> settings;
    // Made only when no settings were handed in.
    std::unique_ptr<QSettings> ownSettings;
    QPointer<ZRFilterViewController> filterViewController;
    QPointer<ZRDocumentArrayController> arrayController;
    QPointer<ZRTableView> tableView;
    QPointer<ZqView> destinationView;
    QPointer<ZRDocumentTableCellView> cellView;
    QPointer<QWidget> searchField;
    QPointer<QMenu> contextMenu;
    // The uid of the document under the last context click: the merge target, by identity rather than
    // by a row that a later fetch may give to another document.
    QString clickedUid;
    // The node shown, kept alive while it is the represented object: the base class compares the next one
    // with it.
    std::shared_ptr<ZRTreeObject> node;
    ZRActionTable actions;
    ZqNotificationObserver notificationObservers{QStringLiteral("list")};
    QList<QMetaObject::Connection> eventConnections;
    std::optional<QList<SortDescriptor>> cachedSortDescriptors;
    std::unique_ptr<DocumentListDestinationManager> manager;
    QString sortByField = QStringLiteral("date");
    bool sortAscending = true;
};
