// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MigrationProgressWindow;
class StateCreate;
class ZqLibraryCreatePanel;
class QWidget;

// The migration the opening of an old library offers: the question, the save panel for the new
// location (which refuses the old folder, places inside it and folders holding it before anything is
// replaced), the migration on a worker with a progress window that can cancel it, and the opening of
// the new library once it is complete. A failure is shown in an alert; the old folder is never changed.
// One migration at a time. Main thread.
class OldLibraryMigrationFlow : public QObject
{
    Q_OBJECT

public:
    using OpenLibrary = std::function<void(const QUrl &url)>;
    using OpenLibraryFolder = std::function<std::optional<QUrl>()>;

    static OldLibraryMigrationFlow &shared();

    // Asks whether to migrate the old library at url; with "Migrate" shows the save panel and returns
    // (the migration runs after the panel's confirmation); with "Cancel" returns having done nothing.
    void migrationDorvane1(const QUrl &url,
                           QWidget *parent,
                           OpenLibrary openLibrary,
                           OpenLibraryFolder openLibraryFolder = {});

    // The save panel on screen, or none.
    ZqLibraryCreatePanel *currentPanel() const;

    // The progress window of the running migration, or none.
    MigrationProgressWindow *currentProgress() const;

Q_SIGNALS:
    // After a migration ended, before the new library is opened; written false for a failure or a
    // cancellation.
    void migrationFinished(const QUrl &url, bool written);

private:
    OldLibraryMigrationFlow() = default;

    void showPanel(const QUrl &from,
                   QWidget *parent,
                   OpenLibrary openLibrary,
                   OpenLibraryFolder openLibraryFolder);
    void start(const QUrl &from,
               const QUrl &to,
               const std::optional<QString> &password,
               QWidget *parent,
               OpenLibrary openLibrary);

    QPointer<ZqLibraryCreatePanel> m_panel;
    std::shared_ptr<StateCreate> m_state;
    QPointer<MigrationProgressWindow> m_progress;
};

// The application's answer to opening an old library folder: the shared flow's question, with the
// current library's folder as one the new library may not touch.
void zqOfferOldLibraryMigration(const QUrl &url, OldLibraryMigrationFlow::OpenLibrary openLibrary);
