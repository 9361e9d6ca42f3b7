// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZROpenedLibrary.h"

#include "app/TestWindowsState.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZRMainMenu.h"
#include "create/ZqNewLibrary.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryImport.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "settings/ZqDefaults.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRDorvaneWindowController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The tree's builds and badge counts hop to the main thread: let them end before the test does.
void drainWorkers()
{
    // Polls from a running event loop rather than blocking on the pool: a blocked main thread
    // could not run the hops that the workers are waiting for.
    EXPECT_TRUE(QTest::qWaitFor([] { return zqWorkerPool()->activeThreadCount() == 0; }, 10000));
}

QString shippedBundle()
{
    // The bundle is the parent of the folder that holds the model file: for /a/b/model this gives
    // /a/b/.., that is /a. The ".." stays in the path, as absoluteFilePath() does not clean it.
    return QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(u".."_s);
}

// Menus like the application's: one Edit menu whose items go through the window's router.
void editMenu(QMenuBar *bar)
{
    QMenu *edit = bar->addMenu(u"Edit"_s);
    QAction *find = edit->addAction(u"Find"_s);
    // The item carries its command as its object name, and no slot is connected here.
    find->setObjectName(u"doShowSearch:"_s);
}

// A new library without a password in the folder, as the creation dialog writes it.
QUrl newPlainLibrary(const QTemporaryDir &root, const QString &name)
{
    const QUrl url = QUrl::fromLocalFile(root.filePath(name));
    // Without a password no key is derived, so this may run on the GUI thread. A library with a
    // password has to be written from another thread.
    zqWriteNewLibrary(url, ZqNewLibraryChoices{u"EUR"_s, {}, std::nullopt});
    return url;
}

// The library at url opened with a window through the application's factory, as the application opens it.
ZROpenedLibrary *openWithWindow(ZRDorvaneLibraryFactory &factory,
                                const QUrl &url,
                                std::shared_ptr<ZRLibraryDocument> &opened)
{
    // The callback writes through a reference, so the caller's variable must live until the
    // opening has answered. The exception is dropped: an opening that hands over no library shows
    // as a null result after the 5 seconds.
    factory.open(url, true, [&opened](std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr) {
        opened = std::move(library);
    });
    if (!QTest::qWaitFor([&] { return opened != nullptr; }, 5000))
        return nullptr;
    // The caller's shared pointer owns the document, and the pointer returned here is good for as
    // long as that one holds it. The document may still be initializing, so callers wait for the
    // ready state themselves.
    return static_cast<ZROpenedLibrary *>(opened.get());
}

// A field of the window that hands its text to a new document when it loses the focus, as the fields of
// the document editor hand theirs to their record.
class EditedField : public QLineEdit
{
public:
    // Held weakly, so that a field living on in a window does not keep the library alive.
    EditedField(std::weak_ptr<ZRDorvaneLibrary> library, QWidget *parent)
        : QLineEdit(parent)
        , m_library(std::move(library))
    {
    }

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        // A library that has gone, or one that offers no context any more, gets no document; the
        // focus change itself still goes through the base class below.
        const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
        ManagedObjectContext *moc = library ? library->safeMOC() : nullptr;
        // The window losing its activation keeps the field editing.
        if (moc && event->reason() != Qt::ActiveWindowFocusReason)
            DocumentSchema::zqCreateDocument(*moc).setVia(text());
        QLineEdit::focusOutEvent(event);
    }

private:
    std::weak_ptr<ZRDorvaneLibrary> m_library;
};

} // namespace

