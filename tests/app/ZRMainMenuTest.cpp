// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRMainMenu.h"

#include "app/AppDiagnosticsItems.h"
#include "app/AppSupportSetup.h"
#include "app/FakeLibraryFactory.h"
#include "app/TestWindowsState.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZRImportPanel.h"
#include "app/ZRLibraryController.h"
#include "app/ZROpenedLibrary.h"
#include "create/ZqNewLibrary.h"
#include "export/ui/ZRExportDialog.h"
#include "export/ui/ZRShowExportDialog.h"
#include "foundation/NimLog.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRTableView.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryImport.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentTableViewController.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "print/ui/ZRReportDialog.h"
#include "settings/ui/SupportFormRoute.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRDorvaneWindowController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace Qt::StringLiterals;

namespace
{

// Entries are looked up by action name, starting from the bar's top-level actions; entries inside
// submenus, such as the sort ones, are found too. The result can be null, so tests check it before
// using an entry they are not sure of.
QAction *item(QMenuBar *bar, const QString &action)
{
    return ZRAppDelegate::findMenuItem(bar->actions(), action);
}

// The routed items of the item's menu are validated as the menu opens.
void openMenuOf(QAction *entry)
{
    // Relies on each entry being a QObject child of the menu that holds it. The ASSERT needs a
    // void function and leaves only this helper, not the calling test.
    auto *menu = qobject_cast<QMenu *>(entry->parent());
    ASSERT_NE(menu, nullptr);
    // Emitting the signal runs the connected validation without popping up a real menu, so
    // isEnabled() and isChecked() are up to date when this returns.
    Q_EMIT menu->aboutToShow();
}

// Fixture for menus built without any open library: the delegate gets a fake library factory and
// settings kept in a temporary folder, so the user's own settings are not touched.
class ZRMainMenuTest : public testing::Test
{
protected:
    // The delegate receives a plain pointer to m_defaults. Tests keep the delegate in a local
    // variable, so it is destroyed before the fixture member it points to. Settings a test needs
    // at startup must be written before this call.
    std::unique_ptr<ZRAppDelegate> makeDelegate()
    {
        ZRAppDelegate::Services services;
        services.libraryFactory = std::make_shared<FakeLibraryFactory>();
        services.defaults = &m_defaults;
        return std::make_unique<ZRAppDelegate>(std::move(services));
    }

    // Declared before m_defaults, whose initializer asks it for a path; reverse destruction also
    // lets the settings object go before its folder is removed.
    QTemporaryDir m_folder;
    ZqUserDefaults m_defaults{m_folder.filePath(u"settings.ini"_s)};
};

// One expected entry: the title key of the menu directly holding it, its action name and its
// shortcut. An empty shortcut is an expectation too: the entry must have none.
struct MenuItemCase {
    const char *menuKey;
    const char *action;
    QKeySequence shortcut;
};

} // namespace

