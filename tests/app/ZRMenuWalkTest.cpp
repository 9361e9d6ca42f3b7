// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZRLibraryController.h"
#include "app/ZRMainMenu.h"
#include "app/ZRNoLibraryWindow.h"
#include "app/ZROpenedLibrary.h"
#include "create/StateCreate.h"
#include "create/ZqNewLibrary.h"
#include "create/ui/ZqLibraryCreateDialog.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqUserDefaults.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryImport.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/MinimalPdf.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRLibraryWindowsState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

constexpr int settleTimeoutMs = 30000;

QString shippedBundle()
{
    return QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(u".."_s);
}

// A home of the test's own: dialogs start in its Documents folder, and a new library lands there. The
// scanner library reads an empty configuration there, so the scanner window probes no hardware.
class PrivateHome
{
public:
    PrivateHome()
        : m_oldHome(qgetenv("HOME"))
        , m_oldCurrent(QDir::currentPath())
    {
        qputenv("HOME", m_home.path().toUtf8());
        QDir::setCurrent(m_home.path());
        QDir(m_home.path()).mkdir(u"sane.d"_s);
        QFile(m_home.path() + u"/sane.d/dll.conf"_s).open(QIODevice::WriteOnly);
        qputenv("SANE_CONFIG_DIR", (m_home.path() + u"/sane.d"_s).toLocal8Bit());
    }

    ~PrivateHome()
    {
        qunsetenv("SANE_CONFIG_DIR");
        QDir::setCurrent(m_oldCurrent);
        qputenv("HOME", m_oldHome);
    }

    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QString m_oldCurrent;
};

// The application as main() wires it, on defaults of its own.
class ApplicationRun
{
public:
    ApplicationRun(const QString &defaultsPath, const QList<QUrl> &recent)
        : m_defaults(defaultsPath)
    {
        QStringList texts;
        for (const QUrl &url : recent)
            texts.append(url.toString());
        m_defaults.setValue(QString::fromLatin1(ZRLibraryController::recentLibrariesKey), texts);
        ZRAppDelegate::Services services;
        // The windows' defaults on the file of the application's, as main() has them.
        auto windows = std::make_shared<ZRLibraryWindowsState>(
            std::make_unique<QSettings>(defaultsPath, QSettings::IniFormat));
        auto factory = std::make_shared<ZRDorvaneLibraryFactory>(shippedBundle(), windows);
        services.libraryFactory = factory;
        services.defaults = &m_defaults;
        services.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        delegate = std::make_unique<ZRAppDelegate>(std::move(services));
        ZRAppDelegate *raw = delegate.get();
        factory->setWindowMenus([raw](QMenuBar *bar) { ZRMainMenu::populate(bar, raw); });
        factory->setLibraryOpener([raw](const QUrl &url) { raw->openLibrary(url); });
        noLibraryWindow = std::make_unique<ZRNoLibraryWindow>(raw);
        delegate->setNoLibraryWindow(noLibraryWindow.get());
        delegate->setMainMenu(noLibraryWindow->menuBar());
        QObject::connect(qApp,
                         &QCoreApplication::aboutToQuit,
                         raw,
                         &ZRAppDelegate::handleApplicationShouldTerminate);
        delegate->applicationWillFinishLaunching();
        delegate->applicationDidFinishLaunching();
    }

    ~ApplicationRun()
    {
        delegate->handleApplicationShouldTerminate();
        EXPECT_TRUE(QTest::qWaitFor([] { return zqWorkerPool()->activeThreadCount() == 0; }, 10000));
        // The windows of the closed libraries go on the next turns of the event loop.
        QTest::qWait(50);
    }

    ZRLibraryController *controller() const { return delegate->libraryController(); }

    ZROpenedLibrary *openLibrary() const
    {
        return static_cast<ZROpenedLibrary *>(controller()->currentDocument().get());
    }

