// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/ui/OldLibraryMigrationFlow.h"

#include "create/StateCreate.h"
#include "create/migration/MigrateLibraryToNG.h"
#include "create/migration/MigrationError.h"
#include "create/migration/ui/MigrationProgressWindow.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqPresentError.h"

#include <QApplication>
#include <QFileInfo>
#include <QThreadPool>

using namespace Qt::StringLiterals;

// Runs a migration in three stages, each started by the one before: the question, the save panel,
// then a worker whose result is posted back to the main thread. m_panel and m_progress point at
// the window of the current stage and also mark the flow as busy; being QPointers, they become
// null when their window is deleted. m_state exists from showPanel() until the panel finishes. The
// one instance is created on first use, and no code here deletes it.
OldLibraryMigrationFlow &OldLibraryMigrationFlow::shared()
{
    static auto *flow = new OldLibraryMigrationFlow;
    return *flow;
}

ZqLibraryCreatePanel *OldLibraryMigrationFlow::currentPanel() const
{
    return m_panel;
}

MigrationProgressWindow *OldLibraryMigrationFlow::currentProgress() const
{
    return m_progress;
}

void OldLibraryMigrationFlow::migrationDorvane1(const QUrl &url,
                                                QWidget *parent,
                                                OpenLibrary openLibrary,
                                                OpenLibraryFolder openLibraryFolder)
{
    // An offer that arrives while the panel or the progress window is up ends here, before
    // showPanel() could replace the state the open panel works on.
    if (m_panel || m_progress) {
        zqLogWarning(u"#migration a migration is already under way; "_s + url.toString() + u" not offered"_s);
        return;
    }
    ZqAlert question;
    question.style = ZqAlert::Style::confirm;
    question.message = zqLocalized(u"Migrate old library?"_s);
    question.information =
        zqLocalized(u"Found an old library, do you want to migrate it?\n"
                    "If you choose to migrate, you will have to choose a new location for the "
                    "library.\n\nBe aware that the process may take some time."_s);
    question.buttons = {zqLocalized(u"Migrate and choose new location"_s), zqLocalized(u"Cancel"_s)};
    // Only the first button goes on; any other answer leaves the flow as it was, with no state and
    // no panel created.
    if (zqRunAlert(question) != zqAlertFirstButtonResponse)
        return;
    showPanel(url, parent, std::move(openLibrary), std::move(openLibraryFolder));
}

void OldLibraryMigrationFlow::showPanel(const QUrl &from,
                                        QWidget *parent,
                                        OpenLibrary openLibrary,
                                        OpenLibraryFolder openLibraryFolder)
{
    m_state = std::make_shared<StateCreate>();
    m_state->setIsPackage(true);
    m_state->setMode(StateCreateMode::migrate);
    // The panel gets a bare pointer, so m_state has to hold the state for as long as the panel is
    // in use.
    auto *panel = new ZqLibraryCreatePanel(m_state.get(), parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(zqLocalized(u"save.copy.title"_s));
    panel->setLabelText(QFileDialog::Accept, zqLocalized(u"save.copy.action"_s));
    // completeBaseName() drops only the last suffix: from a folder "Taxes.2019.old" the name
    // starts as "Taxes.2019".
    panel->setNameFieldText(
        ZqLibraryCreatePanel::nameForStorage(QFileInfo(from.toLocalFile()).completeBaseName(), true));
    if (openLibraryFolder)
        panel->setOpenLibraryFolder(std::move(openLibraryFolder));
    // Refused before the panel offers to replace anything: the old library must survive its migration.
    panel->setDestinationCheck([from](const QUrl &to) { checkMigrationDestination(from, to); });
    m_panel = panel;
    connect(panel, &QDialog::finished, this, [this, from, parent, openLibrary](int result) {
        // Both answers are taken out before the panel pointer and the state are dropped.
        // Delete-on-close removes the panel only later, so m_panel is cleared by hand. A rejected
        // panel, or one without a URL, ends the flow here.
        const std::optional<QUrl> to = m_panel ? m_panel->chosenUrl() : std::nullopt;
        const std::optional<QString> password = m_state ? m_state->chosenPassword() : std::nullopt;
        m_panel.clear();
        m_state.reset();
        if (result == QDialog::Accepted && to)
            start(from, *to, password, parent, openLibrary);
    });
    panel->open();
}

void OldLibraryMigrationFlow::start(const QUrl &from,
                                    const QUrl &to,
                                    const std::optional<QString> &password,
                                    QWidget *parent,
                                    OpenLibrary openLibrary)
{
    auto *window = new MigrationProgressWindow(QFileInfo(from.toLocalFile()).fileName(), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_progress = window;
    // Shared by the cancel connection and the worker's lambda, so the flag outlives whichever goes
    // first; progress.cancel is a plain pointer that stays valid because the lambda holds its own
    // share.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    connect(window, &MigrationProgressWindow::cancelRequested, this, [cancel] { *cancel = true; });
    window->open();

    // The worker only carries these two pointers. They are tested inside the posted lambdas, on
    // the main thread, where the window is deleted.
    QPointer<OldLibraryMigrationFlow> self(this);
    QPointer<MigrationProgressWindow> progressWindow(window);
    zqWorkerPool()->start([self, progressWindow, from, to, password, cancel, openLibrary] {
        MigrationProgress progress;
        progress.cancel = cancel.get();
        progress.report = [progressWindow](qint64 done, qint64 total) {
            // The migration may not touch widgets from its thread, so each report is queued to the
            // application's thread. Reports posted by the worker arrive before the result it posts
            // afterwards.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [progressWindow, done, total] {
                    if (progressWindow)
                        progressWindow->setProgress(done, total);
                },
                Qt::QueuedConnection);
        };
        // An exception must not escape into the thread pool. It travels to the main thread with
        // its type intact, and a null pointer stands for success.
        std::exception_ptr failure;
        try {
            migrateLibraryToNG(from, to, password, progress);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, progressWindow, to, failure, openLibrary] {
                // done() closes the window without passing through reject(), which the window
                // overrides. It comes first so that the new library or an alert does not open
                // behind a finished progress window.
                if (progressWindow)
                    progressWindow->done(failure ? QDialog::Rejected : QDialog::Accepted);
                // Only the signal needs the flow; the steps below work on captured values alone.
                if (self)
                    Q_EMIT self->migrationFinished(to, !failure);
                if (!failure) {
                    if (openLibrary)
                        openLibrary(to);
                    return;
                }
                // Rethrowing selects the handler by type: a cancelled migration ends without an
                // alert, while other migration errors and standard exceptions are presented.
                try {
                    std::rethrow_exception(failure);
                } catch (const MigrationError &error) {
                    if (error.errorCase() != MigrationError::Case::cancelled)
                        zqPresentError(error);
                } catch (const std::exception &error) {
                    zqPresentError(error);
                }
            },
            Qt::QueuedConnection);
    });
}

void zqOfferOldLibraryMigration(const QUrl &url, OldLibraryMigrationFlow::OpenLibrary openLibrary)
{
    OldLibraryMigrationFlow::shared()
        .migrationDorvane1(url, QApplication::activeWindow(), std::move(openLibrary), [] {
            // Looked up when the function is called, not when the offer is made; without an open
            // library the answer is none.
            const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
            return library ? library->fileURL() : std::nullopt;
        });
}
