// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqView.h"
#include "list/ZRDocumentArrayController.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ZRLibraryRecords;
class ZqViewControllerBase;

// Chooses what the pane beside the document list shows: the detail view of the one selected document, the
// empty-state placeholder when the list is empty, or the dashboard for no selection or several selected
// documents. It makes the three controllers with the makers registered for them (zrRegisterDocumentListPane)
// and owns them; the detail view is handed the document's uid. It holds the pane, the library and the array
// controller weakly; a new one is made each time the list becomes visible. Main thread.
class DocumentListDestinationManager : public QObject
{
    Q_OBJECT

public:
    // All three or none are kept: a missing one is logged and the manager then does nothing.
    DocumentListDestinationManager(ZqView *destinationView,
                                   const std::shared_ptr<ZRLibraryRecords> &library,
                                   ZRDocumentArrayController *arrayController,
                                   QObject *parent = nullptr);
    ~DocumentListDestinationManager() override;

    ZqView *destinationView() const { return m_destinationView; }

    ZRDocumentArrayController *arrayController() const { return m_arrayController; }

    ZqViewControllerBase *detailViewController() const { return m_detail.get(); }

    ZqViewControllerBase *placeholderViewController() const { return m_placeholder.get(); }

    ZqViewControllerBase *dashboardViewController() const { return m_dashboard.get(); }

    void setupManager();
    void cleanup();
    void setDestinationViewController(ZqViewControllerBase *controller);
    void showSelectedViewController();
    void showEmptyState();
    void showDetailView(const DocumentSchema &document);
    void showDashboard();

private:
    QPointer<ZqView> m_destinationView;
    std::weak_ptr<ZRLibraryRecords> m_library;
    QPointer<ZRDocumentArrayController> m_arrayController;
    std::unique_ptr<ZqViewControllerBase> m_detail;
    std::unique_ptr<ZqViewControllerBase> m_placeholder;
    std::unique_ptr<ZqViewControllerBase> m_dashboard;
};
