// SPDX-License-Identifier: AGPL-3.0-or-later
// The history page of one document changed on this machine and on two others, for judging how it reads:
// run under a display (or Xvfb) with an output folder, and it saves history.png there. Not part of the
// application.
#include "GalleryPageWaits.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/ZqStorage.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "model/TagSchema.h"
#include "platform/appearance/ZqAppearance.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncTransactionCodec.h"
#include "web/SyncedTestLibrary.h"
#include "web/ui/WebAppSetup.h"
#include "web/ui/WebViewController.h"
#include "web/ui/ZRHistoryWebViewController.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// The client ids choose the transaction files and the device ids name the machines; fill() ties
// each pair together in the sync status.
const QString officeClient = u"cb000000000000000000000002"_s;
const QString laptopClient = u"cc000000000000000000000003"_s;
const QString officeDevice = u"office-imac-2f9c41"_s;
const QString laptopDevice = u"LAPTOP-7F3A-0001"_s;

// A receipt made here, then completed on the office computer and corrected on a laptop.
QString fill(ZRDorvaneLibrary &library)
{
    ManagedObjectContext &moc = *library.moc();
    ContactSchema contact(moc.insertObject(QString::fromLatin1(ContactSchema::entityName)));
    contact.setName(u"Möbelhaus Kranz"_s);
    CategorySchema category(moc.insertObject(QString::fromLatin1(CategorySchema::entityName)));
    category.setTitle(u"Office supplies"_s);
    TagSchema tag(moc.insertObject(QString::fromLatin1(TagSchema::entityName)));
    tag.setTitle(u"tax 2026"_s);
    // Only the office computer gets a record with a title. The laptop has none, so the page has
    // just its device id to go by.
    LocalSchema office(moc.insertObject(QString::fromLatin1(LocalSchema::entityName)));
    office.setUid(officeDevice);
    office.setTitle(u"Office iMac"_s);
    DocumentSchema document(moc.insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    document.setTitle(u"Office chair"_s);
    document.zqSetAssetData("%PDF-1.4\n%%EOF\n", u"office-chair.pdf"_s, u"application/pdf"_s);
    // A single save covers the contact, category, tag, device and document, which makes it the one
    // local change in the history.
    moc.save();
    const QString uid = document.uid();

    // Writes a transaction file with one entry, as another client's sync would leave it. The
    // change is taken by value because the document's id is added to it before it is moved into
    // the entry.
    const auto write = [&](const QString &client, qint64 index, qint64 time, ZqJsonValue::Object change) {
        change.emplace(u"_id"_s, uid);
        library.storage()->zqWriteExclusive(*library.storage()->transactionFilePath(client, index),
                                            encodeSyncTransaction({ZqJsonValue(std::move(change))}, time));
    };
    write(officeClient,
          1,
          1772618400,
          {{u"_v"_s, 2},
           {u"contact"_s, contact.uid()},
           {u"category"_s, category.uid()},
           {u"gross"_s, u"249.00"_s},
           {u"tags"_s, ZqJsonValue::Object{{tag.uid(), true}}}});
    // The index starts at 1 again because the path is made from client and index together. Version
    // and time are both higher than the office's, so this reads as the later change: gross goes
    // from 249.00 to 239.00.
    write(laptopClient,
          1,
          1772722800,
          {{u"_v"_s, 3}, {u"gross"_s, u"239.00"_s}, {u"notes"_s, u"https://example.org/orders/58213"_s}});
    // The local save is processed and written out first, so the status is edited only after that
    // work is done.
    ZqSyncManager *sync = zqSyncManagerOf(library);
    moc.processPendingChanges();
    sync->waitUntilWritten();
    // Makes the two files known as changes of this document; client and index must match those
    // passed to write() above. The document object itself is not touched, so it keeps the values
    // saved here.
    sync->modifyStatus([&](SyncStatus &status) {
        status.addEntryTransaction(uid, officeClient, 1);
        status.addEntryTransaction(uid, laptopClient, 1);
        // The map is optional and is created only when absent, so entries already in it survive.
        if (!status.clientToDeviceId)
            status.clientToDeviceId.emplace();
        (*status.clientToDeviceId)[officeClient] = officeDevice;
        (*status.clientToDeviceId)[laptopClient] = laptopDevice;
    });
    return uid;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to stay ahead of QApplication: Qt WebEngine needs custom URL schemes registered before
    // the application object exists.
    zqPrepareWebApp();
    QApplication application(argc, argv);
    // A fixed style keeps the picture independent of the desktop it is taken on.
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    zqSetPortalColorScheme(0u);
    // Without an argument this stays empty, and the program then shows the window until it is
    // closed instead of saving a picture.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QTemporaryDir settingsFolder;
    QSettings settings(settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat);
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = zqOpenSyncedTestLibrary(folder);
    if (!library || !library->moc())
        return 1;
    const QString uid = fill(*library);

    QWidget window;
    window.setWindowTitle(u"History"_s);
    window.resize(380, 760);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<ZRHistoryWebViewController> history(
        ZqViewControllerBase::create<ZRHistoryWebViewController>(library, &settings));
    layout->addWidget(history->view());
    history->showHistoryOf(uid);
    window.show();
    if (output.isEmpty())
        return application.exec();

    // Three changes are expected: the local save, the office's transaction and the laptop's. Until
    // the page sets the attribute, String() gives "undefined", which simply does not match yet.
    const bool shown = zqGalleryPageShows(*history->webController()->page(),
                                          u"String(document.getElementById('app').dataset.changes)"_s,
                                          u"3"_s);
    zqSettleForScreenshot(800);
    // The picture is saved before shown is looked at, so a page that never reached three changes
    // still leaves an image to inspect, while the exit code is 1.
    const bool saved = zqSaveScreenshot(window, QDir(output).filePath(u"history.png"_s)) && shown;
    // The controller and its page go first, so nothing is still showing the library when it is
    // closed.
    history.reset();
    library->close();
    return saved ? 0 : 1;
}