    // The window the user works in: the open library's, or the no-library window.
    QMainWindow *mainWindow() const
    {
        if (ZROpenedLibrary *library = openLibrary(); library && library->window())
            return library->window();
        return noLibraryWindow.get();
    }

    bool settled() const
    {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()
            || controller()->currentlyOpening() > 0)
            return false;
        const ZROpenedLibrary *library = openLibrary();
        if (library && library->state() != ZRLibraryDocument::State::ready)
            return false;
        return library ? library->window() && library->window()->isVisible() : noLibraryWindow->isVisible();
    }

    ZqUserDefaults m_defaults;
    std::unique_ptr<ZRAppDelegate> delegate;
    std::unique_ptr<ZRNoLibraryWindow> noLibraryWindow;
};

// How a step leaves what it opened. libraryClosesBehind: while the first dialog is up, another library is
// opened, as a file opened from the desktop asks, which closes the open one and its window behind the
// dialog; what is still up is then answered with Escape.
enum class WayOut { escape, returnKey, focusElsewhere, libraryClosesBehind };

const char *wayName(WayOut way)
{
    switch (way) {
    case WayOut::escape:
        return "Escape";
    case WayOut::returnKey:
        return "Return";
    case WayOut::focusElsewhere:
        return "focus elsewhere, then Escape";
    case WayOut::libraryClosesBehind:
        return "the library closes behind it, then Escape";
    }
    return "";
}

// Answers every modal dialog and popup that comes up with the step's way out, from the event loop the
// dialog runs, until the step ends.
class DialogDriver : public QObject
{
public:
    explicit DialogDriver(WayOut way, std::function<void()> closeLibrary = {})
        : m_way(way)
        , m_closeLibrary(std::move(closeLibrary))
    {
        auto *timer = new QTimer(this);
        timer->setInterval(30);
        connect(timer, &QTimer::timeout, this, &DialogDriver::answer);
        timer->start();
    }

    bool sawDialog() const { return m_sawDialog; }

private:
    static QWidget *keyTarget(QWidget *dialog)
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == dialog ? focus : dialog;
    }

    void answer()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        m_sawDialog = true;
        ++m_answers;
        const bool fresh = dialog != m_dialog;
        m_dialog = dialog;
        if (m_way == WayOut::libraryClosesBehind && m_closeLibrary) {
            // From a call of its own, as the running application takes a file opened from the desktop:
            // inside the dialog's loop when it runs one.
            QTimer::singleShot(0, qApp, std::exchange(m_closeLibrary, {}));
            return;
        }
        if (m_way == WayOut::focusElsewhere && fresh) {
            // The user clicks another window of the application, nothing keeps the focus, and a modifier
            // key is pressed there.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window != dialog && window->isVisible() && qobject_cast<QMainWindow *>(window)) {
                    window->activateWindow();
                    break;
                }
            }
            if (QWidget *focus = QApplication::focusWidget())
                focus->clearFocus();
            if (QWindow *focused = QGuiApplication::focusWindow()) {
                QTest::keyPress(focused, Qt::Key_Shift);
                QTest::keyRelease(focused, Qt::Key_Shift);
            }
            return;
        }
        // Return goes to the first few dialogs of a step (a dialog may answer with another: the replace
        // question of a name taken), Escape to the rest; a dialog that takes neither is closed.
        if (m_answers > 12) {
            dialog->close();
            return;
        }
        if (m_way == WayOut::focusElsewhere)
            dialog->activateWindow();
        const bool confirm = m_way == WayOut::returnKey && m_answers <= 3;
        // A demo of a few documents: every step waits for the work it started, and the 250 invoices of
        // the dialog's default would take minutes to render under the sanitizers.
        StateCreate *creation = ZqLibraryCreateDialog::shared().currentState();
        if (confirm && creation && creation->mode() == StateCreateMode::fake)
            creation->setFakeCount(3);
        // From a call of its own: a dialog the key brings up runs its loop there, and this timer, which
        // does not fire while its own call runs, stays free to answer it.
        QPointer<QWidget> target = keyTarget(dialog);
        QTimer::singleShot(0, dialog, [target, confirm] {
            if (target)
                QTest::keyClick(target, confirm ? Qt::Key_Return : Qt::Key_Escape);
        });
    }

    WayOut m_way;
    std::function<void()> m_closeLibrary;
    QPointer<QWidget> m_dialog;
    int m_answers = 0;
    bool m_sawDialog = false;
};