TEST(ZROpenedLibraryTest, TheLibraryWindowOpensWithTheOverlayAndShowsTheLibraryWhenReady)
{
    QTemporaryDir root;
    const QUrl url = newPlainLibrary(root, u"Household.dorvane-kestrum"_s);
    ZRDorvaneLibraryFactory factory(shippedBundle(), testWindowsState(root));
    // Counts the calls of the menu callback: one window must fill one menu bar.
    int menuBars = 0;
    factory.setWindowMenus([&menuBars](QMenuBar *bar) {
        ++menuBars;
        editMenu(bar);
    });
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = openWithWindow(factory, url, opened);
    ASSERT_NE(document, nullptr);

    // A guarded pointer, since the window is deleted during the test and the last wait asks
    // whether it has gone.
    QPointer<ZRDorvaneWindow> window = document->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(menuBars, 1);
    // The title is the folder's name without its suffix: "Household.dorvane-kestrum" shows as
    // "Household".
    EXPECT_EQ(window->windowTitle(), u"Household"_s);
    // The event loop has already run inside openWithWindow(), so a quick opening may be ready by
    // now. The overlay is required just for a library that is still initializing.
    if (document->state() == ZRLibraryDocument::State::initializing) {
        EXPECT_NE(window->loadingOverlay(), nullptr);
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    // The overlay may outlast the change to ready, so its end has a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loadingOverlay() == nullptr; }, 2000));
    EXPECT_TRUE(document->windowController()->didFinishLoading());
    EXPECT_NE(window->mainView()->viewController(), nullptr);

    // Closing the window closes the library.
    window->close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::closed; }, 10000));
    // The closed state does not mean that the window has been deleted; that may take further turns
    // of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    drainWorkers();
}

TEST(ZROpenedLibraryTest, TheWindowReadsAndWritesTheSettingsItWasGiven)
{
    QTemporaryDir root;
    const QUrl url = newPlainLibrary(root, u"Household.dorvane-kestrum"_s);
    const QString file = root.filePath(u"own-windows.ini"_s);
    {
        // The block ends this object before the windows' settings are created, and its destructor
        // writes the value to the file.
        QSettings seeded(file, QSettings::IniFormat);
        seeded.setValue(u"showWindowTitle"_s, false);
    }
    auto windows =
        std::make_shared<ZRLibraryWindowsState>(std::make_unique<QSettings>(file, QSettings::IniFormat));
    ZRDorvaneLibraryFactory factory(shippedBundle(), windows);
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = openWithWindow(factory, url, opened);
    ASSERT_NE(document, nullptr);
    QPointer<ZRDorvaneWindow> window = document->window();
    ASSERT_NE(window, nullptr);
    // The seeded false gives an empty title, where the test above gets the library's name.
    EXPECT_TRUE(window->windowTitle().isEmpty()); // read from the given file

    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loadingOverlay() == nullptr; }, 2000));
    // The shown tree stores its first expansion states in the same file.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return windows->settings()->value(u"ZROutlineFirstLaunchCompleted"_s).toBool(); },
        5000));
    // Writes pending changes out first, so that the second settings object below reads them from
    // the file.
    windows->settings()->sync();
    QSettings reread(file, QSettings::IniFormat);
    EXPECT_TRUE(reread.value(u"ZROutlineFirstLaunchCompleted"_s).toBool());

    window->close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::closed; }, 10000));
    drainWorkers();
}

TEST(ZROpenedLibraryTest, AnEncryptedLibraryAsksForItsPasswordInItsWindowAndOpensWithIt)
{
    QTemporaryDir root;
    const QUrl url = QUrl::fromLocalFile(root.filePath(u"Sealed.dorvane-kestrum"_s));
    // The key derivation refuses the GUI thread.
    QThread *writer = QThread::create([&url] {
        zqWriteNewLibrary(url, ZqNewLibraryChoices{u"EUR"_s, {}, u"secret"_s});
    });
    writer->start();
    // The thread must have finished before the delete: destroying a running QThread aborts the
    // program.
    writer->wait();
    delete writer;

    ZRDorvaneLibraryFactory factory(shippedBundle(), testWindowsState(root));
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = openWithWindow(factory, url, opened);
    ASSERT_NE(document, nullptr);
    QPointer<ZRDorvaneWindow> window = document->window();
    ASSERT_NE(window, nullptr);

    QLineEdit *password = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on each poll, because the field need not exist yet when the window
            // appears. The last lookup leaves the pointer that the typing below uses.
            password = window->findChild<QLineEdit *>(u"password"_s);
            return password && password->isVisible();
        },
        5000));
    // The factory has handed the document over although its password is still outstanding. That is
    // why openWithWindow() does not wait for the ready state.
    EXPECT_EQ(document->state(), ZRLibraryDocument::State::initializing);
    QTest::keyClicks(password, u"secret"_s);
    QTest::keyClick(password, Qt::Key_Return);
    // This opening includes the key derivation, and its limit is 20 seconds against 10 for the
    // libraries without a password.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loadingOverlay() == nullptr; }, 2000));

    window->close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::closed; }, 10000));
    drainWorkers();
}

