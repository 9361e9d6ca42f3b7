// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqSavePanel.h"

#include <QFileDialog>

// Builds a save dialog from the request, routes its selection to the callback and returns while
// the dialog is still up, so the caller goes on before a path exists.
QFileDialog *zqOpenSavePanel(QWidget *parent,
                             const ZqSavePanelRequest &request,
                             const QObject *receiver,
                             std::function<void(const QString &path)> chosen)
{
    auto *panel = new QFileDialog(parent, request.title, request.proposedPath, request.filter);
    panel->setObjectName(request.objectName);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The receiver is the connection's context: destroying it drops the connection, and the
    // callback with it.
    QObject::connect(panel,
                     &QFileDialog::fileSelected,
                     receiver,
                     [chosen = std::move(chosen)](const QString &path) {
                         if (!path.isEmpty())
                             chosen(path);
                     });
    panel->open();
    return panel;
}