TEST_F(ZRMainMenuTest, EachMenuHoldsItsItemsWithTheirShortcuts)
{
    // Declared before the window, so the window and its menus are destroyed first, while the
    // delegate they were populated with still exists.
    auto delegate = makeDelegate();
    QMainWindow window;
    ZRMainMenu::populate(window.menuBar(), delegate.get());
    // Standard keys turn into the running platform's primary binding, so the table holds no fixed
    // key for them. The "Sort By" rows name the submenu, because that is the direct parent of
    // those entries; its place in the View menu is checked separately below.
    const MenuItemCase cases[] = {
        {"app.menu.file", "doOpenDocument:", QKeySequence::Open},
        {"app.menu.file", "doNewDocument:", QKeySequence::New},
        {"app.menu.file", "doGenerateFakeData:", {}},
        {"app.menu.file", "doGenerateFakeDataFolder:", {}},
        {"app.menu.file", "doNewEntry:", QKeySequence(u"Ctrl+Shift+N"_s)},
        {"app.menu.file", "doImport:", QKeySequence(u"Ctrl+I"_s)},
        {"app.menu.file", "doExport:", QKeySequence(u"Ctrl+E"_s)},
        {"app.menu.file", "doReport:", {}},
        {"app.menu.file", "performClose:", QKeySequence::Close},
        {"app.menu.file", "terminate:", QKeySequence::Quit},
        {"app.menu.edit", "undo:", QKeySequence::Undo},
        {"app.menu.edit", "redo:", QKeySequence::Redo},
        {"app.menu.edit", "cut:", QKeySequence::Cut},
        {"app.menu.edit", "copy:", QKeySequence::Copy},
        {"app.menu.edit", "paste:", QKeySequence::Paste},
        {"app.menu.edit", "selectAll:", QKeySequence::SelectAll},
        {"app.menu.edit", "doShowSearch:", QKeySequence::Find},
        {"app.menu.edit", "doShowAppSettings:", QKeySequence(u"Ctrl+,"_s)},
        {"Sort By", "doSortByDate:", {}},
        {"Sort By", "doSortByProvider:", {}},
        {"Sort By", "doSortByUpdated:", {}},
        {"Sort By", "doSortDescending:", {}},
        {"app.menu.help", "doSearchHelp:", QKeySequence::HelpContents},
        {"app.menu.help", "doOpenImportHelpPage:", {}},
    };
    for (const MenuItemCase &c : cases) {
        // Names the failing row in the output, since all rows share the same assertions.
        SCOPED_TRACE(c.action);
        QAction *entry = item(window.menuBar(), QString::fromLatin1(c.action));
        ASSERT_NE(entry, nullptr);
        auto *menu = qobject_cast<QMenu *>(entry->parent());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), zqLocalized(QString::fromLatin1(c.menuKey)));
        EXPECT_EQ(entry->shortcut(), c.shortcut);
    }
    // The sort entries sit in the View menu.
    QAction *sort = item(window.menuBar(), u"sortMenu"_s);
    ASSERT_NE(sort, nullptr);
    QMenu *view = nullptr;
    // Only the direct entries of each top-level menu are searched, so a sort submenu nested any
    // deeper would leave view null and fail the test.
    for (QAction *entry : window.menuBar()->actions()) {
        if (entry->menu() && entry->menu()->actions().contains(sort))
            view = entry->menu();
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), zqLocalized(u"app.menu.view"_s));
    // Without a library nothing answers the library's commands or the list's sort entries.
    for (const QString &action : {u"doImport:"_s, u"doExport:"_s, u"doReport:"_s, u"doSortByDate:"_s}) {
        QAction *entry = item(window.menuBar(), action);
        // The enabled state is only brought up to date as the menu opens; reading it before this
        // would test whatever state the entry was created with.
        openMenuOf(entry);
        EXPECT_FALSE(entry->isEnabled()) << action.toStdString();
    }
}

// A library folder's name is shown in File > Open Recent as it is: an "&" in it marks no shortcut letter.
TEST_F(ZRMainMenuTest, OpenRecentShowsALibraryNamedWithAnAmpersandAsItIs)
{
    const QUrl library = QUrl::fromLocalFile(m_folder.filePath(u"Smith & Sons.dorvane"_s));
    // Stored before the delegate and the menus are made, so the list of recent libraries is
    // already there when the menu is populated.
    m_defaults.setValue(QString::fromLatin1(ZRLibraryController::recentLibrariesKey),
                        QStringList{library.toString()});
    auto delegate = makeDelegate();
    QMainWindow window;
    ZRMainMenu::populate(window.menuBar(), delegate.get());
    QAction *recent = item(window.menuBar(), u"openRecentMenu"_s);
    ASSERT_TRUE(recent && recent->menu());
    // value(0) yields null for an empty menu instead of reading out of range, so a missing entry
    // fails the next assertion rather than crashing.
    QAction *entry = recent->menu()->actions().value(0);
    ASSERT_NE(entry, nullptr);
    // Without an icon text of its own, an action derives it from its text by dropping mnemonic
    // markers. "Smith && Sons.dorvane" gives "Smith & Sons.dorvane", while a single "&" in the
    // text would vanish here and be taken as a mnemonic by the next check.
    EXPECT_EQ(entry->iconText(), u"Smith & Sons.dorvane"_s);
    EXPECT_TRUE(QKeySequence::mnemonic(entry->text()).isEmpty());
    EXPECT_EQ(entry->toolTip(), library.toLocalFile());
}

