// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRAppDelegate.h"

#include "app/AppDefaultsRegistrar.h"
#include "app/ZRAppDelegatePrivate.h"
#include "app/ZRLibraryController.h"
#include "app/ZRLibraryControllerError.h"
#include "app/ZRLibraryDocument.h"
#include "content/SmartPDFSqueezeMode.h"
#include "content/ZRContentTextFinders.h"
#include "create/ui/ZqLibraryCreateDialog.h"
#include "export/ZRTemplateServices.h"
#include "foundation/ZRValueTransformer.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqUid.h"
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ZRInstallHelpers.h"
#include "foundation/ui/ZqLibraryOpenPanel.h"
#include "foundation/ui/ZqUserNotifications.h"
#include "import/ui/ZRScannerDialog.h"
#include "library/LibraryPackage.h"
#include "list/ZqDateTimeTransformer.h"
#include "platform/scan/SaneScanner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Takes the application from launch to its running state and routes what reaches it from outside
// to the open library. The constructor registers the defaults and wires the library controller;
// the launch options must be set before setupApplication, which weighs them with the modifier keys
// to choose between the open panel, the default library and the handed items. Openings go through
// the one controller, whose signals hide or show the no-library window. Openings and creations end
// in callbacks, which hold a guarded pointer because the delegate may be gone by then.
constexpr qint64 urlCacheDiskBytes = 20 * 1024 * 1024;

// The result of exec() is not looked at: whether a folder was chosen is told by chosenUrl() alone.
std::optional<QUrl> chooseLibraryFolder()
{
    // Without a parent: a window behind it may close while it waits (its library closing), and would
    // take the panel with it.
    ZqLibraryOpenPanel panel;
    panel.setWindowTitle(zqLocalized(u"app.noLibrary.chooseTitle"_s));
    panel.exec();
    return panel.chosenUrl();
}

// Judges by the first bytes, since a scan arrives as bare data without a name. Data that matches
// no signature, empty data included, still gets an extension, so that it can be kept.
QString scanFileExtension(const QByteArray &data)
{
    if (data.startsWith("%PDF"))
        return u"pdf"_s;
    if (data.startsWith("\x89PNG"))
        return u"png"_s;
    if (data.startsWith("\xFF\xD8"))
        return u"jpg"_s;
    // The explicit length of 4 keeps the zero byte in the signature; a plain C string would end
    // there and "MM" alone would match. The two forms are the little-endian and the big-endian
    // TIFF.
    if (data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4)))
        return u"tiff"_s;
    return u"bin"_s;
}

// A path is taken from the current folder, as the shell that started the launch meant it; a text with a
// scheme of two or more letters that names no existing item is a URL.
QUrl launchItem(const QString &argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    // An existing file called "note:1" is therefore taken as a path, although the text also parses
    // as a URL with the scheme "note".
    if (url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(argument))
        return url.isLocalFile() ? QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile())) : url;
    return QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(argument)));
}

} // namespace

ZRAppDelegate::LaunchOptions ZRAppDelegate::parseArguments(const QStringList &arguments)
{
    LaunchOptions options;
    // Starts at 1 because the first argument is the program itself. An unknown argument with a
    // leading dash is dropped silently, so a file named "-a.pdf" has to be given as "./-a.pdf".
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == u"--choose-library"_s)
            options.chooseLibrary = true;
        else if (argument == u"--no-observed-folders"_s)
            options.noObservedFolders = true;
        else if (!argument.startsWith(u'-') && !argument.isEmpty())
            options.items.append(launchItem(argument));
    }
    return options;
}