TEST(ZROpenedLibraryTest, APdfDroppedOnTheWindowBecomesOneDocumentWrittenToTheLibraryFolder)
{
    QTemporaryDir root;
    const QUrl url = newPlainLibrary(root, u"Office.dorvane-kestrum"_s);
    ZRDorvaneLibraryFactory factory(shippedBundle(), testWindowsState(root));
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = openWithWindow(factory, url, opened);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    const std::shared_ptr<ZRDorvaneLibrary> library = document->library();
    const auto transactionFiles = [&] {
        QStringList files;
        // Searches the subfolders too. A folder that does not exist yields an empty list, so the
        // count then starts at 0.
        QDirIterator it(url.toLocalFile() + u"/transactions"_s,
                        {u"*.dat"_s},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    };
    // A new library may have transaction files already, so the test compares counts instead of
    // expecting a fixed number.
    const qsizetype filesBefore = transactionFiles().size();

    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Invoice 2026-12-01 Total 119.00 EUR");
    const QByteArray pdf = MinimalPdf::build({page});
    const QString source = root.filePath(u"invoice.pdf"_s);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();

    QMimeData data;
    // The drop carries the file's address and not its bytes, so the source has to stay on disk
    // until the import has read it. The events below keep a pointer to this object, which must
    // outlive them both.
    data.setUrls({QUrl::fromLocalFile(source)});
    ZRDorvaneWindow *window = document->window();
    const QPoint at(400, 300);
    // The enter event goes first and must be accepted, as a real drag delivers no drop to a window
    // that refused it. Both events are sent directly, without a drag by the platform.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);

    // Fetches afresh on each call, so that the polling below sees the import's progress and not an
    // earlier result.
    const auto documents = [&] {
        QList<DocumentSchema> found;
        FetchRequest request = DocumentSchema::fetchRequest();
        request.predicate = zqPredicateNotDeleted();
        for (ManagedObject *object : library->moc()->fetch(request))
            found.append(DocumentSchema(object));
        return found;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<DocumentSchema> found = documents();
            // Both halves matter: a document can exist while its import is still busy, and a drop
            // that made two documents would never satisfy the size and would run into the time
            // limit.
            return found.size() == 1 && !found.first().busy();
        },
        20000));
    // Compares whole contents: the stored file must equal the dropped one byte for byte.
    EXPECT_EQ(library->zqAssetDataForUrl(documents().first().asset()), pdf);

    // The window stays open while the import still runs (the library says why).
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->importModule()->operationCount() == 0; }, 10000));
    window->close();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::closed; }, 10000));
    // Counted once the library is closed, so that transactions written on the way out are
    // included. How many files one import makes is left open; there must just be more than before.
    EXPECT_GT(transactionFiles().size(), filesBefore);
    drainWorkers();
}

