// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

#include <memory>

class DocumentSchema;
class QFileDialog;
class ZRExportDialog;
class ZRExportLibrary;
class ZRExportProgressDialog;
class ZRExportSessionPrivate;

// One export the user asked for, from the dialog to the summary: the export dialog, then (after
// "Export...") the save panel, then the run on a worker with its progress, then the summary. Each step
// begins on a later turn of the event loop than the one that ended the step before, and each finds the
// library gone and stops when it was closed meanwhile. A child of the library window; it deletes itself
// once it has ended. Main thread.
class ZRExportSession : public QObject
{
    Q_OBJECT

public:
    // The documents are records of the library's main context, in export order.
    ZRExportSession(std::shared_ptr<ZRExportLibrary> library,
                    const QList<DocumentSchema> &documents,
                    const QString &documentsLine,
                    QWidget *window);
    ~ZRExportSession() override;

    void start();
    // The library is closing: what shows is closed and a running export is cancelled.
    void abandon();

    ZRExportDialog *dialog() const;
    QFileDialog *savePanel() const;
    ZRExportProgressDialog *progress() const;

Q_SIGNALS:
    void savePanelShown();
    void exportStarted();
    void ended();

private:
    void askForDestination();
    void startExport(const QString &destination, bool zip);
    void end();

    std::unique_ptr<ZRExportSessionPrivate> d;
};
