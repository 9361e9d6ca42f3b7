// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRExportSession.h"

#include "export/ZRExport.h"
#include "export/ZRExportLibrary.h"
#include "export/ZRExportTask.h"
#include "export/ui/ZRExportDialog.h"
#include "export/ui/ZRExportProgressDialog.h"
#include "export/ui/ZRExportSavePanel.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"

#include <QFileDialog>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

// Runs one export through three windows: the options, the save panel and the progress. Each is
// opened without blocking, and its finished signal leads to the next step or to end(). The windows
// delete themselves on closing, so they are held in QPointers, which then become null. The library
// and the window are checked again before the second and third step, since either may have gone in
// the meantime.
class ZRExportSessionPrivate
{
public:
    ZRExportSessionPrivate(std::shared_ptr<ZRExportLibrary> library)
        : library(std::move(library))
        , exporter(this->library)
    {
    }

    // The library is ready for the next step: its context and settings are there.
    bool libraryReady() const { return !abandoned && library->context() && library->settingsLocal(); }

    std::shared_ptr<ZRExportLibrary> library;
    ZRExport exporter;
    QList<DocumentSchema> documents;
    QString documentsLine;
    QPointer<QWidget> window;
    QPointer<ZRExportDialog> dialog;
    QPointer<QFileDialog> savePanel;
    QPointer<ZRExportProgressDialog> progress;
    ZRExportTask *task = nullptr;
    bool abandoned = false;
    bool ended = false;
};

ZRExportSession::ZRExportSession(std::shared_ptr<ZRExportLibrary> library,
                                 const QList<DocumentSchema> &documents,
                                 const QString &documentsLine,
                                 QWidget *window)
    : QObject(window)
    , d(std::make_unique<ZRExportSessionPrivate>(std::move(library)))
{
    d->documents = documents;
    d->documentsLine = documentsLine;
    d->window = window;
}

ZRExportSession::~ZRExportSession()
{
    // The task's own destructor cancels too; its worker reads nothing of this session.
    if (d->task)
        d->task->cancel();
}

ZRExportDialog *ZRExportSession::dialog() const
{
    return d->dialog;
}

QFileDialog *ZRExportSession::savePanel() const
{
    return d->savePanel;
}

ZRExportProgressDialog *ZRExportSession::progress() const
{
    return d->progress;
}

void ZRExportSession::start()
{
    auto *dialog = new ZRExportDialog(d->library, d->documentsLine, d->window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    d->dialog = dialog;
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result != QDialog::Accepted) {
            end();
            return;
        }
        // After the dialog has gone from the screen, not inside its own ending.
        QTimer::singleShot(0, this, &ZRExportSession::askForDestination);
    });
    dialog->open();
}

void ZRExportSession::askForDestination()
{
    if (!d->libraryReady() || !d->window) {
        end();
        return;
    }
    // Read now, after the dialog stored its choices, and kept for the run: the panel's type and the
    // packing must agree.
    const bool zip = d->library->settingsLocal()->lExportZIP();
    QFileDialog *panel = zrMakeExportSavePanel(d->window, *d->library, zip);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    d->savePanel = panel;
    connect(panel, &QFileDialog::finished, this, [this, panel, zip](int result) {
        // Read while the panel still exists. The timer below keeps its own copy of the path, since
        // the panel deletes itself after closing.
        const QStringList chosen = panel->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            end();
            return;
        }
        QTimer::singleShot(0, this, [this, destination = chosen.constFirst(), zip] {
            startExport(destination, zip);
        });
    });
    panel->open();
    Q_EMIT savePanelShown();
}

void ZRExportSession::startExport(const QString &destination, bool zip)
{
    if (!d->libraryReady() || !d->window) {
        end();
        return;
    }
    auto *progress = new ZRExportProgressDialog(d->window);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    d->progress = progress;
    connect(progress, &QDialog::finished, this, &ZRExportSession::end);
    d->task = new ZRExportTask(d->exporter, this);
    // Connected before the task starts, so that no progress or report is missed.
    connect(d->task, &ZRExportTask::progressChanged, progress, &ZRExportProgressDialog::setProgress);
    connect(d->task, &ZRExportTask::finished, progress, &ZRExportProgressDialog::showReport);
    connect(progress, &ZRExportProgressDialog::cancelRequested, d->task, &ZRExportTask::cancel);
    progress->open();
    if (!d->task->start(d->documents, destination, zip)) {
        zqLogWarning(u"#export the export could not start"_s);
        // A run that did not start sends no report. This puts the dialog into its summary state,
        // where closing it works and ends the session.
        progress->showFailure(zqLocalized(u"export.summary.notStarted"_s));
    }
    // Sent after a refused start as well; the progress dialog is open in both cases.
    Q_EMIT exportStarted();
}

// Ends the session from outside at whatever step it has reached. The flag is set first: if no
// window is open because the next step is still waiting in its timer, that step finds
// libraryReady() false and ends the session itself.
void ZRExportSession::abandon()
{
    if (d->abandoned)
        return;
    d->abandoned = true;
    if (d->task)
        d->task->cancel();
    if (d->dialog)
        d->dialog->reject();
    if (d->savePanel)
        d->savePanel->reject();
    // Only a summary closes on reject(); during the run it would just ask for the cancel already
    // made above.
    if (d->progress && d->progress->isShowingSummary())
        d->progress->reject();
    // A running export ends with its report; the progress shows it, and its closing ends the session.
}

// Several paths lead here, so the flag lets ended() go out once. The deletion is deferred because
// this usually runs inside a signal handler of the session.
void ZRExportSession::end()
{
    if (d->ended)
        return;
    d->ended = true;
    Q_EMIT ended();
    deleteLater();
}