// The menu bar's items, each by the texts of its menus and its own.
QList<QStringList> menuItems(QMenuBar *bar)
{
    QList<QStringList> items;
    std::function<void(QMenu *, const QStringList &)> walk = [&](QMenu *menu, const QStringList &path) {
        Q_EMIT menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QStringList itemPath = path + QStringList{action->text()};
            if (action->menu())
                walk(action->menu(), itemPath);
            else
                items.append(itemPath);
        }
        Q_EMIT menu->aboutToHide();
    };
    for (QAction *top : bar->actions()) {
        if (top->menu())
            walk(top->menu(), {top->text()});
    }
    return items;
}

QAction *findItem(QMenuBar *bar, const QStringList &path)
{
    QList<QAction *> actions = bar->actions();
    QAction *found = nullptr;
    for (const QString &text : path) {
        found = nullptr;
        for (QAction *action : actions) {
            if (action->text() == text) {
                found = action;
                break;
            }
        }
        if (!found)
            return nullptr;
        if (QMenu *menu = found->menu()) {
            Q_EMIT menu->aboutToShow();
            actions = menu->actions();
        }
    }
    return found;
}

// The standard keys a user may press in any window.
const QList<QKeySequence::StandardKey> &standardKeys()
{
    static const QList<QKeySequence::StandardKey> keys = {
        QKeySequence::Open,        QKeySequence::New,
        QKeySequence::Close,       QKeySequence::Save,
        QKeySequence::SaveAs,      QKeySequence::Print,
        QKeySequence::Undo,        QKeySequence::Redo,
        QKeySequence::Cut,         QKeySequence::Copy,
        QKeySequence::Paste,       QKeySequence::Delete,
        QKeySequence::SelectAll,   QKeySequence::Find,
        QKeySequence::FindNext,    QKeySequence::Refresh,
        QKeySequence::Preferences, QKeySequence::HelpContents,
        QKeySequence::Back,        QKeySequence::Forward,
        QKeySequence::Cancel,      QKeySequence::InsertParagraphSeparator,
    };
    return keys;
}

enum class LibraryState { none, open, withDocuments };

class ZRMenuWalkTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    }

    void SetUp() override
    {
        m_empty = QUrl::fromLocalFile(m_home.path() + u"/Libraries/Household.dorvane-kestrum"_s);
        m_filled = QUrl::fromLocalFile(m_home.path() + u"/Libraries/Office.dorvane-kestrum"_s);
        zqWriteNewLibrary(m_empty, ZqNewLibraryChoices{u"EUR"_s, {}, std::nullopt});
        zqWriteNewLibrary(m_filled, ZqNewLibraryChoices{u"EUR"_s, {}, std::nullopt});
        importOnePdf(m_filled);
    }

    // The library's own import, as a dropped file takes it.
    void importOnePdf(const QUrl &library)
    {
        MinimalPdf::Page page;
        page.content = MinimalPdf::text(72, 700, 12, "Invoice 2026-03-01 Total 119.00 EUR");
        const QString source = m_home.path() + u"/invoice.pdf"_s;
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MinimalPdf::build({page}));
        file.close();
        ApplicationRun run(m_home.path() + u"/import.ini"_s, {library});
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.settled() && run.openLibrary(); }, settleTimeoutMs));
        const std::shared_ptr<ZRDorvaneLibrary> opened = run.openLibrary()->library();
        opened->importModule()->addImport({QUrl::fromLocalFile(source)});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                FetchRequest request = DocumentSchema::fetchRequest();
                request.predicate = zqPredicateNotDeleted();
                const QList<ManagedObject *> found = opened->moc()->fetch(request);
                return found.size() == 1 && !DocumentSchema(found.first()).busy()
                       && opened->importModule()->operationCount() == 0;
            },
            settleTimeoutMs));
    }

    QUrl libraryFor(LibraryState state) const
    {
        return state == LibraryState::withDocuments ? m_filled : m_empty;
    }

    // Brings the application back to the state a step starts from.
    void restore(ApplicationRun &run, LibraryState state)
    {
        // An alert that a step's work brings up later (an import batch's failures, on a busy machine after
        // the step settled) is answered here, so that the walk goes on.
        // Imports a step started (Return in the folder chooser imports the folder) end first, with the
        // alerts they bring.
        DialogDriver late(WayOut::escape);
        int calm = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const ZROpenedLibrary *library = run.openLibrary();
                const bool idle =
                    run.settled() && (!library || library->library()->importModule()->operationCount() == 0);
                calm = idle ? calm + 1 : 0;
                return calm >= 10;
            },
            settleTimeoutMs));
        ZROpenedLibrary *open = run.openLibrary();
        if (state == LibraryState::none && open) {
            open->window()->close();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !run.openLibrary() && run.settled(); }, settleTimeoutMs));
        }
        if (state != LibraryState::none && (!open || open->fileURL() != libraryFor(state))) {
            run.delegate->openLibrary(libraryFor(state));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return run.settled() && run.openLibrary()
                           && run.openLibrary()->fileURL() == libraryFor(state);
                },
                settleTimeoutMs));
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                run.mainWindow()->activateWindow();
                return run.mainWindow()->isActiveWindow();
            },
            settleTimeoutMs));
    }

    // One step: the trigger, then whatever it opened answered the given way. Answers whether a dialog
    // came up.
    bool step(ApplicationRun &run,
              WayOut way,
              const std::function<void()> &trigger,
              std::function<void()> closeLibrary = {})
    {
        DialogDriver driver(way, std::move(closeLibrary));
        trigger();
        // Settled for a while: a dialog may follow a dialog, or an opening a dialog.
        int calm = 0;
        const bool settled = QTest::qWaitFor(
            [&] {
                calm = run.settled() ? calm + 1 : 0;
                return calm >= 15;
            },
            settleTimeoutMs);
        EXPECT_TRUE(settled) << "no window was left shown, or a dialog stayed";
        return driver.sawDialog();
    }

    void walk(LibraryState state)
    {
        const QList<QUrl> recent =
            state == LibraryState::none ? QList<QUrl>{} : QList<QUrl>{libraryFor(state), m_empty, m_filled};
        ApplicationRun run(m_home.path() + u"/walk.ini"_s, recent);
        restore(run, state);
        const QList<QStringList> items = menuItems(run.mainWindow()->menuBar());
        ASSERT_FALSE(items.isEmpty());
        QStringList quit;
        int dialogSteps = 0;
        QList<WayOut> ways{WayOut::escape, WayOut::returnKey, WayOut::focusElsewhere};
        // The other library opens in the place of the walked one, closing it behind the dialog.
        const QUrl other = state == LibraryState::withDocuments ? m_empty : m_filled;
        if (state != LibraryState::none)
            ways.append(WayOut::libraryClosesBehind);
        const auto closeLibrary = [&run, other] { run.delegate->openLibrary(other); };
        int closedBehind = 0;
        for (const QStringList &path : items) {
            QAction *probe = findItem(run.mainWindow()->menuBar(), path);
            ASSERT_NE(probe, nullptr);
            if (probe->objectName() == u"terminate:"_s) {
                quit = path;
                continue;
            }
            for (WayOut way : std::as_const(ways)) {
                SCOPED_TRACE(path.join(u" > "_s).toStdString() + " / " + wayName(way));
                restore(run, state);
                QAction *item = findItem(run.mainWindow()->menuBar(), path);
                if (!item || !item->isEnabled() || !item->isVisible())
                    break;
                // A step that opens nothing is the same whatever the way out.
                if (!step(
                        run,
                        way,
                        [item] { item->trigger(); },
                        closeLibrary))
                    break;
                ++dialogSteps;
                if (way == WayOut::libraryClosesBehind) {
                    ++closedBehind;
                    EXPECT_TRUE(run.openLibrary() && run.openLibrary()->fileURL() == other)
                        << "the other library did not open in the walked one's place";
                }
            }
        }
        for (QKeySequence::StandardKey key : standardKeys()) {
            for (WayOut way : std::as_const(ways)) {
                SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " / " + wayName(way));
                restore(run, state);
                QWidget *target =
                    QApplication::focusWidget() ? QApplication::focusWidget() : run.mainWindow();
                const QKeySequence keys(key);
                if (keys.isEmpty()
                    || !step(
                        run,
                        way,
                        [target, keys] { QTest::keySequence(target, keys); },
                        closeLibrary))
                    break;
                ++dialogSteps;
            }
        }

        // Open Library and New Library come up in every state, by their items and their keys.
        EXPECT_GE(dialogSteps, 4 * ways.size());
        // The library closes behind those and behind the dialogs of its own items (Export, Print).
        if (state != LibraryState::none) {
            EXPECT_GE(closedBehind, 4);
        }

        // Quit ends the event loop after closing the libraries.
        ASSERT_FALSE(quit.isEmpty());
        restore(run, state);
        QAction *item = findItem(run.mainWindow()->menuBar(), quit);
        ASSERT_NE(item, nullptr);
        QTimer::singleShot(0, item, &QAction::trigger);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        deadline.start(settleTimeoutMs);
        EXPECT_EQ(QApplication::exec(), 0);
        for (const std::shared_ptr<ZRLibraryDocument> &library : run.controller()->documents())
            EXPECT_EQ(library->state(), ZRLibraryDocument::State::closed);
    }

    PrivateHome m_home;
    QUrl m_empty;
    QUrl m_filled;
};