// Help > Show Log File hands the current log file to the file manager; the test items, hidden without
// the "Debug" default, log a test error with a new id each time and end the process with a trap.
TEST_F(ZRMainMenuTest, TheHelpMenuShowsTheLogFileAndItsHiddenTestItemsLogAnErrorOrCrash)
{
    auto delegate = makeDelegate();
    QMainWindow window;
    ZRMainMenu::populate(window.menuBar(), delegate.get());
    QAction *logFile = item(window.menuBar(), u"doOpenLogFile:"_s);
    ASSERT_NE(logFile, nullptr);
    EXPECT_EQ(qobject_cast<QMenu *>(logFile->parent())->title(), zqLocalized(u"app.menu.help"_s));
    EXPECT_TRUE(logFile->isVisible());
    zqLogInfo(u"#test a line, so that the log file exists"_s);
    // Pushes the line out to the file before the menu item is triggered, so that the item finds a
    // file to show.
    NimLog::sharedObject().flush();
    QStringList revealed;
    // Stands in for the file manager: it records the paths it is given and reports success, so no
    // real window is opened.
    zrSetLogFileRevealer([&revealed](const QStringList &paths) {
        revealed += paths;
        return true;
    });
    logFile->trigger();
    // The hook captures a local list by reference and is set outside the fixture, so it is removed
    // as soon as the trigger is done; a later call would write to a list that no longer exists.
    zrSetLogFileRevealer({});
    EXPECT_EQ(revealed, QStringList{NimLog::sharedObject().currentFilePath()});

    QAction *error = item(window.menuBar(), u"doError:"_s);
    QAction *crash = item(window.menuBar(), u"doCrash:"_s);
    ASSERT_NE(error, nullptr);
    ASSERT_NE(crash, nullptr);
    EXPECT_FALSE(error->isVisible());
    EXPECT_FALSE(crash->isVisible());
    ZqLogRecorder log;
    // A hidden action can still be triggered from code, which lets the test run the items without
    // setting the "Debug" default. Two triggers are needed to compare the ids.
    error->trigger();
    error->trigger();
    QStringList errors;
    // Other code may log while the recorder is active, so only error lines are kept; exactly two
    // of them must remain, one for each trigger.
    for (const ZqLogRecorder::Line &line : log.lines()) {
        if (line.level == ZqLogLevel_error)
            errors.append(line.message);
    }
    ASSERT_EQ(errors.size(), 2);
    // The id must have the usual UUID layout of 8-4-4-4-12 lowercase hex digits, without braces.
    // The anchors rule out any further text around it.
    const QRegularExpression testError(
        u"^This is a test error: [0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);
    EXPECT_TRUE(testError.match(errors.at(0)).hasMatch()) << errors.at(0).toStdString();
    EXPECT_NE(errors.at(0), errors.at(1));

    // The "fast" style forks and runs just the statement in the child, without starting the test
    // program again. The trap therefore kills the child, and this process goes on to check which
    // signal ended it.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(crash->trigger(), testing::KilledBySignal(SIGILL), "");
}

TEST_F(ZRMainMenuTest, EditItemsFollowTheFocusedTextField)
{
    auto delegate = makeDelegate();
    QMainWindow window;
    ZRMainMenu::populate(window.menuBar(), delegate.get());
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *field = new QLineEdit(u"rent paid"_s, central);
    auto *readOnly = new QLineEdit(u"total"_s, central);
    // A read-only field still lets its text be copied, but refuses cut and paste.
    readOnly->setReadOnly(true);
    auto *password = new QLineEdit(u"secret"_s, central);
    // A field in password mode keeps its text from the clipboard, so cut and copy stay off even
    // with a selection, while paste works.
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(field);
    layout->addWidget(readOnly);
    layout->addWidget(password);
    window.setCentralWidget(central);
    window.show();
    // A widget gets the keyboard focus only in the active window; without this the waits for
    // hasFocus() below would time out.
    QApplication::setActiveWindow(&window);
    // Paste is expected to be on for the editable fields, which requires text on the clipboard.
    QApplication::clipboard()->setText(u"rent"_s);

    QAction *cut = item(window.menuBar(), u"cut:"_s);
    QAction *copy = item(window.menuBar(), u"copy:"_s);
    QAction *paste = item(window.menuBar(), u"paste:"_s);
    QAction *selectAll = item(window.menuBar(), u"selectAll:"_s);
    // All four entries are in the Edit menu, so opening it through copy validates the others as
    // well. The order of the result matches FocusCase::expected.
    const auto enabled = [&] {
        openMenuOf(copy);
        return QList<bool>{cut->isEnabled(), copy->isEnabled(), paste->isEnabled(), selectAll->isEnabled()};
    };

    struct FocusCase {
        const char *name;
        QLineEdit *widget;
        bool selectText;
        QList<bool> expected; // cut, copy, paste, select all
    };

    // Selecting text changes only cut and copy; paste depends on whether the field can be edited.
    // Select all stays on even when the whole text is selected already.
    const FocusCase cases[] = {
        {"EditableWithoutSelection", field, false, {false, false, true, true}},
        {"EditableWithSelection", field, true, {true, true, true, true}},
        {"ReadOnlyWithSelection", readOnly, true, {false, true, false, true}},
        {"PasswordWithSelection", password, true, {false, false, true, true}},
    };
    for (const FocusCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.widget->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.widget->hasFocus(); }, 2000));
        // Set in both directions, since the first two rows share one field and must not depend on
        // a selection left from before.
        if (c.selectText)
            c.widget->selectAll();
        else
            c.widget->deselect();
        EXPECT_EQ(enabled(), c.expected);
    }

    // The items act on the focused field.
    field->setFocus();
    // Selects "rent", the first four characters of "rent paid", so the cut must leave " paid" with
    // its leading space.
    field->setSelection(0, 4);
    openMenuOf(cut);
    cut->trigger();
    EXPECT_EQ(field->text(), u" paid"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"rent"_s);
    // The menu is opened again because the cut changed the field's text and selection since the
    // last validation.
    openMenuOf(selectAll);
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), u" paid"_s);

    // Nothing that answers them has the focus: all four are off.
    window.menuBar()->setFocus();
    // The container is a plain widget that handles none of the four commands. setFocus() works on
    // it from code although it takes no focus by Tab or click.
    central->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return central->hasFocus(); }, 2000));
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
}

