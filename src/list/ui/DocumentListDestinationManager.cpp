// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/DocumentListDestinationManager.h"

#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDestinationStandIn.h"

using namespace Qt::StringLiterals;

DocumentListDestinationManager::DocumentListDestinationManager(
    ZqView *destinationView,
    const std::shared_ptr<ZRDorvaneLibrary> &library,
    ZRDocumentArrayController *arrayController,
    QObject *parent)
    : QObject(parent)
{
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
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    if (!library) {
        zqLogWarning(u"#lm DocumentListDestinationManager.setup: Library is nil"_s);
        return;
    }
    const auto make = [&](ZRDestinationStandIn::Kind kind) {
        auto *controller = ZqViewControllerBase::create<ZRDestinationStandIn>(kind, this);
        controller->setOwnLibrary(library);
        return controller;
    };
    delete m_detail;
    delete m_placeholder;
    delete m_dashboard;
    m_detail = make(ZRDestinationStandIn::Kind::detail);
    m_placeholder = make(ZRDestinationStandIn::Kind::placeholder);
    m_dashboard = make(ZRDestinationStandIn::Kind::dashboard);
    m_dashboard->setArrayController(m_arrayController);
    showSelectedViewController();
}

void DocumentListDestinationManager::showSelectedViewController()
{
    if (!m_arrayController) {
        zqLogWarning(u"#lm arrayController?.activeRecords.count is nil"_s);
        return;
    }
    // The active records are the selection, or the whole list while nothing is selected.
    const QList<DocumentSchema> selected = m_arrayController->selectedDocuments();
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
    setDestinationViewController(m_placeholder);
}

void DocumentListDestinationManager::showDetailView(const DocumentSchema &document)
{
    if (!m_detail) {
        zqLogWarning(u"#lm detailViewController is nil or no selected document"_s);
        return;
    }
    setDestinationViewController(m_detail);
    m_detail->setRepresentedObject(QVariant::fromValue(static_cast<void *>(document.object())));
}

void DocumentListDestinationManager::showDashboard()
{
    if (!m_dashboard) {
        zqLogWarning(u"#lm dashboardViewController is nil"_s);
        return;
    }
    setDestinationViewController(m_dashboard);
}

void DocumentListDestinationManager::setDestinationViewController(ZqViewControllerBase *controller)
{
    if (!m_destinationView || m_destinationView->viewController() == controller)
        return;
    ZqViewControllerBase *replaced = m_destinationView->viewController();
    m_destinationView->setViewController(controller, ZqView::Ownership::borrowed);
    if (replaced)
        replaced->setRepresentedObject(QVariant());
}

void DocumentListDestinationManager::cleanup()
{
    if (m_dashboard)
        m_dashboard->setArrayController(nullptr);
    if (m_destinationView)
        m_destinationView->setViewController(nullptr);
    if (m_detail)
        m_detail->setRepresentedObject(QVariant());
    if (m_placeholder)
        m_placeholder->setRepresentedObject(QVariant());
    if (m_dashboard)
        m_dashboard->performCleanup();
    delete m_dashboard;
    delete m_detail;
    delete m_placeholder;
}
