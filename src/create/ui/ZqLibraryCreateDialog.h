// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class StateCreate;
class ZqLibraryCreatePanel;
class QWidget;

// The one library creation dialog of the process: at most one save panel at a time, with a fresh state
// for every opening. Main thread only.
class ZqLibraryCreateDialog : public QObject
{
    Q_OBJECT

public:
    // Opens a library folder (the application's own opening, which closes the library open before).
    using OpenLibrary = std::function<void(const QUrl &url)>;
    // Where the open library is, or none.
    using OpenLibraryFolder = std::function<std::optional<QUrl>()>;
    // Hears the confirmed location and the state as the form left it; the state goes after the call.
    using Completion = std::function<void(const QUrl &url, const StateCreate &state)>;

    static ZqLibraryCreateDialog &shared();

    // Drops the panel (without closing it) and the state.
    void reset();

    ZqLibraryCreatePanel *currentPanel() const;

    StateCreate *currentState() const { return m_state.get(); }

    // Shows the dialog for a new, empty library (a plain folder or a library package) and returns at
    // once; a panel already on screen is closed first. On confirmation the library is written off the
    // main thread, then opened with openLibrary on the main thread; a failure is logged and shown in an
    // alert, the open library stays open.
    void createNewDocument(bool isFolder,
                           QWidget *parent,
                           OpenLibrary openLibrary,
                           OpenLibraryFolder openLibraryFolder = {});

    // Shows the dialog for a copy of the open library (a package or a plain folder) under the proposed
    // name, encryption on when the library is encrypted, with the title and the confirm button's text;
    // returns at once, a panel already on screen is closed first. Confirmation calls the completion;
    // cancelling calls nothing.
    void saveCopyAs(bool isFolder,
                    bool encrypted,
                    const QString &proposedName,
                    QWidget *parent,
                    OpenLibraryFolder openLibraryFolder,
                    Completion completion);

Q_SIGNALS:
    // After a new library was written (before it is opened) or its writing failed; for tests.
    void newLibraryFinished(const QUrl &url, bool written);

private:
    ZqLibraryCreateDialog() = default;

    // Closes a panel on screen and shows a new one over the state.
    ZqLibraryCreatePanel *replacePanel(std::shared_ptr<StateCreate> state,
                                       QWidget *parent,
                                       OpenLibraryFolder openLibraryFolder);
    void finish(int result, OpenLibrary openLibrary);
    void writeNewLibrary(const QUrl &url, OpenLibrary openLibrary);

    QPointer<ZqLibraryCreatePanel> m_panel;
    std::shared_ptr<StateCreate> m_state;
};

// The entry point of the application's "New Library" actions: ZqLibraryCreateDialog::shared()
// .createNewDocument() with the current library's folder as the one a new library may not touch.
void zqLibraryCreateNewDocument(bool isFolder,
                                QWidget *parent,
                                ZqLibraryCreateDialog::OpenLibrary openLibrary);