namespace
{

// Returns the folder one level above the one holding the model file. The path keeps its ".." part:
// for /a/b/model it is /a/b/.. and not /a. DK_MODEL_FILE must be a string literal for
// QStringLiteral to accept it.
QString shippedBundle()
{
    return QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(u".."_s);
}

// A new library opened in its window through the application's factory with the application's menus,
// ready, showing its document list.
class LibraryWindowMenuTest : public testing::Test
{
protected:
    // The order matters: the library is written before it is opened, and the menus are set on the
    // factory before open() builds the window. A failed ASSERT here skips the test body, but
    // TearDown still runs and must cope with members that were not set.
    void SetUp() override
    {
        zrRegisterDocumentListDestinations(&listDefaults);
        url = QUrl::fromLocalFile(root.filePath(u"Studio.dorvane-kestrum"_s));
        zqWriteNewLibrary(url, ZqNewLibraryChoices{u"EUR"_s, {}, std::nullopt});
        ZRAppDelegate::Services services;
        // Shared by the fixture and the delegate, so setWindowMenus() and open() below act on the
        // very factory the delegate uses.
        factory = std::make_shared<ZRDorvaneLibraryFactory>(shippedBundle(), testWindowsState(root));
        services.libraryFactory = factory;
        delegate = std::make_unique<ZRAppDelegate>(std::move(services));
        // The delegate is read when a menu bar is filled, not when this is set, so it must exist
        // by the time a library is opened.
        factory->setWindowMenus([this](QMenuBar *bar) { ZRMainMenu::populate(bar, delegate.get()); });
        // The exception is ignored on purpose of the wait below: a failed open leaves opened null
        // and shows up as a timeout there.
        factory->open(url, true, [this](std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr) {
            opened = std::move(library);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened != nullptr; }, 5000));
        // Unchecked cast, valid because this factory's libraries are ZROpenedLibrary objects. The
        // pointer does not own anything; opened keeps the document alive.
        document = static_cast<ZROpenedLibrary *>(opened.get());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return document->state() == ZRLibraryDocument::State::ready; }, 10000));
        window = document->window();
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        // With no documents the window shows the empty state instead of the list.
        addDocument(u"bolts"_s, u"Bolt Hardware"_s, 3);
        // The three records are chosen so that each order differs. By title: bolts, coffee, paper.
        // By date: coffee, paper, bolts. By contact: paper (Acme), bolts (Bolt), coffee (Cora). A
        // sort by the wrong field therefore cannot pass.
        addDocument(u"coffee"_s, u"Cora Café"_s, 1);
        addDocument(u"paper"_s, u"Acme Supplies"_s, 2);
        ASSERT_TRUE(moc().save());
        // The node can be selected once the tree is built, on a worker: ask until the list shows.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode,
                                                           nullptr,
                                                           {{u"object"_s, u"all"_s}});
                return list() != nullptr;
            },
            10000));
    }

    void TearDown() override
    {
        // Null when SetUp failed early or when a test has closed the library itself and cleared
        // the pointer.
        if (document) {
            bool closed = false;
            // The answer is expected before close() returns; the flag is a local captured by
            // reference and is checked on the next line.
            document->close([&closed](bool done) { closed = done; });
            EXPECT_TRUE(closed);
        }
        // The tree's builds and badge counts hop to the main thread: let them end before the test does.
        EXPECT_TRUE(QTest::qWaitFor([] { return zqWorkerPool()->activeThreadCount() == 0; }, 10000));
        // The document leaves its window to a deferred delete; the next test must not meet that window.
        opened.reset();
        // Deferred deletes are not carried out by ordinary event processing outside a running
        // event loop, so they are sent explicitly. This has to follow the reset above, which is
        // what schedules the window's deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The list shown in the window: the target of its sort entries.
    ZRDocumentListViewController *list() const
    {
        // Null when nothing answers the action or when something other than a list does. The table
        // form also passes this cast, so tests tell the two apart with a second cast. Ask again
        // after switching form, as the target changes.
        return qobject_cast<ZRDocumentListViewController *>(
            window->router()->targetForAction(u"doSortByDate:"_s));
    }

    // Usable only while document is set, so not after a test has closed the library.
    ManagedObjectContext &moc() const { return *document->library()->moc(); }

    // Makes a new contact for each document and links it by uid, so the contact has to exist
    // first. The day is a day of March 2026 and alone decides the date order. Nothing is saved
    // here; callers save once after adding their records.
    void addDocument(const QString &title, const QString &contactTitle, int day)
    {
        ContactSchema contact(moc().insertObject(QString::fromLatin1(ContactSchema::entityName)));
        contact.setTitle(contactTitle);
        DocumentSchema record(moc().insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        record.setTitle(title);
        record.setContact(contact.uid());
        record.setDate(QDateTime(QDate(2026, 3, day), QTime(12, 0)));
    }

    QList<DocumentSchema> liveDocuments() const
    {
        // Filters on deletion alone, so busy and archived documents are included; the import test
        // depends on seeing busy ones. The result follows no set order, so callers look records up
        // by title.
        QList<DocumentSchema> found;
        FetchRequest request = DocumentSchema::fetchRequest();
        request.predicate = zqPredicateNotDeleted();
        for (ManagedObject *object : moc().fetch(request))
            found.append(DocumentSchema(object));
        return found;
    }

    QAction *menuItem(const QString &action) const { return item(window->menuBar(), action); }

    // Comes first because listDefaults builds its path from it. Members are destroyed in reverse
    // order, so the library, delegate and factory are gone before the folder is deleted.
    QTemporaryDir root;
    QSettings listDefaults{root.filePath(u"list.ini"_s), QSettings::IniFormat};
    QUrl url;
    std::shared_ptr<ZRDorvaneLibraryFactory> factory;
    std::unique_ptr<ZRAppDelegate> delegate;
    std::shared_ptr<ZRLibraryDocument> opened;
    // Not owned: opened holds the object. A test that closes the library must set this to null, or
    // TearDown would close it a second time.
    ZROpenedLibrary *document = nullptr;
    ZRDorvaneWindow *window = nullptr;
};

QStringList titles(const QList<DocumentSchema> &documents)
{
    QStringList result;
    for (const DocumentSchema &document : documents)
        result.append(document.title());
    return result;
}

QStringList checkedEntries(QMenu *menu)
{
    // Names come out in menu order, so expected lists put the sort field before the direction
    // entry.
    QStringList checked;
    for (QAction *entry : menu->actions()) {
        if (entry->isChecked())
            checked.append(entry->objectName());
    }
    return checked;
}

} // namespace