ZRAppDelegate::ZRAppDelegate(Services services, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRAppDelegatePrivate>())
{
    d->services = std::move(services);
    // The methods below use d->defaults without a null test, which this fallback makes possible.
    d->defaults = d->services.defaults ? d->services.defaults : &ZqUserDefaults::standard();

    // Defaults first: everything after this reads them.
    AppDefaultsRegistrar::registerDefaults(*d->defaults, zqBundleShortVersion());
    SmartPDFSqueezeMode::loadPresetsFromUserDefaults();

    // Called for its effect: the controller has to exist before the template values below capture
    // the pointer to it, and its signals are connected before anything can open a library.
    libraryController();
    // Libraries dropped among files to import open through the controller.
    zqSetLibraryOpener([guard = QPointer<ZRAppDelegate>(this)](const QUrl &url) {
        if (guard)
            guard->openLibrary(url);
    });

    // An identifier is made only when none is stored, so a later launch that finds one keeps it.
    if (d->defaults->stringValue(QString::fromLatin1(clientIdKey)).isEmpty()) {
        d->defaults->setValue(QString::fromLatin1(clientIdKey), zqNewUID());
        d->defaults->synchronize();
    }

    // The value transformers that interface fields name, the template ones before the foundation's.
    ZRTokenLibraryValues libraryValues;
    // The document is looked up at each call, so the counter is that of the library open at that
    // moment. Without a controller or a library the result is an invalid QVariant.
    libraryValues.referenceCounter = [controller = QPointer<ZRLibraryController>(d->libraryController)] {
        const auto library = controller ? controller->currentDocument() : nullptr;
        return library ? library->referenceCounter() : QVariant();
    };
    zqInstallTemplateServices(std::move(libraryValues));
    ZRContentTextFinders::install();
    ZRValueTransformer::registerFoundationTransformers();
    ZRValueTransformer::setValueTransformer(std::make_shared<ZqDateTimeTransformer>(),
                                            ZqDateTimeTransformer::name);
}

ZRAppDelegate::~ZRAppDelegate()
{
    // The opener is held outside this object, so an empty one replaces it before the delegate
    // goes.
    zqSetLibraryOpener({});
    // The scanner window is made without a parent, so no parent deletes it.
    delete d->scannerWindow;
}

void ZRAppDelegate::setLaunchOptions(const LaunchOptions &options)
{
    // setupApplication reads this copy; options set after it no longer change the launch.
    d->launchOptions = options;
}

void ZRAppDelegate::setNoLibraryWindow(QWidget *window)
{
    d->noLibraryWindow = window;
}

QWidget *ZRAppDelegate::noLibraryWindow() const
{
    return d->noLibraryWindow;
}

void ZRAppDelegate::setMainMenu(QMenuBar *menuBar)
{
    d->mainMenu = menuBar;
}

// Makes the controller on the first call and returns the same one afterwards. The connections
// belong to that first call, so each is made once, and the delegate as parent ends the controller
// with itself.
ZRLibraryController *ZRAppDelegate::libraryController()
{
    if (!d->libraryController) {
        d->libraryController = new ZRLibraryController(d->services.libraryFactory, *d->defaults, this);
        connect(d->libraryController, &ZRLibraryController::openAccepted, this, [this] {
            if (d->noLibraryWindow)
                d->noLibraryWindow->hide();
        });
        connect(d->libraryController,
                &ZRLibraryController::documentsChanged,
                this,
                &ZRAppDelegate::watchLibraryReadiness);
        // Slots of one signal run in the order of their connection, so library readiness is looked
        // at before the no-library window is.
        connect(d->libraryController,
                &ZRLibraryController::documentsChanged,
                this,
                &ZRAppDelegate::showNoLibraryWindowWhenNoneIsOpen);
    }
    return d->libraryController;
}

bool ZRAppDelegate::setupDone() const
{
    return d->setupDone;
}

bool ZRAppDelegate::shiftKeyMode() const
{
    return d->shiftKeyMode;
}

bool ZRAppDelegate::optionKeyPressedAtStartup() const
{
    return d->optionKeyPressedAtStartup;
}

QNetworkDiskCache *ZRAppDelegate::urlCache() const
{
    return d->urlCache;
}

void ZRAppDelegate::applicationWillFinishLaunching()
{
    // The desktop's counterpart of the application resigning active: the open library saves then.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A change to the hidden or suspended state asks for no save.
        if (state == Qt::ApplicationInactive)
            applicationWillResignActive();
    });
}

