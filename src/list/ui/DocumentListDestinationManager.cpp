// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/DocumentListDestinationManager.h"

#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRLibraryRecords.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListPanes.h"

using namespace Qt::StringLiterals;

// Fills the pane beside the document list with one of three panes, chosen by how many documents
// are selected and whether the list has rows. setupManager makes the panes and must come first:
// until then the show methods find null pointers and only write to the log. Every change of pane
// goes through setDestinationViewController, which lends the pane to the view while this object
// stays the owner. Because the view only borrows, cleanup empties it before the panes are
// destroyed.
DocumentListDestinationManager::DocumentListDestinationManager(
    ZqView *destinationView,
    const std::shared_ptr<ZRLibraryRecords> &library,
    ZRDocumentArrayController *arrayController,
    QObject *parent)
    : QObject(parent)
{
    // Each failed check returns before the assignments at the end, so all three members stay null
    // and a later setupManager stops at its library check.
    if (!library) {
        zqLogWarning(u"#lm DocumentListDestinationManager.init: Library is nil"_s);
        return;
    }
    if (!arrayController) {
        zqLogWarning(u"#lm DocumentListDestinationManager.init: arrayController is nil"_s);
        return;
    }
    if (!destinationView) {
        zqLogWarning(u"#lm DocumentListDestinationManager.init: destinationView is nil"_s);
        return;
    }
    m_destinationView = destinationView;
    m_library = library;
    m_arrayController = arrayController;
}

DocumentListDestinationManager::~DocumentListDestinationManager()
{
    cleanup();
}

void DocumentListDestinationManager::setupManager()
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    if (!library) {
        zqLogWarning(u"#lm DocumentListDestinationManager.setup: Library is nil"_s);
        return;
    }
    // A second setup first takes the old panes off the view and destroys them, so two sets never
    // exist side by side.
    cleanup();
    const ZRDocumentListPaneContext context{library, m_arrayController};
    m_detail = zrMakeDocumentListPane(ZRDocumentListPane::detail, context);
    m_placeholder = zrMakeDocumentListPane(ZRDocumentListPane::placeholder, context);
    m_dashboard = zrMakeDocumentListPane(ZRDocumentListPane::dashboard, context);
    showSelectedViewController();
}

void DocumentListDestinationManager::showSelectedViewController()
{
    if (!m_arrayController) {
        zqLogWarning(u"#lm the pane has no list to follow: its array controller is gone"_s);
        return;
    }
    // The active records are the selection, or the whole list while nothing is selected.
    const QList<DocumentSchema> selected = m_arrayController->selectedDocuments();
    // With five rows and none selected this falls through to the dashboard; only no selection and
    // no rows together give the placeholder.
    if (selected.isEmpty() && m_arrayController->arrangedDocuments().isEmpty())
        showEmptyState();
    else if (selected.size() == 1)
        showDetailView(selected.first());
    else
        showDashboard();
}

void DocumentListDestinationManager::showEmptyState()
{
    if (!m_placeholder) {
        zqLogWarning(u"#lm placeholderViewController is nil or arrangedObjects is nil"_s);
        return;
    }
    setDestinationViewController(m_placeholder.get());
}

void DocumentListDestinationManager::showDetailView(const DocumentSchema &document)
{
    if (!m_detail) {
        zqLogWarning(u"#lm detailViewController is nil or no selected document"_s);
        return;
    }
    // The pane goes in before its document. When the detail view is already showing, this call
    // returns at once and only the uid below changes.
    setDestinationViewController(m_detail.get());
    m_detail->setRepresentedObject(document.uid());
}

void DocumentListDestinationManager::showDashboard()
{
    if (!m_dashboard) {
        zqLogWarning(u"#lm dashboardViewController is nil"_s);
        return;
    }
    setDestinationViewController(m_dashboard.get());
}

void DocumentListDestinationManager::setDestinationViewController(ZqViewControllerBase *controller)
{
    // Without the second test, showing the current pane again would clear its own represented
    // object further down.
    if (!m_destinationView || m_destinationView->viewController() == controller)
        return;
    // Read before the swap, since afterwards the view answers with the new pane.
    ZqViewControllerBase *replaced = m_destinationView->viewController();
    m_destinationView->setViewController(controller, ZqView::Ownership::borrowed);
    if (replaced)
        replaced->setRepresentedObject(QVariant());
}

void DocumentListDestinationManager::cleanup()
{
    if (m_destinationView)
        m_destinationView->setViewController(nullptr);
    // The loop goes over addresses because a unique_ptr cannot be copied into the list.
    for (const std::unique_ptr<ZqViewControllerBase> *pane : {&m_detail, &m_placeholder, &m_dashboard}) {
        if (*pane)
            (*pane)->setRepresentedObject(QVariant());
    }
    // The dashboard stops following the list before it goes.
    m_dashboard.reset();
    m_detail.reset();
    m_placeholder.reset();
}