TEST_F(LibraryWindowMenuTest, SortEntriesResortTheListAndCheckTheFieldAndDirection)
{
    ZRDocumentListViewController *shown = list();
    // The records reach the list asynchronously; sorting before all three are there would make the
    // order checks depend on timing.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown->arrayController()->arrangedDocuments().size() == 3; }, 5000));

    QAction *byProvider = menuItem(u"doSortByProvider:"_s);
    QAction *descending = menuItem(u"doSortDescending:"_s);
    QAction *byDate = menuItem(u"doSortByDate:"_s);
    auto *sortMenu = qobject_cast<QMenu *>(byProvider->parent());
    ASSERT_NE(sortMenu, nullptr);
    Q_EMIT sortMenu->aboutToShow();
    ASSERT_TRUE(byProvider->isEnabled());
    byProvider->trigger();
    // The entries are validated again after the field changed, before the state of the direction
    // entry is read.
    Q_EMIT sortMenu->aboutToShow();
    ASSERT_TRUE(descending->isEnabled());
    descending->trigger();

    // By contact from Z to A, and both entries carry the check mark.
    EXPECT_EQ(titles(shown->arrayController()->arrangedDocuments()),
              (QStringList{u"coffee"_s, u"bolts"_s, u"paper"_s}));
    Q_EMIT sortMenu->aboutToShow();
    EXPECT_EQ(checkedEntries(sortMenu), (QStringList{u"doSortByProvider:"_s, u"doSortDescending:"_s}));

    // The direction survives a change of field.
    byDate->trigger();
    // Dates 3, 2, 1 descending give bolts, paper, coffee. Ascending order would be the exact
    // reverse, so a lost direction would show.
    EXPECT_EQ(titles(shown->arrayController()->arrangedDocuments()),
              (QStringList{u"bolts"_s, u"paper"_s, u"coffee"_s}));
    Q_EMIT sortMenu->aboutToShow();
    EXPECT_EQ(checkedEntries(sortMenu), (QStringList{u"doSortByDate:"_s, u"doSortDescending:"_s}));
}