void ZRAppDelegate::applicationDidFinishLaunching()
{
    // Where one run's lines begin in the log.
    zqLogInfo(u"--- launch"_s);
    continueAppLaunch();
}

void ZRAppDelegate::continueAppLaunch()
{
    // The texts are object names of actions. One that the menu lacks is passed over, and without a
    // main menu the whole step falls away.
    if (d->mainMenu) {
        // The test items stay for whoever turned the "Debug" default on.
        const QStringList hidden =
            zqIsDebug() ? QStringList{u"doWriteAppStoreReview:"_s}
                        : QStringList{u"doCrash:"_s, u"doError:"_s, u"doWriteAppStoreReview:"_s};
        for (const QString &action : hidden) {
            if (QAction *item = findMenuItem(d->mainMenu->actions(), action))
                item->setVisible(false);
        }
    }
    setupApplication();
    zqLogInfo(u"applicationDidFinishLaunching"_s);
}

void ZRAppDelegate::setupApplication()
{
    zqLogInfo(u"setupApplication"_s);
    // Until this is set, applicationShouldOpenUntitledFile() opens nothing and returns false.
    d->setupDone = true;

    d->urlCache = new QNetworkDiskCache(this);
    d->urlCache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                   + u"/url-cache"_s);
    d->urlCache->setMaximumCacheSize(urlCacheDiskBytes);

    if (d->services.notificationSender) {
        // Neither argument of the signal is used, and the empty map carries no uid, so a
        // notification chosen this way leads to the recent documents.
        connect(d->services.notificationSender,
                &ZqDBusNotificationSender::actionInvoked,
                this,
                [this](quint32, const QString &) { handleNotificationResponse({}); });
    }

    // The keys are read once and kept as flags, since the user may let go of them soon after.
    // Below, the matching command line option has the same effect as the key, and either one is
    // enough.
    const Qt::KeyboardModifiers modifiers = d->services.keyboardModifiers
                                                ? d->services.keyboardModifiers()
                                                : QGuiApplication::queryKeyboardModifiers();
    d->shiftKeyMode = modifiers.testFlag(Qt::ShiftModifier) || d->launchOptions.noObservedFolders;
    d->optionKeyPressedAtStartup = modifiers.testFlag(Qt::AltModifier) || d->launchOptions.chooseLibrary;

    // Items handed at launch take the road of items handed later; an import URL needs the default library
    // on its way, which documents and libraries among the items open by themselves.
    const QList<QUrl> &items = d->launchOptions.items;
    const bool schemeItem = std::any_of(items.begin(), items.end(), [](const QUrl &item) {
        return appURLSchemes().contains(item.scheme());
    });
    // With only /data/a.pdf handed over, neither branch runs and applicationOpenURLs decides which
    // library opens. With an application URL the default library starts to open first. With Alt
    // the panel comes first, and the items follow once it is closed.
    if (d->optionKeyPressedAtStartup)
        doOpenDocument();
    else if (items.isEmpty() || schemeItem)
        openDefaultDocumentAndDisplay(true);
    if (!items.isEmpty())
        applicationOpenURLs(items);

    // The three stored settings are read at each launch; without a sender no scheduler is made.
    if (d->services.notificationSender) {
        d->reminders = std::make_unique<ZqReminderScheduler>(d->services.notificationSender);
        ZRInstallHelpers::ReminderDefaults reminder;
        reminder.active = d->defaults->boolValue(u"ReminderActive"_s, false);
        reminder.period = int(d->defaults->integerValue(u"ReminderPeriod"_s, 0));
        reminder.endOf = int(d->defaults->integerValue(u"ReminderEndOf"_s, 0));
        ZRInstallHelpers::installReminders(*d->reminders, reminder);
    }
}

