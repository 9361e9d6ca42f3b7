// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/StateCreateMode.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class StateCreate;
class ZqLibraryCreatePanel;
struct ZqNewLibraryChoices;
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
    // The folder of the application's current library, which a new library may not touch; none without.
    static std::optional<QUrl> currentLibraryFolder();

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
    // The same in demo mode: the form asks for the number of documents too, and the library written is a
    // demo library (generateFakeData()), whose documents get their PDFs once it is open.
    void createFakeDocument(bool isFolder,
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

    // Writes the confirmed library off the main thread (fakeCount: the demo documents asked for); throws.
    using Writer = std::function<void(const QUrl &url, const ZqNewLibraryChoices &choices, qint64 fakeCount)>;

    // Shows a fresh panel in the mode (closing one on screen); confirmation runs the writer.
    void showPanel(StateCreateMode mode,
                   bool isFolder,
                   QWidget *parent,
                   OpenLibrary openLibrary,
                   OpenLibraryFolder openLibraryFolder,
                   Writer writer);
    // Closes a panel on screen and shows a new one over the state.
    ZqLibraryCreatePanel *replacePanel(std::shared_ptr<StateCreate> state,
                                       QWidget *parent,
                                       OpenLibraryFolder openLibraryFolder);
    void finish(int result, OpenLibrary openLibrary, Writer writer);

    QPointer<ZqLibraryCreatePanel> m_panel;
    std::shared_ptr<StateCreate> m_state;
};

// The entry point of the application's demo library actions, as zqLibraryCreateNewDocument().
void zqLibraryCreateFakeDocument(bool isFolder,
                                 QWidget *parent,
                                 ZqLibraryCreateDialog::OpenLibrary openLibrary);

// The entry point of the application's "New Library" actions: ZqLibraryCreateDialog::shared()
// .createNewDocument() with the current library's folder as the one a new library may not touch.
void zqLibraryCreateNewDocument(bool isFolder,
                                QWidget *parent,
                                ZqLibraryCreateDialog::OpenLibrary openLibrary);