TEST_F(LibraryWindowMenuTest, TheViewMenuSwitchesBetweenTheListAndTheTableAndChecksTheFormShown)
{
    QAction *asList = menuItem(u"doUpdateViewMode:"_s);
    ASSERT_NE(asList, nullptr);
    auto *viewMenu = qobject_cast<QMenu *>(asList->parent());
    ASSERT_NE(viewMenu, nullptr);
    QList<QAction *> forms;
    // Both forms share one action name, and the lookup above returns just the first. Collecting by
    // object name gives both in menu order: the list first, then the table.
    for (QAction *entry : viewMenu->actions()) {
        if (entry->objectName() == u"doUpdateViewMode:"_s)
            forms.append(entry);
    }
    ASSERT_EQ(forms.size(), 2);
    QAction *asTable = forms.at(1);
    EXPECT_FALSE(asTable->shortcut().isEmpty());
    EXPECT_NE(asList->shortcut(), asTable->shortcut());
    // The check marks are set as the menu opens, so it is opened anew for each reading.
    const auto checked = [&] {
        Q_EMIT viewMenu->aboutToShow();
        return QList<bool>{asList->isChecked(), asTable->isChecked()};
    };
    EXPECT_EQ(qobject_cast<ZRDocumentTableViewController *>(list()), nullptr);
    EXPECT_EQ(checked(), (QList<bool>{true, false}));
    ASSERT_TRUE(asTable->isEnabled());

    asTable->trigger();
    // The controller is fetched anew on each poll, because the switch puts another one in the
    // window some time after the trigger.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ZRDocumentTableViewController *>(list()); }, 5000));
    EXPECT_EQ(checked(), (QList<bool>{false, true}));

    asList->trigger();
    // The extra list() test matters: while no list is shown the cast gives null as well, and the
    // wait would end before the list is back.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list() && !qobject_cast<ZRDocumentTableViewController *>(list()); },
                        5000));
    EXPECT_EQ(checked(), (QList<bool>{true, false}));
}

TEST_F(LibraryWindowMenuTest, CopyFollowsTheListsSelectionWhileTheListHasTheFocus)
{
    ZRDocumentListViewController *shown = list();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown->arrayController()->arrangedDocuments().isEmpty(); }, 5000));
    // The Edit items go to whatever has the focus, so the table must have it before the selection
    // can decide about copy.
    shown->tableView()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->tableView()->hasFocus(); }, 2000));
    QAction *copy = menuItem(u"copy:"_s);
    // Cleared explicitly, so the first check does not depend on what the list had selected at the
    // start.
    shown->arrayController()->selectionModel()->clearSelection();
    openMenuOf(copy);
    EXPECT_FALSE(copy->isEnabled());
    shown->tableView()->selectRow(0);
    openMenuOf(copy);
    EXPECT_TRUE(copy->isEnabled());
}

TEST_F(LibraryWindowMenuTest, ImportOpensThePanelOnTheWindowAndImportsTheChosenFiles)
{
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Invoice 2026-12-01 Total 119.00 EUR");
    const QString source = root.filePath(u"invoice.pdf"_s);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MinimalPdf::build({page}));
    // Closing writes out buffered data, so the import reads the complete file.
    file.close();

    QAction *import = menuItem(u"doImport:"_s);
    openMenuOf(import);
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    // The panel is expected as a child of the window as soon as the trigger returns; no wait is
    // needed.
    auto *panel = window->findChild<ZRImportPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(panel->nameFilters().constFirst().contains(u"*.pdf"_s));
    panel->selectFile(source);
    EXPECT_EQ(panel->selectedFiles(), QStringList{source});
    // accept() is protected in QFileDialog, so it is called by name through the meta-object, as
    // pressing the Open button would do.
    QMetaObject::invokeMethod(panel, "accept");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<DocumentSchema> found = liveDocuments();
            // Three documents from SetUp plus the imported one make four. The new record can
            // appear while it is still being processed, so the count alone is not enough: none may
            // be busy.
            return found.size() == 4 && std::none_of(found.begin(), found.end(), [](const DocumentSchema &d) {
                       return d.busy();
                   });
        },
        20000));
    // Lets the import's operations end before TearDown closes the library they work on.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return document->library()->importModule()->operationCount() == 0; }, 10000));
}