void ZRAppDelegate::openDefaultDocumentAndDisplay(bool display, std::function<void()> block)
{
    zqLogInfo(u"#open openDefaultDocumentAndDisplay"_s);
    ZRLibraryController *controller = libraryController();
    // An opening under way counts too, so two requests in a row start one opening, and block may
    // run before the library is ready. display has no effect on this path.
    if (controller->hasLibraryOpenOrOpening()) {
        if (block)
            block();
        return;
    }

    // The newest source wins: the first recent library, then the stored last URL, which is read
    // only when the recent list is empty. A stored text that is no valid URL is logged and counts
    // as none, while an empty one passes without a warning.
    std::optional<QUrl> url;
    const QList<QUrl> recent = controller->recentDocumentURLs();
    if (!recent.isEmpty()) {
        url = recent.constFirst();
    } else {
        const QString stored =
            d->defaults->stringValue(QString::fromLatin1(ZRLibraryController::lastOpenDocumentURLKey));
        const QUrl storedUrl(stored);
        if (!stored.isEmpty() && storedUrl.isValid())
            url = storedUrl;
        else if (!stored.isEmpty())
            zqLogWarning(u"Last URL: "_s + stored);
    }

    if (!url) {
        showWindow(d->noLibraryWindow);
        return;
    }

    QPointer<ZRAppDelegate> guard(this);
    controller->openDocument(
        *url,
        display,
        [guard, block](std::shared_ptr<ZRLibraryDocument> library, bool, std::exception_ptr error) {
            if (!guard)
                return;
            // Three outcomes: a library hides the window and runs block; an error is presented
            // before the no-library window appears; neither of the two only shows the window.
            // block is dropped in the last two.
            if (library) {
                if (guard->d->noLibraryWindow)
                    guard->d->noLibraryWindow->hide();
                if (block)
                    block();
                return;
            }
            if (error)
                guard->libraryController()->presentError(error);
            showWindow(guard->d->noLibraryWindow);
        });
}

void ZRAppDelegate::doOpenDefaultDocument()
{
    openDefaultDocumentAndDisplay(true);
}

void ZRAppDelegate::doOpenDocument()
{
    const std::optional<QUrl> url =
        d->services.chooseLibrary ? d->services.chooseLibrary() : chooseLibraryFolder();
    // A URL that is not a local file gives an empty path, which does not exist, so it also goes on
    // to the opening.
    if (url && QFileInfo::exists(url->toLocalFile()) && !isLibraryPackage(*url)) {
        // Opening closes the open library first: a folder that holds none is refused before that. A
        // missing one is left to the opening, which reports it as for a recent library deleted since.
        zqLogWarning(u"#open The chosen folder holds no library: "_s + url->toString());
        libraryController()->presentError(
            std::make_exception_ptr(ZRLibraryControllerError(ZRLibraryControllerError::Case::notALibrary,
                                                             QDir::toNativeSeparators(url->toLocalFile()))));
    } else if (url) {
        openLibrary(*url);
        return;
    }
    // Reached after a cancelled panel and after a refused folder. If a library is still open, the
    // call leaves everything as it is.
    showNoLibraryWindowWhenNoneIsOpen();
}

void ZRAppDelegate::doNewDocument()
{
    QPointer<ZRAppDelegate> guard(this);
    // The new library opens only from this callback, so a creation that never calls back leaves
    // the open library alone. The active window becomes the parent and may be null.
    zqLibraryCreateNewDocument(false, QApplication::activeWindow(), [guard](const QUrl &url) {
        if (guard)
            guard->openLibrary(url);
    });
}

void ZRAppDelegate::doGenerateFakeData()
{
    QPointer<ZRAppDelegate> guard(this);
    // This flag alone separates the two demo actions: false makes a package, true in the next
    // method a plain folder.
    zqLibraryCreateFakeDocument(false, QApplication::activeWindow(), [guard](const QUrl &url) {
        if (guard)
            guard->openLibrary(url);
    });
}

void ZRAppDelegate::doGenerateFakeDataFolder()
{
    QPointer<ZRAppDelegate> guard(this);
    zqLibraryCreateFakeDocument(true, QApplication::activeWindow(), [guard](const QUrl &url) {
        if (guard)
            guard->openLibrary(url);
    });
}

