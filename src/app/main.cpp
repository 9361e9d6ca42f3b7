// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppDescriptorLimit.h"
#include "app/AppHelpSources.h"
#include "app/AppImportNotices.h"
#include "app/AppListServices.h"
#include "app/AppPrintServices.h"
#include "app/AppSettingsLocation.h"
#include "app/AppSupportSetup.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZRMainMenu.h"
#include "app/ZRNoLibraryWindow.h"
#include "app/ZROpenedLibrary.h"
#include "app/ZRResourcesFolder.h"
#include "app/ZRScriptingInstall.h"
#include "app/ZRSingleInstance.h"
#include "app/ZRTerminationSignals.h"
#include "detail/ui/ZRDetailPane.h"
#include "detail/ui/ZRInfoViewController.h"
#include "foundation/NimLog.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ZqAlertDialog.h"
#include "foundation/ui/ZqErrorAlert.h"
#include "foundation/ui/ZqUserNotifications.h"
#include "import/ui/ZRTrackedFoldersController.h"
#include "library/LibraryState.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqPresentError.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "rates/ZRExchangeRate.h"
#include "settings/ui/LibrarySettingsViewController.h"
#include "settings/ui/ObservedFoldersPane.h"
#include "support/ui/ZRSupportApplication.h"
#include "web/ZRLocalWebServer.h"
#include "web/ui/VueAppWindowController.h"
#include "web/ui/WebAppSetup.h"
#include "web/ui/ZRDashboardVue.h"
#include "web/ui/ZRHistoryWebViewController.h"
#include "window/ui/ZRLibraryWindowsState.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QSettings>

int main(int argc, char *argv[])
{
    NimLog::sharedObject().installTerminateHandler();
    zrRaiseDescriptorLimit();
    zqPrepareWebApp();
    ZRSupportApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane-kestrum"));
    zrNameSettingsLocation();
    // Desktops match the windows to the desktop entry, and show its icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("dorvane-kestrum"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dorvane-kestrum")));
    QApplication::setApplicationDisplayName(zqBundleName());
    QApplication::setApplicationVersion(zqBundleShortVersion());
    QApplication::setQuitOnLastWindowClosed(false);
    // Reports of libraries below us that a normal run prints to the terminal (the web engine's graphics
    // set-up, the image library's notes on scan geometry) read as errors; the "Debug" default shows them.
    const bool debug = zqIsDebug();
    TesseractRecognizer::setLibraryMessagesShown(debug);
    if (!debug)
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    // A later launch hands its items (paths made absolute here, URLs) to the running instance and ends.
    const ZRAppDelegate::LaunchOptions launchOptions =
        ZRAppDelegate::parseArguments(QApplication::arguments());
    QStringList items;
    for (const QUrl &item : launchOptions.items)
        items.append(item.toString(QUrl::FullyEncoded));
    ZRSingleInstance instance;
    if (instance.start(items) == ZRSingleInstance::Role::forwarded)
        return 0;

    zqLogInfo(
        QStringLiteral("#startup %1 %2 (%3)").arg(zqBundleName(), zqBundleShortVersion(), zqBundleVersion()));

    zrInstallHelpSources(zrResourcesFolder());
    zrStartSupport(application);

    // Every alert, from any layer, is the modal message box.
    zqInstallAlertDialog();

    // Errors the library layer presents become the critical alert with help and support buttons.
    zqSetErrorPresenter([](const ZqErrorPresentation &presentation) {
        zqRunErrorAlert(presentation.message, presentation.helpUrl, presentation.supportUrl);
    });

    // Document nodes of the library windows show the document list, which keeps its sort order and its
    // divider in the user defaults.
    QSettings listDefaults;
    zrRegisterDocumentListDestinations(&listDefaults);
    // The settings node shows the library's settings, which edit the whole library document: the window
    // names its library by the records role, and the application hands over the document behind it.
    LibrarySettingsViewController::registerDestination([](const std::shared_ptr<ZRLibraryRecords> &records) {
        return std::dynamic_pointer_cast<ZRDorvaneLibrary>(records);
    });
    ObservedFoldersPane::registerFolderList([](const std::shared_ptr<ZRDorvaneLibrary> &library) {
        return std::make_unique<ZRTrackedFoldersController>(library);
    });
    // The pane beside a list for one selected document: its pages and its info.
    zrRegisterDetailPane(&listDefaults);
    // The pane for no or several selected documents: their totals on the web app's dashboard.
    zrRegisterDashboardPane(&listDefaults);
    ZRInfoViewController::registerAsInfoSidebar();
    // The sidebar's history: the web app's history of the shown document.
    zrRegisterHistoryPanel(&listDefaults);
    zrInstallListServices();
    zrInstallPrintServices();

    ZqDBusNotificationSender notifications;
    zrInstallImportNotices(&notifications);
    ZRAppDelegate::Services services;
    // The library windows' defaults, on the file of the application's defaults (named above), for the
    // whole run: a window may outlive its library.
    auto windows = std::make_shared<ZRLibraryWindowsState>(std::make_unique<QSettings>());
    auto factory = std::make_shared<ZRDorvaneLibraryFactory>(zrResourcesFolder(), windows);
    services.libraryFactory = factory;
    // With "ReplaceClassic" on, a library opens in its web-app window instead of the library window.
    ZROpenedLibrary::setWebAppWindowMaker([windows](const std::shared_ptr<ZRDorvaneLibrary> &library) {
        auto *window = new VueAppWindowController(library, windows->settings());
        if (library->libraryState() == LibraryState::ready)
            window->showWebApp();
        return static_cast<QWidget *>(window);
    });
    services.notificationSender = &notifications;
    services.showSupportForm = zrShowSupportFormForURL;
    ZRAppDelegate delegate(std::move(services));
    // Foreign-currency documents take their rates from the source the user defaults name.
    ZRExchangeRate exchangeRates(ExchangeRateServiceOptions::fromSettings(
        [](const char *key) { return ZqUserDefaults::standard().stringValue(QString::fromLatin1(key)); }));
    factory->setWindowMenus([&delegate](QMenuBar *menuBar) { ZRMainMenu::populate(menuBar, &delegate); });
    factory->setLibraryOpener([&delegate](const QUrl &url) { delegate.openLibrary(url); });
    delegate.setLaunchOptions(launchOptions);

    ZRNoLibraryWindow noLibraryWindow(&delegate);
    delegate.setNoLibraryWindow(&noLibraryWindow);
    delegate.setMainMenu(noLibraryWindow.menuBar());

    QObject::connect(&instance, &ZRSingleInstance::activated, &delegate, &ZRAppDelegate::handleActivation);
    // The open library's files for local tools, and the scripting commands that hand out their addresses.
    ZRLocalWebServer webServer;
    zrInstallScripting(delegate, webServer, QDBusConnection::sessionBus(), &delegate);
    // The end of the desktop session and Ctrl+C end the application as Quit does.
    ZRTerminationSignals terminationSignals;
    QObject::connect(&terminationSignals,
                     &ZRTerminationSignals::terminationRequested,
                     &delegate,
                     [&delegate] { delegate.terminate(); });
    // However the event loop is told to end, the libraries close and the temporary folders go first.
    QObject::connect(&application,
                     &QCoreApplication::aboutToQuit,
                     &delegate,
                     &ZRAppDelegate::handleApplicationShouldTerminate);

    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();

    const int status = QApplication::exec();
    zqDrainWorkerPoolServingMainThread();
    zqLogInfo(QStringLiteral("#startup quit with status %1").arg(status));
    NimLog::sharedObject().flush();
    return status;
}
