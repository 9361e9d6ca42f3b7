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
class ZRLibraryController;
class ZRLibraryFactory;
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
    };

    // The command line: "--choose-library" stands in for Alt held at launch (Wayland reports no
    // modifiers then), "--no-observed-folders" for Shift, and a library folder opens that library.
    struct LaunchOptions {
        bool chooseLibrary = false;
        bool noObservedFolders = false;
        std::optional<QUrl> library;
    };

    static LaunchOptions parseArguments(const QStringList &arguments);

    static constexpr const char *clientIdKey = "cid";
    static constexpr const char *firstLaunchCheckKey = "FirstLaunchCheck";

    explicit ZRAppDelegate(Services services, QObject *parent = nullptr);
    ~ZRAppDelegate() override;

    // The delegate of the process, or none.
    static ZRAppDelegate *shared();
    // Shift was held (or "--no-observed-folders" given) at launch: libraries start with the observation
    // of their tracked folders off. False when there is no delegate.
    static bool isShiftKeyMode();

    void setLaunchOptions(const LaunchOptions &options);
    // The window shown while no library is open; not owned.
    void setFleWindow(QWidget *window);
    QWidget *fleWindow() const;
    // The main menu, in which the launch hides the development-only items; not owned.
    void setMainMenu(QMenuBar *menuBar);

    ZRLibraryController *libraryController();
    bool setupDone() const;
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
    // The open panel; the chosen folder opens as the library.
    void doOpenDocument();
    // Asks where to make a new library and opens it once it is written.
    void doNewDocument();
    void openLibrary(const QUrl &url);
    bool applicationShouldOpenUntitledFile();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // A later launch of the application: opens the library it names, else acts as a reopen.
    void handleActivation(const QStringList &arguments);
    void applicationWillResignActive();

    // A finished scan: into the open library, or kept in the scan folder with a message saying where.
    void handleScanData(const QByteArray &data);
    // The user chose a notification; userInfo is what the notification carried ("uid": a document).
    void handleNotificationResponse(const QVariantMap &userInfo);
    void revealDocument(const QVariant &uid);

    // The first action whose name (object name, as the menu builder sets it) is the given one, searching
    // each item before its submenu, depth first.
    // The URL schemes the application answers to.
    static const QSet<QString> &appURLSchemes();

    static QAction *findMenuItem(const QList<QAction *> &items, const QString &action);

private:
    std::unique_ptr<ZRAppDelegatePrivate> d;
};
