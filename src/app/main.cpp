#include "app/ZRAppDelegate.h"
#include "app/ZRNoLibraryWindow.h"
#include "app/ZRSingleInstance.h"
#include "app/ZRUnavailableLibraryFactory.h"
#include "foundation/NimLog.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqUserNotifications.h"

#include <QApplication>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane-kestrum"));
    QApplication::setApplicationDisplayName(zqBundleName());
    QApplication::setApplicationVersion(zqBundleShortVersion());
    QApplication::setQuitOnLastWindowClosed(false);

    ZRSingleInstance instance;
    if (instance.forwardToRunningInstance(QApplication::arguments()))
        return 0;

    zqLogInfo(
        QStringLiteral("#startup %1 %2 (%3)").arg(zqBundleName(), zqBundleShortVersion(), zqBundleVersion()));

    ZqDBusNotificationSender notifications;
    ZRAppDelegate::Services services;
    // TODO: the library document's factory replaces this one once the library document is in the tree.
    services.libraryFactory = std::make_shared<ZRUnavailableLibraryFactory>();
    services.notificationSender = &notifications;
    ZRAppDelegate delegate(std::move(services));
    delegate.setLaunchOptions(ZRAppDelegate::parseArguments(QApplication::arguments()));

    ZRNoLibraryWindow noLibraryWindow(&delegate);
    delegate.setFleWindow(&noLibraryWindow);
    delegate.setMainMenu(noLibraryWindow.menuBar());

    instance.listen();
    QObject::connect(&instance, &ZRSingleInstance::activated, &delegate, &ZRAppDelegate::handleActivation);

    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();

    const int status = QApplication::exec();
    zqLogInfo(QStringLiteral("#startup quit with status %1").arg(status));
    NimLog::sharedObject().flush();
    return status;
}