TEST_F(LibraryWindowMenuTest, ExportOpensTheDialogForTheSelectionOrTheWholeListAndEndsWithTheLibrary)
{
    ZRDocumentListViewController *shown = list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->arrayController()->rowCount() == 3; }, 5000));
    QAction *exportItem = menuItem(u"doExport:"_s);
    // Opens the menu, triggers the item and returns the window's export dialog, or null. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value. It would find an
    // older dialog too, so that one must be deleted before the next call.
    const auto openedDialog = [&]() -> ZRExportDialog * {
        openMenuOf(exportItem);
        EXPECT_TRUE(exportItem->isEnabled());
        exportItem->trigger();
        return window->findChild<ZRExportDialog *>();
    };
    const auto documentsLine = [](ZRExportDialog *dialog) {
        return dialog->findChild<QLabel *>(u"exportDocumentsLine"_s)->text();
    };

    shown->tableView()->selectRow(0);
    QPointer<ZRExportDialog> dialog = openedDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(documentsLine(dialog), zqLocalized(u"export.dialog.selectionOne"_s));
    dialog->reject();
    // Carries out the dialog's pending deletion at once. The QPointer then turns null, which
    // proves the dialog is gone and not merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog);

    shown->arrayController()->selectionModel()->clearSelection();
    dialog = openedDialog();
    ASSERT_TRUE(dialog);
    // With nothing selected the export covers the whole list, so its line must mention the three
    // documents.
    EXPECT_TRUE(documentsLine(dialog).contains(u"3"_s)) << documentsLine(dialog).toStdString();
    // Closing the library closes its export.
    bool closed = false;
    document->close([&closed](bool done) { closed = done; });
    EXPECT_TRUE(closed);
    // The library is closed already; this makes TearDown skip its own close.
    document = nullptr;
    // Either outcome is accepted, as the dialog may be hidden first and deleted later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000));
}

TEST_F(LibraryWindowMenuTest, WithNoDocumentsShownExportAndReportOfferEveryLiveDocumentOfTheLibrary)
{
    addDocument(u"archived"_s, u"Old Stock"_s, 4);
    addDocument(u"importing"_s, u"New Stock"_s, 5);
    for (const DocumentSchema &found : liveDocuments()) {
        // The copy still refers to the same stored object, so the setters change the record itself
        // and the save below picks them up.
        DocumentSchema record = found;
        if (record.title() == u"archived"_s)
            record.setArchived(true);
        if (record.title() == u"importing"_s)
            record.setBusy(true);
    }
    ASSERT_TRUE(moc().save());
    // No document is starred: the window shows none.
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode,
                                               nullptr,
                                               {{u"object"_s, u"filter/starred"_s}});
    // An empty result may be shown with no list at all or with a list that has no records; both
    // count as done.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !list() || list()->arrayController()->activeRecords().isEmpty(); },
                        5000));

    QAction *exportItem = menuItem(u"doExport:"_s);
    openMenuOf(exportItem);
    ASSERT_TRUE(exportItem->isEnabled());
    exportItem->trigger();
    QPointer<ZRExportDialog> dialog = window->findChild<ZRExportDialog *>();
    ASSERT_TRUE(dialog);
    // The library now holds five documents, but the archived and the busy one are left out, which
    // leaves three.
    EXPECT_EQ(dialog->findChild<QLabel *>(u"exportDocumentsLine"_s)->text(), zrExportDocumentsLine(3, {}));
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QAction *reportItem = menuItem(u"doReport:"_s);
    openMenuOf(reportItem);
    ASSERT_TRUE(reportItem->isEnabled());
    reportItem->trigger();
    QPointer<ZRReportDialog> report = window->findChild<ZRReportDialog *>();
    ASSERT_TRUE(report);
    report->reject();
}