TEST(ZROpenedLibraryTest, EditMenuItemsFollowTheWindowsTargets)
{
    QTemporaryDir root;
    const QUrl url = newPlainLibrary(root, u"Studio.dorvane-kestrum"_s);
    ZRAppDelegate::Services services;
    auto factory = std::make_shared<ZRDorvaneLibraryFactory>(shippedBundle(), testWindowsState(root));
    services.libraryFactory = factory;
    ZRAppDelegate delegate(std::move(services));
    // The delegate needs the factory and the menus need the delegate, so the menus are set last.
    // They still have to be set before open(), which makes the window whose menu bar they fill.
    factory->setWindowMenus([&delegate](QMenuBar *bar) { ZRMainMenu::populate(bar, &delegate); });
    std::shared_ptr<ZRLibraryDocument> opened;
    factory->open(url, true, [&opened](std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr) {
        opened = std::move(library);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened != nullptr; }, 5000));
    auto *document = static_cast<ZROpenedLibrary *>(opened.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    ZRDorvaneWindow *window = document->window();
    const QList<QAction *> items = window->menuBar()->actions();
    QAction *find = ZRAppDelegate::findMenuItem(items, u"doShowSearch:"_s);
    QAction *redo = ZRAppDelegate::findMenuItem(items, u"redo:"_s);
    ASSERT_NE(find, nullptr);
    ASSERT_NE(redo, nullptr);
    // An action made by a menu's addAction() has that menu as its parent, which leads from the
    // item back to its menu. The cast gives null for any other parent.
    auto *edit = qobject_cast<QMenu *>(find->parent());
    ASSERT_NE(edit, nullptr);
    // Sends by hand the signal that a menu gives before it opens, so that the items can bring
    // their enabled state up to date without a popup on screen.
    Q_EMIT edit->aboutToShow();
    EXPECT_TRUE(find->isEnabled());
    EXPECT_FALSE(redo->isEnabled()); // nothing to redo in a new library
    // A field takes the keyboard focus only in the active window, and the focus of the search
    // field is what shows that the command arrived.
    QApplication::setActiveWindow(window);
    find->trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return document->windowController()->searchField()->hasFocus(); }, 2000));

    // The library's sync commands reach the library of the window, which answers them while ready.
    QAction *sync = ZRAppDelegate::findMenuItem(items, u"doSync:"_s);
    QAction *syncFull = ZRAppDelegate::findMenuItem(items, u"doSyncFull:"_s);
    ASSERT_NE(sync, nullptr);
    ASSERT_NE(syncFull, nullptr);
    Q_EMIT qobject_cast<QMenu *>(sync->parent())->aboutToShow();
    EXPECT_TRUE(sync->isEnabled());
    EXPECT_TRUE(syncFull->isEnabled());
    // Recorded from here on, so the single message expected below belongs to this one trigger.
    ZqLogRecorder log;
    sync->trigger();
    EXPECT_EQ(log.messages().filter(u"sync trigger manually"_s).size(), 1);

    bool closed = false;
    // The callback has to run before close() returns: its flag is checked on the next line with no
    // event loop in between.
    document->close([&closed](bool done) { closed = done; });
    EXPECT_TRUE(closed);
    drainWorkers();
}

TEST(ZROpenedLibraryTest, AFieldEditedAtTheCloseIsSavedAndTheClosingLibraryAsksNoSync)
{
    QTemporaryDir root;
    const QUrl url = newPlainLibrary(root, u"Workshop.dorvane-kestrum"_s);
    ZRDorvaneLibraryFactory factory(shippedBundle(), testWindowsState(root));
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = openWithWindow(factory, url, opened);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    QPointer<ZRDorvaneWindow> window = document->window();
    // The loading overlay and the start-up host in it have gone; the window edits on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loadingOverlay() == nullptr; }, 2000));
    const std::shared_ptr<ZRDorvaneLibrary> library = document->library();
    EXPECT_EQ(library->startupHost(), nullptr);

    // The window's content host owns the field, so it is deleted with the window and not by the
    // test.
    auto *field = new EditedField(library, window->contentHost());
    field->show();
    QApplication::setActiveWindow(window);
    field->setFocus();
    // The text is handed over on losing the focus. Without this wait the field might never have
    // had it, and the close would have nothing to save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    field->setText(u"typed before quitting"_s);
    // Taken before the close, as the value that the activation sent after it must leave unchanged.
    const qint64 activations = library->windowActiveCount();

    // Quitting closes the library at once; the window goes only afterwards.
    document->closeImmediately();
    // The window must still exist here, or the activation below would have no window to name and
    // would prove nothing.
    ASSERT_FALSE(window.isNull());
    // Imitates the window becoming active between the close of its library and its own deletion.
    // The closed library must not count it.
    Q_EMIT qGuiApp->focusWindowChanged(window->windowHandle());
    EXPECT_EQ(library->windowActiveCount(), activations);
    drainWorkers();

    std::shared_ptr<ZRLibraryDocument> reopened;
    // Opened without a window and from the same folder: the text has to come from what was written
    // to disk, not from the first library's memory.
    factory.open(url, false, [&reopened](std::shared_ptr<ZRLibraryDocument> again, std::exception_ptr) {
        reopened = std::move(again);
    });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reopened && reopened->state() == ZRLibraryDocument::State::ready; },
                        10000));
    const std::shared_ptr<ZRDorvaneLibrary> again = static_cast<ZROpenedLibrary *>(reopened.get())->library();
    FetchRequest request = DocumentSchema::fetchRequest();
    request.predicate = zqPredicateNotDeleted();
    QStringList vias;
    for (ManagedObject *object : again->moc()->fetch(request))
        vias.append(DocumentSchema(object).via());
    // Compares the whole list, so a text saved twice, by the close and again by a later loss of
    // focus, fails as surely as one that was lost.
    EXPECT_EQ(vias, QStringList{u"typed before quitting"_s});
    // This opening has no window whose closing would end it, so the library is closed directly.
    again->close();
    drainWorkers();
}

