// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewController.h"
#include "list/ZRDocumentArrayController.h"

#include <QLabel>
#include <QPointer>

#include <memory>

class ZRLibraryRecords;

// Stands in the pane beside the document list for the detail view and the dashboard until those views
// register their own: it names what it stands for (the title of the document whose uid it represents, or
// the number of documents). The dashboard's stand-in
// follows the list's array controller. Main thread.
class ZRDestinationStandIn : public ZqViewController
{
    Q_OBJECT

public:
    enum class Kind { detail, dashboard };

    // The library is held weakly; the detail stand-in reads its document there.
    ZRDestinationStandIn(Kind kind,
                         const std::shared_ptr<ZRLibraryRecords> &library,
                         QObject *parent = nullptr);
    ~ZRDestinationStandIn() override;

    Kind kind() const { return m_kind; }

    // The dashboard reads the documents from it; held weakly.
    void setArrayController(ZRDocumentArrayController *arrayController);

    ZRDocumentArrayController *arrayController() const { return m_arrayController; }

    // Ends the dashboard's work before the manager drops it.
    void performCleanup();

    // The text shown now.
    QString text() const;

protected:
    QWidget *loadView() override;

private:
    void refresh();

    Kind m_kind;
    std::weak_ptr<ZRLibraryRecords> m_library;
    QPointer<ZRDocumentArrayController> m_arrayController;
    QPointer<QLabel> m_label;
    QList<QMetaObject::Connection> m_connections;
};