TEST_F(LibraryWindowMenuTest, ReportAProblemFromTheListOffersCopiesOfTheSelectedDocuments)
{
    // Stores a tiny file in the library and returns the identifier that links it to a document.
    // Only "paper" receives it, so just one document has a file to offer.
    const QString asset = document->library()->zqAssetStoreInLibrary("%PDF-1.4\n",
                                                                     u"paper.pdf"_s,
                                                                     u"application/pdf"_s,
                                                                     std::nullopt);
    for (DocumentSchema found : liveDocuments()) {
        if (found.title() == u"paper"_s)
            found.setAsset(asset);
    }
    ASSERT_TRUE(moc().save());
    zrInstallSupportForm();
    QList<QVariantMap> forms;
    // Captures the local list by reference, so the handler has to be removed before the test ends.
    zrRegisterSupportForm([&forms](const QVariantMap &context) { forms.append(context); });
    ZRDocumentListViewController *shown = list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->arrayController()->rowCount() == 3; }, 5000));
    shown->tableView()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->tableView()->hasFocus(); }, 2000));
    const QList<DocumentSchema> arranged = shown->arrayController()->arrangedDocuments();
    // The row depends on the current sort order, so it is found by title; arranged documents and
    // table rows share the same index.
    for (int row = 0; row < arranged.size(); ++row) {
        if (arranged.at(row).title() == u"paper"_s)
            shown->tableView()->selectRow(row);
    }

    menuItem(u"doShowSupportForm:"_s)->trigger();
    ASSERT_EQ(forms.size(), 1);
    const QStringList offered =
        forms.first().value(QString::fromLatin1(zrSupportDocumentsKey)).toStringList();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered.first().endsWith(u".pdf"_s)) << offered.first().toStdString();
    // The form is given file paths. Reading one back shows that it holds the stored bytes, not
    // just a matching name.
    QFile copy(offered.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "%PDF-1.4\n");

    // Without a selection the form offers no documents.
    shown->arrayController()->selectionModel()->clearSelection();
    menuItem(u"doShowSupportForm:"_s)->trigger();
    ASSERT_EQ(forms.size(), 2);
    EXPECT_TRUE(forms.last().value(QString::fromLatin1(zrSupportDocumentsKey)).toStringList().isEmpty());
    zrRegisterSupportForm({});
    // This command is static and the form handler is not part of the fixture either, so both are
    // cleared to keep later tests from calling into this one.
    ZRDocumentListViewController::setSupportFormCommand({});
}

TEST_F(LibraryWindowMenuTest, TheListsContextMenuExportsTheSelectionThroughTheWindow)
{
    ZRDocumentListViewController *shown = list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->arrayController()->rowCount() == 3; }, 5000));
    shown->tableView()->setFocus();
    shown->tableView()->selectRow(1);
    QMenu *menu = shown->contextMenu();
    // Does for the context menu what opening does for a menu in the bar: the entries are brought
    // up to date for the current selection without showing the menu.
    shown->updateMenuVisibility(menu);
    QAction *exportItem = menu->findChild<QAction *>(u"doExport:"_s);
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    exportItem->trigger();
    // Looked up below the window, not the list: the command chosen in the list's menu has to end
    // in a dialog owned by the window.
    QPointer<ZRExportDialog> dialog = window->findChild<ZRExportDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"exportDocumentsLine"_s)->text(),
              zqLocalized(u"export.dialog.selectionOne"_s));
    dialog->reject();
}

TEST_F(LibraryWindowMenuTest, TheToolbarMakesANewDocumentAndPopsUpTheImportMenu)
{
    QToolBar *toolbar = document->windowController()->toolbar();
    // Null when the toolbar has no such action. The return type is spelled out because the two
    // returns, a QAction pointer and nullptr, would not deduce to one type.
    const auto toolbarItem = [toolbar](const QString &action) -> QAction * {
        for (QAction *entry : toolbar->actions()) {
            if (entry->objectName() == action)
                return entry;
        }
        return nullptr;
    };
    QAction *newEntry = toolbarItem(u"doNewEntry:"_s);
    QAction *importMenu = toolbarItem(u"doImportMenu:"_s);
    ASSERT_NE(newEntry, nullptr);
    ASSERT_NE(importMenu, nullptr);
    // A toolbar has no opening moment that would trigger validation, so the router is asked
    // directly.
    window->router()->validateItems();
    EXPECT_TRUE(newEntry->isEnabled());
    EXPECT_TRUE(importMenu->isEnabled());

    newEntry->trigger();
    // Three documents from SetUp plus the new one, counted right after the trigger and without a
    // save.
    EXPECT_EQ(liveDocuments().size(), 4);

    importMenu->trigger();
    QMenu *menu = document->windowController()->importMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    // Below the Import button, not at the toolbar's left edge.
    const QWidget *button = toolbar->widgetForAction(importMenu);
    ASSERT_NE(button, nullptr);
    // The button must not be the first thing in the toolbar; otherwise the position check below
    // could not tell the button from the toolbar's left edge.
    EXPECT_GT(button->x(), 0);
    // The menu's top-left corner must meet the button's bottom-left corner, compared in screen
    // coordinates because a popup is a window of its own.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
    QStringList actions;
    for (QAction *entry : menu->actions()) {
        if (!entry->isSeparator()) {
            actions.append(entry->objectName());
            EXPECT_TRUE(entry->isEnabled()) << entry->objectName().toStdString();
        }
    }
    EXPECT_EQ(actions, (QStringList{u"doImport:"_s, u"doOpenImportHelpPage:"_s}));
    // Closes the popup so that it is not still open when TearDown takes the window apart.
    menu->hide();
}
