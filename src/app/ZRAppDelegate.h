// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;
class QNetworkDiskCache;
class QWidget;
class ZRAppDelegatePrivate;
class ZRImport;
class ZRImportSession;
class ZRLibraryController;
class ZRLibraryFactory;
class ZRScannerDialog;
class SaneScanner;
class ZqDBusNotificationSender;
class ZqUserDefaults;

// The application delegate: registers the defaults, runs the launch sequence up to the first library
// opening, decides which library opens when the user has not chosen one, and answers the application's
// own actions (open panel, scans, notification responses). One per process, made by main(); main thread.
class ZRAppDelegate : public QObject
{
    Q_OBJECT
public:
    // What the delegate works with; tests replace each part.
    struct Services {
        std::shared_ptr<ZRLibraryFactory> libraryFactory;
        ZqUserDefaults *defaults = nullptr; // the application's standard defaults when none
        // The modifier keys held at launch; QGuiApplication::queryKeyboardModifiers when none.
        std::function<Qt::KeyboardModifiers()> keyboardModifiers;
        // The open panel for a library folder; a folder dialog when none.
        std::function<std::optional<QUrl>()> chooseLibrary;
        // The desktop's notifications; reminders are installed and answered only with one.
        ZqDBusNotificationSender *notificationSender = nullptr;
        // Where a finished scan is kept when no library is open; a folder in Documents when empty.
        QString scanFolder;
        // The scanners the scanner window lists; the system's SANE scanners when none.
        std::function<std::shared_ptr<SaneScanner>()> makeScanner;
        // The import module of the open library; the registered library's when none.
        std::function<ZRImport *()> importModule;
        // Shows the support-request form that an application URL with the host "support" asks for.
        std::function<void(const QUrl &url)> showSupportForm;
    };

    // The command line: "--choose-library" stands in for Alt held at launch (Wayland reports no
    // modifiers then), "--no-observed-folders" for Shift; every other argument is an item handed to the
    // application (the desktop entry's %U): a path, made absolute here, or a URL.
    struct LaunchOptions {
        bool chooseLibrary = false;
        bool noObservedFolders = false;
        QList<QUrl> items;
    };

    static LaunchOptions parseArguments(const QStringList &arguments);

    static constexpr const char *clientIdKey = "cid";

    explicit ZRAppDelegate(Services services, QObject *parent = nullptr);
    ~ZRAppDelegate() override;

    void setLaunchOptions(const LaunchOptions &options);
    // The window shown while no library is open; not owned.
    void setNoLibraryWindow(QWidget *window);
    QWidget *noLibraryWindow() const;
    // The main menu, in which the launch hides the development-only items; not owned.
    void setMainMenu(QMenuBar *menuBar);

    ZRLibraryController *libraryController();
    bool setupDone() const;
    // Shift was held (or "--no-observed-folders" given) at launch: libraries start with the observation
    // of their tracked folders off.
    bool shiftKeyMode() const;
    bool optionKeyPressedAtStartup() const;
    // The shared cache of downloaded web resources (20 MiB on disk), made during set-up.
    QNetworkDiskCache *urlCache() const;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void continueAppLaunch();
    void setupApplication();

    // Makes sure a library is open or opening; block runs once one is (or is about to be), never when
    // no library opens.
    void openDefaultDocumentAndDisplay(bool display, std::function<void()> block = {});
    void doOpenDefaultDocument();
    // The open panel; the chosen folder opens as the library. A folder that holds no library is refused
    // with an alert before the open library closes.
    void doOpenDocument();
    // Asks where to make a new library and opens it once it is written.
    void doNewDocument();
    // Asks where to make a demo library (a library package, or a plain folder) and opens it once it is
    // written; its documents get their PDFs while it is open.
    void doGenerateFakeData();
    void doGenerateFakeDataFolder();
    void openLibrary(const QUrl &url);
    bool applicationShouldOpenUntitledFile();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // A later launch of the application: the items it was handed (absolute URL texts) are opened as
    // handed URLs; without items it acts as a reopen.
    void handleActivation(const QStringList &items);
    void applicationWillResignActive();

    // A finished scan: into the open library, or kept in the scan folder with a message saying where.
    void handleScanData(const QByteArray &data);
    // "doImportFromScanner:" and "doImportFromScannerWithFileMode:": the one scanner window, whose scans
    // come to handleScanData, brought to the front; "ScannerShowFileType" keeps the mode (false, true),
    // and a window opened in the other mode is closed and made anew.
    void importFromScanner();
    void importFromScannerWithFileMode();
    ZRScannerDialog *scannerWindow() const;
    // The user chose a notification; userInfo is what the notification carried ("uid": a document).
    void handleNotificationResponse(const QVariantMap &userInfo);
    void revealDocument(const QVariant &uid);

    // --- Items handed to the application (command line, later launches)

    // URLs: the first of the application's schemes is handled alone; otherwise the file URLs are opened
    // as files.
    void applicationOpenURLs(const QList<QUrl> &urls);
    // Paths: the last library among them opens and the rest is imported into it, or everything is
    // imported into the open or the default library.
    void applicationOpenFiles(const QStringList &paths);
    // One path through applicationOpenFiles; always true.
    bool applicationOpenFile(const QString &path);
    // Imports the non-library items into the open library by their kind. While a library is still on its
    // way the items wait for it and are dispatched once it is ready.
    void openFilesDispatch(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session);
    void handlePackageImport(const QUrl &url, const std::shared_ptr<ZRImportSession> &session);
    // A URL of the application's schemes, by its host.
    void handleSchemeURL(const QUrl &url);
    // "import": the PDF carried in the URL, imported into the open library once the user agrees.
    void importUrlContent(const QUrl &url);
    void handleSupportURL(const QUrl &url);

    // --- Termination

    // The Quit command: termination, then the event loop ends.
    void terminate();
    // Saves and closes every library without asking, clears the clipboard of our data and removes the
    // temporary folders. Runs once; later calls do nothing.
    void handleApplicationShouldTerminate();
    void closeAllDocumentsSynchronously();
    void clearPasteboards();
    static void removeDirectory(const QUrl &url);
    void performTerminationCleanup();

    // The URL schemes the application answers to.
    static const QSet<QString> &appURLSchemes();

    // The first action whose name (object name, as the menu builder sets it) is the given one, searching
    // each item before its submenu, depth first.
    static QAction *findMenuItem(const QList<QAction *> &items, const QString &action);

private:
    ZRImport *importModule() const;
    void openScannerWindow(bool fileMode);
    // A library is opening, or open but not yet ready.
    bool libraryIsOnItsWay();
    // Shows the no-library window once no library is open or on its way, and the application still runs.
    void showNoLibraryWindowWhenNoneIsOpen();
    void handOverPendingImports();
    void watchLibraryReadiness();

    std::unique_ptr<ZRAppDelegatePrivate> d;
};