TEST(ZROpenedLibraryTest, AWindowActivatedAfterTheDocumentWentReachesNothingOfIt)
{
    QTemporaryDir root;
    const QUrl url = newPlainLibrary(root, u"Household.dorvane-kestrum"_s);
    ZRDorvaneLibraryFactory factory(shippedBundle(), testWindowsState(root));
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = openWithWindow(factory, url, opened);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    // Held apart from the document, so that the library survives the reset below and can still be
    // closed at the end.
    std::shared_ptr<ZRDorvaneLibrary> library = document->library();
    QPointer<ZRDorvaneWindow> window = document->window();

    // The document goes while its window waits for its deferred deletion; a window becoming active then
    // must not reach the document (the address sanitizer reports the freed object otherwise).
    opened.reset();
    ASSERT_NE(window, nullptr);
    QWindow other;
    // A foreign window takes the focus, so the signal reaches whatever still listens for the old
    // window's changes of activation.
    Q_EMIT qGuiApp->focusWindowChanged(&other);
    // With the document gone nobody is left to refuse or delay the close, so it must be accepted
    // at once.
    EXPECT_TRUE(window->close());

    // The document that would have closed the library no longer exists, so the test does it before
    // the workers are drained.
    library->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    drainWorkers();
}

TEST(ZROpenedLibraryTest, WithReplaceClassicTheLibraryOpensInItsWebAppWindowAndTheyCloseTogether)
{
    QTemporaryDir root;
    ZRDorvaneLibraryFactory factory(shippedBundle(), testWindowsState(root));
    ZqDefaults defaults;
    // Set before the first opening, since the opening makes the window. The setting and the maker
    // below both reach beyond this test's own objects, so its last lines put them back.
    defaults.setDorvaneReplaceClassic(true);
    int made = 0;
    // Stands in for the real window with a bare top-level widget. It has no parent, so its end
    // depends on the document or on the user's close.
    ZROpenedLibrary::setWebAppWindowMaker([&made](const std::shared_ptr<ZRDorvaneLibrary> &) {
        ++made;
        return new QWidget(nullptr, Qt::Window);
    });
    const auto gone = [](const QPointer<QWidget> &window) {
        return QTest::qWaitFor(
            [&] {
                // Deletions asked for with deleteLater() are delivered by hand on each poll,
                // because processing events in a nested wait may leave them pending.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return window.isNull();
            },
            5000);
    };

    // Closing the library closes its window.
    std::shared_ptr<ZRLibraryDocument> first;
    ZROpenedLibrary *document =
        openWithWindow(factory, newPlainLibrary(root, u"Household.dorvane-kestrum"_s), first);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->window(), nullptr) << "no library window beside it";
    QPointer<QWidget> window = document->webAppWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // The maker gives its widget no title, so this one was set by the opening.
    EXPECT_EQ(window->windowTitle(), u"Household"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    bool closed = false;
    document->close([&closed](bool done) { closed = done; });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(gone(window));

    // Closing the window closes its library.
    std::shared_ptr<ZRLibraryDocument> second;
    // The first document stays owned by its own pointer while document and window move on to the
    // second library.
    document = openWithWindow(factory, newPlainLibrary(root, u"Office.dorvane-kestrum"_s), second);
    ASSERT_NE(document, nullptr);
    window = document->webAppWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
    // The other direction: nothing calls close() on the document here, so the window's closing has
    // to reach the library.
    window->close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::closed; }, 10000));
    // Two openings make two windows; neither way of closing may ask the maker for another.
    EXPECT_EQ(made, 2);

    defaults.setDorvaneReplaceClassic(false);
    ZROpenedLibrary::setWebAppWindowMaker({});
    drainWorkers();
}
