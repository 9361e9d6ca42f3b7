// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCreateDialog.h"

#include "create/StateCreate.h"
#include "create/ZqNewLibrary.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqPresentError.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace
{

// Runs the save panel for a new library or a copy and turns its outcome into a written library or
// a callback. Both routes go through replacePanel(), which sets up m_state and m_panel for the
// opening. From showPanel(), control goes through finish() to a worker that runs the Writer, then
// back to the main thread for the signal and the opening. saveCopyAs() writes nothing and hands
// the location and state to its completion. Both result handlers take what they need from panel
// and state before reset() drops them.
QString taxRatesText(const TaxRates &rates)
{
    // Log text: a rate of 19 under the key "A" gives "[A: 19]", and no rates give "[]".
    QStringList entries;
    for (const auto &[key, rate] : rates)
        entries.append(key + QStringLiteral(": ") + QString::number(rate.rate()));
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

// The state of one opening: the storage type first, then the mode, as the form expects them.
std::shared_ptr<StateCreate> freshState(bool isFolder, StateCreateMode mode)
{
    // The flag flips here: callers pass isFolder, the state stores isPackage, so isFolder true
    // becomes isPackage false.
    auto state = std::make_shared<StateCreate>();
    state->setIsPackage(!isFolder);
    state->setMode(mode);
    return state;
}

} // namespace

ZqLibraryCreateDialog &ZqLibraryCreateDialog::shared()
{
    // Created on first use and not destroyed at exit. The thread of that first call becomes the
    // dialog's thread, and queued calls to it are delivered there.
    static ZqLibraryCreateDialog *dialog = new ZqLibraryCreateDialog;
    return *dialog;
}

void ZqLibraryCreateDialog::reset()
{
    // The panel may outlive this call, since clearing the pointer does not delete it. Without the
    // disconnect, its later finished signal would run a handler against the state of the next
    // opening.
    if (m_panel)
        m_panel->disconnect(this);
    m_panel.clear();
    m_state.reset();
}

void ZqLibraryCreateDialog::createNewDocument(bool isFolder,
                                              QWidget *parent,
                                              OpenLibrary openLibrary,
                                              OpenLibraryFolder openLibraryFolder)
{
    // The writer ignores the third argument, the demo document count, which has no meaning for an
    // empty library. It captures nothing, so it can run later on the worker.
    showPanel(
        StateCreateMode::create,
        isFolder,
        parent,
        std::move(openLibrary),
        std::move(openLibraryFolder),
        [](const QUrl &url, const ZqNewLibraryChoices &choices, qint64) { zqWriteNewLibrary(url, choices); });
}

void ZqLibraryCreateDialog::showPanel(StateCreateMode mode,
                                      bool isFolder,
                                      QWidget *parent,
                                      OpenLibrary openLibrary,
                                      OpenLibraryFolder openLibraryFolder,
                                      Writer writer)
{
    ZqLibraryCreatePanel *panel =
        replacePanel(freshState(isFolder, mode), parent, std::move(openLibraryFolder));
    // finished comes for a confirmation and for a cancel alike; finish() tells them apart by the
    // result. The callbacks are captured by copy because this method has returned long before the
    // user answers.
    connect(panel, &QDialog::finished, this, [this, openLibrary, writer](int result) {
        finish(result, openLibrary, writer);
    });
    // open() does not block, so the connection has to be in place before it.
    panel->open();
}

void ZqLibraryCreateDialog::saveCopyAs(bool isFolder,
                                       bool encrypted,
                                       const QString &proposedName,
                                       QWidget *parent,
                                       OpenLibraryFolder openLibraryFolder,
                                       Completion completion)
{
    // The encryption choice must be set before replacePanel(), which takes the state over and
    // builds the form on it.
    std::shared_ptr<StateCreate> state = freshState(isFolder, StateCreateMode::duplicate);
    // A copy of a sealed library is sealed too unless the user turns it off: a plain copy would hand out
    // what the password protected.
    state->setUseEncryption(encrypted);
    ZqLibraryCreatePanel *panel = replacePanel(std::move(state), parent, std::move(openLibraryFolder));
    // Replaces the default name the panel's constructor filled in. "Books" stays "Books" for a
    // folder and gets the library suffix for a package.
    panel->setNameFieldText(ZqLibraryCreatePanel::nameForStorage(proposedName, !isFolder));
    // With no localized text, the panel keeps the title it has; the confirm button below is
    // treated the same way.
    if (const std::optional<QString> title = zqLocalizedString(QStringLiteral("save.copy.title")))
        panel->setWindowTitle(*title);
    if (const std::optional<QString> prompt = zqLocalizedString(QStringLiteral("save.copy.action")))
        panel->setLabelText(QFileDialog::Accept, *prompt);
    connect(panel, &QDialog::finished, this, [this, completion](int result) {
        // m_panel turns null by itself when the panel is deleted, so both are checked before use.
        if (!m_panel || !m_state)
            return;
        const std::optional<QUrl> url = m_panel->chosenUrl();
        // This second owner keeps the state alive past reset() and through the completion, which
        // receives a reference. Resetting first also lets the completion open another panel
        // without having it dropped afterwards.
        const std::shared_ptr<StateCreate> state = m_state;
        reset();
        if (result == QDialog::Accepted && url && completion)
            completion(*url, *state);
    });
    panel->open();
}

ZqLibraryCreatePanel *ZqLibraryCreateDialog::replacePanel(std::shared_ptr<StateCreate> state,
                                                          QWidget *parent,
                                                          OpenLibraryFolder openLibraryFolder)
{
    // The order matters: reset() disconnects the old panel, so the finished signal that reject()
    // emits reaches no handler here. The local pointer is needed because reset() clears m_panel.
    if (m_panel && m_panel->isVisible()) {
        ZqLibraryCreatePanel *previous = m_panel;
        reset();
        previous->reject();
        previous->deleteLater();
    }
    // Also covers a panel that exists but is not visible: it is disconnected and dropped without
    // being rejected.
    reset();
    // The member takes ownership before the panel is built, because the panel receives a bare
    // pointer and the parameter is empty after the move.
    m_state = std::move(state);
    auto *panel = new ZqLibraryCreatePanel(m_state.get(), parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Without this function the destination check in the panel's accept() is told of no open
    // library.
    if (openLibraryFolder)
        panel->setOpenLibraryFolder(std::move(openLibraryFolder));
    m_panel = panel;
    return panel;
}

// Handles the end of a panel shown by showPanel(). The choices are logged even after a cancel,
// since the result is looked at further down.
void ZqLibraryCreateDialog::finish(int result, OpenLibrary openLibrary, Writer writer)
{
    if (!m_panel || !m_state)
        return;
    zqLogInfo(QStringLiteral("#create Currency ") + m_state->currency());
    zqLogInfo(QStringLiteral("#create Tax rates ") + taxRatesText(m_state->taxRates()));
    zqLogInfo(QStringLiteral("#create isPackage ")
              + (m_state->isPackage() ? QStringLiteral("true") : QStringLiteral("false")));
    // Location, choices and count are copied out here because reset() releases the state and the
    // worker must not touch the panel.
    const std::optional<QUrl> url = m_panel->chosenUrl();
    const ZqNewLibraryChoices choices = ZqNewLibraryChoices::fromState(*m_state);
    const qint64 fakeCount = m_state->fakeCount();
    reset();
    if (result != QDialog::Accepted || !url)
        return;
    QPointer<ZqLibraryCreateDialog> self(this);
    // The key derivation of a password takes a while: the library is written off the main thread.
    zqWorkerPool()->start([self, url = *url, choices, fakeCount, openLibrary, writer] {
        // Stays false when the writer throws. The catch keeps the exception inside the task, and
        // the queued call below still reports the failure through the signal.
        bool written = false;
        try {
            writer(url, choices, fakeCount);
            written = true;
        } catch (const std::exception &error) {
            zqPresentError(error);
        }
        // The receiver decides the thread that runs the queued call. If the dialog is gone, the
        // application object stands in, so a written library is still opened.
        QMetaObject::invokeMethod(
            self.data() ? static_cast<QObject *>(self.data()) : QCoreApplication::instance(),
            [self, url, written, openLibrary] {
                // Checked again because the dialog may have been deleted between queuing and
                // running. The signal goes out before the opening, and a failed write opens
                // nothing.
                if (self)
                    Q_EMIT self->newLibraryFinished(url, written);
                if (written && openLibrary)
                    openLibrary(url);
            },
            Qt::QueuedConnection);
    });
}

void zqLibraryCreateNewDocument(bool isFolder,
                                QWidget *parent,
                                ZqLibraryCreateDialog::OpenLibrary openLibrary)
{
    // The folder function itself is passed, not its result: the panel calls it on confirmation, so
    // it sees the library that is current then.
    ZqLibraryCreateDialog::shared().createNewDocument(isFolder,
                                                      parent,
                                                      std::move(openLibrary),
                                                      &ZqLibraryCreateDialog::currentLibraryFolder);
}

std::optional<QUrl> ZqLibraryCreateDialog::currentLibraryFolder()
{
    // The local shared pointer keeps the library alive while its location is read.
    const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
    return library ? library->fileURL() : std::nullopt;
}

ZqLibraryCreatePanel *ZqLibraryCreateDialog::currentPanel() const
{
    // Null after reset(), and also once the panel has been deleted.
    return m_panel;
}