void ZRAppDelegate::openLibrary(const QUrl &url)
{
    QPointer<ZRAppDelegate> guard(this);
    libraryController()->openDocument(
        url,
        true,
        [guard](std::shared_ptr<ZRLibraryDocument> library, bool, std::exception_ptr error) {
            // Success needs nothing more here, because the openAccepted connection in
            // libraryController() hides the no-library window.
            if (!guard || library)
                return;
            if (error)
                guard->libraryController()->presentError(error);
            guard->showNoLibraryWindowWhenNoneIsOpen();
        });
}

// Also runs on every documentsChanged, so it tests the state afresh each time. The terminated flag
// keeps the closing of libraries at the end from bringing up a window.
void ZRAppDelegate::showNoLibraryWindowWhenNoneIsOpen()
{
    // Without a dock to bring it back, an application without windows would only be left to end.
    if (d->terminated || libraryController()->hasLibraryOpenOrOpening())
        return;
    showWindow(d->noLibraryWindow);
}

bool ZRAppDelegate::applicationShouldOpenUntitledFile()
{
    // The flag is spent here: the first call after an Alt launch returns false and clears it, so
    // that the default library does not open over the user's choice. The next call goes on to the
    // tests below.
    if (d->optionKeyPressedAtStartup) {
        d->optionKeyPressedAtStartup = false;
        return false;
    }
    if (!d->setupDone)
        return false;
    openDefaultDocumentAndDisplay(true);
    return true;
}

bool ZRAppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        openDefaultDocumentAndDisplay(true);
    return true;
}

void ZRAppDelegate::handleActivation(const QStringList &items)
{
    QList<QUrl> urls;
    for (const QString &item : items) {
        // A bare "a.pdf" also parses as a valid URL, but without a scheme, and that is what the
        // test below turns away.
        const QUrl url(item, QUrl::StrictMode);
        // The later launch made every path absolute; anything else did not come from it.
        if (url.isValid() && !url.scheme().isEmpty())
            urls.append(url);
        else
            zqLogWarning(u"#open Ignored an item of a later launch that is no URL"_s);
    }
    // When every item was ignored, the call goes on as a launch without items.
    if (!urls.isEmpty()) {
        applicationOpenURLs(urls);
        return;
    }
    QWidget *visible = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // An open menu is a top-level widget as well, and raising it would not bring a window
        // back. The first other visible window is taken.
        if (window->isVisible() && window->windowType() != Qt::Popup) {
            visible = window;
            break;
        }
    }
    // Without a dock to click, a second launch is how the user brings the application back.
    if (visible)
        showWindow(visible);
    else if (const auto library = libraryController()->currentDocument())
        library->showWindows();
    // Passes on what was visible before showWindows() ran. With false, the default library is
    // requested, and the open-or-opening test there keeps a second one from starting.
    applicationShouldHandleReopen(visible != nullptr);
}

void ZRAppDelegate::applicationWillResignActive()
{
    zqLogDebug(u"applicationWillResignActive"_s);
    // The delegate saves nothing itself; it posts the request without an object and leaves the
    // saving to the observers.
    ZqNotificationCenter::defaultCenter().post({zq_shouldSaveDocument, nullptr, {}});
}

void ZRAppDelegate::handleScanData(const QByteArray &data)
{
    if (const auto library = libraryController()->currentDocument()) {
        library->handleData(data);
        return;
    }
    // A scan is work the user has done: without a library it is kept where the user can find it.
    QString folder = d->services.scanFolder;
    if (folder.isEmpty())
        folder = zqDocumentsFolder().toLocalFile() + u'/' + zqLocalized(u"app.scan.folderName"_s);
    const QString path = ZRScannerDialog::newScanFilePath(folder, scanFileExtension(data));

    QSaveFile file(path);
    // The order counts: the folder has to exist before the file opens in it, and commit() comes
    // last. QSaveFile writes to a temporary file until then, so a short write leaves no partial
    // scan under the final name.
    const bool saved = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)
                       && file.write(data) == data.size() && file.commit();
    if (!saved) {
        zqLogError(u"#scan Could not keep a scan at "_s + path + u": "_s + file.errorString());
        zqShowErrorAlert(zqLocalizedFormat(u"app.scan.notKept"_s, {path}));
        return;
    }
    zqLogInfo(u"#scan No library is open; kept the scan at "_s + path);
    zqShowAlert(zqLocalized(u"app.scan.kept"_s), path);
}