TEST_F(ZRMenuWalkTest, ANewLibraryMadeWhileAnotherIsOpenOpensInItsPlace)
{
    ApplicationRun run(m_home.path() + u"/new.ini"_s, {m_filled});
    restore(run, LibraryState::withDocuments);
    QAction *create =
        ZRAppDelegate::findMenuItem(run.mainWindow()->menuBar()->actions(), u"doNewDocument:"_s);
    ASSERT_NE(create, nullptr);
    // Save with the name the dialog offers, in the Documents folder it starts in.
    EXPECT_TRUE(step(run, WayOut::returnKey, [create] { create->trigger(); }));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.settled() && run.openLibrary() && run.openLibrary()->fileURL() != m_filled; },
        settleTimeoutMs));
    const QFileInfo made(run.openLibrary()->fileURL().toLocalFile());
    EXPECT_EQ(made.absolutePath(), m_home.path() + u"/Documents"_s);
    EXPECT_TRUE(QFileInfo::exists(made.absoluteFilePath() + u"/info.json"_s));
    EXPECT_TRUE(run.openLibrary()->window()->isVisible());
}

TEST_F(ZRMenuWalkTest, EveryItemAndShortcutWithoutALibraryLeavesAWindow)
{
    walk(LibraryState::none);
}

TEST_F(ZRMenuWalkTest, EveryItemAndShortcutWithALibraryLeavesAWindow)
{
    walk(LibraryState::open);
}

TEST_F(ZRMenuWalkTest, EveryItemAndShortcutWithImportedDocumentsLeavesAWindow)
{
    walk(LibraryState::withDocuments);
}

} // namespace