void ZRAppDelegate::importFromScanner()
{
    openScannerWindow(false);
}

void ZRAppDelegate::importFromScannerWithFileMode()
{
    openScannerWindow(true);
}

ZRScannerDialog *ZRAppDelegate::scannerWindow() const
{
    return d->scannerWindow;
}

void ZRAppDelegate::openScannerWindow(bool fileMode)
{
    const QString key = u"ScannerShowFileType"_s;
    // The stored mode stands for the mode of the present window, so it is compared before the new
    // one is written. A window opened with false and asked for with true is closed and deleted;
    // asked for with false again, it is only brought to the front.
    if (d->defaults->boolValue(key) != fileMode && d->scannerWindow) {
        d->scannerWindow->close();
        delete d->scannerWindow;
    }
    d->defaults->setValue(key, fileMode);
    d->defaults->synchronize();
    if (!d->scannerWindow) {
        std::shared_ptr<SaneScanner> scanner =
            d->services.makeScanner ? d->services.makeScanner() : std::make_shared<SaneScanner>();
        d->scannerWindow = new ZRScannerDialog(std::move(scanner));
        // A window of its own: its pages go to whichever library is open when they arrive.
        d->scannerWindow->setShowsFileType(fileMode);
        // Connected only when a window is made; doing it on each request would deliver every scan
        // several times.
        connect(d->scannerWindow, &ZRScannerDialog::scanDelivered, this, &ZRAppDelegate::handleScanData);
    }
    showWindow(d->scannerWindow);
}

void ZRAppDelegate::handleNotificationResponse(const QVariantMap &userInfo)
{
    const QVariant uid = userInfo.value(u"uid"_s);
    // Queued, so the caller returns before a library opens or a window changes. The uid is copied
    // because the map may be gone by then, and with the delegate as context the call is dropped if
    // the delegate is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, uid] { revealDocument(uid); },
        Qt::QueuedConnection);
}

void ZRAppDelegate::revealDocument(const QVariant &uid)
{
    // The selection is posted from the block, so it waits for a library that still has to open and
    // is never posted when none does.
    openDefaultDocumentAndDisplay(true, [uid] {
        ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
        // A map without "uid" yields an invalid value; that and a null one select the recent
        // documents instead.
        if (uid.isValid() && !uid.isNull())
            center.post({zq_shouldSelectDocumentByUID, nullptr, {{u"object"_s, uid}}});
        else
            center.post({zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"filter/recent"_s}}});
    });
}

const QSet<QString> &ZRAppDelegate::appURLSchemes()
{
    // Built on the first call and kept, so the returned reference stays valid. The entries are
    // lower case, as QUrl gives schemes, so "DORVANE2:" matches too.
    static const QSet<QString> schemes = {u"dorvane"_s,
                                          u"dorvane-kestrum"_s,
                                          u"dorvane2"_s,
                                          u"dorvane-sync"_s};
    return schemes;
}

QAction *ZRAppDelegate::findMenuItem(const QList<QAction *> &items, const QString &action)
{
    for (QAction *item : items) {
        if (item->objectName() == action)
            return item;
        // A submenu without a match does not end the search; the loop goes on with the next item.
        if (QMenu *submenu = item->menu()) {
            if (QAction *found = findMenuItem(submenu->actions(), action))
                return found;
        }
    }
    // A null result tells continueAppLaunch that there is nothing to hide.
    return nullptr;
}
