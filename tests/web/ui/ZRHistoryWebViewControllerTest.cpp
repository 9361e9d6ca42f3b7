// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/ZRHistoryWebViewController.h"

#include "WebPageWaits.h"
#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLocalizedString.h"
#include "library/ZqStorage.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncTransactionCodec.h"
#include "web/SyncedTestLibrary.h"
#include "web/ui/WebViewController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks which changes of a document the history page displays, and which addresses and files it
// may pass on to the desktop. SetUp() leaves one document with two changes, make() builds a
// controller whose opened links and alerts land in opened and alerts, and showPage() brings its
// web page up. Tests then either call the controller directly and check at once, or run script in
// the page and poll, because the page answers later. make() replaces the view, so the document
// must be named on the controller that was made last.
const QString otherClient = u"cb000000000000000000000002"_s;

// A library with its sync manager, one document saved here and changed once more on another machine
// (whose device has no record here), and a history view that records what it hands to the desktop and
// which alerts it shows.
class ZRHistoryWebViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = zqOpenSyncedTestLibrary(folder);
        ASSERT_TRUE(library);
        ManagedObjectContext *moc = library->moc().get();
        ContactSchema contact(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
        contact.setName(u"Hardware Store"_s);
        DocumentSchema document(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        document.setTitle(u"Hardware receipt"_s);
        document.setContact(contact.uid());
        document.zqSetAssetData("%PDF-1.4\n%%EOF\n", u"receipt.pdf"_s, u"application/pdf"_s);
        ASSERT_TRUE(moc->save());
        uid = document.uid();
        moc->processPendingChanges();
        ZqSyncManager *sync = zqSyncManagerOf(*library);
        // The local change has to be written before the other machine's is added below, because
        // the tests count both: this save is one change and the file of otherClient is the other.
        sync->waitUntilWritten();

        // One change line for the same document: the notes hold a web address, which the page
        // turns into one of its two links, the other being the stored receipt.pdf.
        const ZqJsonValue::Array lines{ZqJsonValue(ZqJsonValue::Object{
            {u"_id"_s, uid},
            {u"_v"_s, 9},
            {u"notes"_s, u"https://example.org/receipts/42"_s},
        })};
        // The client and the number 1 in this path must match the entry added to the status below,
        // which is how the change is tied to the document.
        ASSERT_TRUE(
            library->storage()->zqWriteExclusive(*library->storage()->transactionFilePath(otherClient, 1),
                                                 encodeSyncTransaction(lines, 1767225600)));
        // The status gets both the entry for the document and the device of the other client. The
        // map is optional, so it is created first; writing through an empty optional would be
        // undefined. No device record is saved for this id, so the page has just the id to show.
        sync->modifyStatus([this](SyncStatus &status) {
            status.addEntryTransaction(uid, otherClient, 1);
            if (!status.clientToDeviceId)
                status.clientToDeviceId.emplace();
            (*status.clientToDeviceId)[otherClient] = u"LAPTOP-7F3A-0001"_s;
        });

        // Alerts are answered here instead of by a person. Message and information are joined by "
        // | ", and the separator is there even without information, so a test can compare the
        // start with the message alone. The answer follows confirm at the moment the alert is
        // shown; 0 stands for any button but the first.
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts << alert.message + u" | "_s + alert.information.value_or(QString());
            return confirm ? zqAlertFirstButtonResponse : 0;
        });
    }

    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture goes away. The
        // view is destroyed next, while the library it was created with is still open.
        zqSetAlertHandler({});
        view.reset();
        library->close();
    }

    // Builds a fresh controller on the library and the test's own settings file, destroying the
    // previous one. References taken from an earlier call, and a document named on it, are gone
    // afterwards.
    ZRHistoryWebViewController &make()
    {
        view.reset(ZqViewControllerBase::create<ZRHistoryWebViewController>(library, &defaults));
        // Returning true reports the link as opened, so no program of the desktop starts and the
        // test reads the addresses from opened.
        view->setLinkOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        return *view;
    }

    // Makes a new controller, shows its view and plays the two appearance calls in their order.
    // The page returned belongs to that controller, so make() must not be called again while it is
    // in use.
    QWebEnginePage &showPage()
    {
        ZRHistoryWebViewController &history = make();
        // The test makes the appearance calls itself below, so the controller is told not to take
        // them from the visibility of the view.
        history.setFollowsViewVisibility(false);
        history.view()->resize(360, 800);
        history.view()->show();
        history.viewWillAppear();
        history.viewDidAppear();
        return *history.webController()->page();
    }

    LibraryFixture folder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    QString uid;
    // Declared before defaults, whose file lies in this folder: members are built in this order
    // and destroyed in reverse, so the settings are closed before the folder is deleted.
    QTemporaryDir settingsFolder;
    QSettings defaults{settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat};
    std::unique_ptr<ZRHistoryWebViewController> view;
    QList<QUrl> opened;
    QStringList alerts;
    bool confirm = true;
};

} // namespace

TEST_F(ZRHistoryWebViewControllerTest, StartsAtTheHistoryRoute)
{
    EXPECT_EQ(make().startURL(), QUrl(u"app-http://localhost:8080/index.html#/history"_s));
    defaults.setValue(QString::fromLatin1(AppSharedUserDefaultsController::webappUseLocalhost), true);
    // The same view is asked again after the setting has changed, so the address must be worked
    // out from the settings at the call and not kept from construction.
    EXPECT_EQ(view->startURL(), QUrl(u"http://localhost:8080/index.html#/history"_s));
}

// The document is named before the page has loaded: the page learns it once it reports "ready", and
// again after a reload.
TEST_F(ZRHistoryWebViewControllerTest, PageShowsTheChangesOfBothMachinesAndSurvivesAReload)
{
    make().showHistoryOf(uid);
    QWebEnginePage &page = showPage();
    // showPage() has put a new controller into view, so the uid is given to this one. It comes
    // right after the view is shown, without waiting for the page to load.
    view->showHistoryOf(uid);
    // The page puts the number of changes it has drawn into this data attribute. Until then the
    // expression yields another text than "2", so the wait also covers loading and drawing.
    ASSERT_TRUE(waitForText(page, u"String(document.getElementById('app').dataset.changes)"_s, u"2"_s));
    const QString text = evaluate(page, u"document.getElementById('app').textContent"_s).toString();
    EXPECT_TRUE(text.contains(u"Hardware receipt"_s));
    EXPECT_TRUE(text.contains(u"Hardware Store"_s)); // the contact by its name
    EXPECT_TRUE(text.contains(u"LAPTOP-7"_s));       // a device without a record by its id's start
    EXPECT_EQ(evaluate(page, u"document.querySelectorAll('.history-link').length"_s).toInt(), 2);

    // A mark on the window object, which a reload throws away. While it exists the expression
    // below gives "false", so the old page's count of 2 cannot pass for that of the reloaded one.
    evaluate(page, u"window.beforeReload = true; true"_s);
    view->webController()->doReloadPage();
    ASSERT_TRUE(
        waitForText(page,
                    u"String(!window.beforeReload && document.getElementById('app').dataset.changes)"_s,
                    u"2"_s));

    // The page's links come back as commands: the web address opens as it is, the stored file as a copy.
    evaluate(
        page,
        u"Array.from(document.querySelectorAll('.history-link')).forEach(function (a) { a.click(); }); true"_s);
    // The clicks reach the controller as messages after the script has returned, hence the wait of
    // up to ten seconds. The schemes are sorted before the comparison, so the order of the links
    // does not matter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 10000));
    QStringList schemes{opened[0].scheme(), opened[1].scheme()};
    schemes.sort();
    EXPECT_EQ(schemes, (QStringList{u"file"_s, u"https"_s}));
}

TEST_F(ZRHistoryWebViewControllerTest, OpensOnlySafeLinksAndDocumentsTheUserConfirmed)
{
    QTemporaryDir files;
    // Creates a file with the given permissions and returns its file URL as text. Only a name
    // ending in .desktop gets launcher content; run.sh has the same bytes as the receipt, so its
    // name and executable bit alone set it apart.
    const auto write = [&](const QString &name, QFileDevice::Permissions permissions) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.endsWith(u".desktop"_s) ? "[Desktop Entry]\nType=Application\nExec=true\n"
                                                : "%PDF-1.4\n");
        file.close();
        file.setPermissions(permissions);
        return QUrl::fromLocalFile(file.fileName()).toString();
    };
    const QFileDevice::Permissions plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString document = write(u"receipt.pdf"_s, plain);
    const QString program = write(u"run.sh"_s, plain | QFileDevice::ExeOwner);
    // The launcher has no executable bit, so its refusal cannot come from the permissions.
    const QString launcher = write(u"start.desktop"_s, plain);
    const QString missingAtHome =
        QUrl::fromLocalFile(QDir::homePath() + u"/no-such-receipt.pdf"_s).toString();
    // The expected messages are looked up by key, so the test holds in whatever language the texts
    // are loaded.
    const QString refused = zqLocalized(u"history.urlDidNotOpen"_s);
    const QString missing = zqLocalized(u"history.fileDoesNotExists"_s);

    struct Case {
        const char *name;
        QString url;
        bool confirm;
        bool opens;
        QString alert; // the start of the one alert, none when empty
    };

    // Both document cases expect the same question and differ in the answer: confirmed opens the
    // file, declined opens nothing. A folder exists but is reported like a missing file. In the
    // last case the alert also has to show the home folder shortened to the character U+02DC, so
    // the recorded text starts with the message, " | " and the short path.
    const std::vector<Case> cases{
        {"Web", u"https://example.org/receipt"_s, true, true, {}},
        {"Mail", u"mailto:office@example.org"_s, true, true, {}},
        {"Script", u"javascript:alert(1)"_s, true, false, refused},
        {"NoUrl", u"not a link at all"_s, true, false, refused},
        {"ConfirmedDocument", document, true, true, zqLocalized(u"history.confirmOpenFile"_s)},
        {"DeclinedDocument", document, false, false, zqLocalized(u"history.confirmOpenFile"_s)},
        {"Executable", program, true, false, refused},
        {"DesktopEntry", launcher, true, false, refused},
        {"Folder", QUrl::fromLocalFile(files.path()).toString(), true, false, missing},
        {"MissingAtHome",
         missingAtHome,
         true,
         false,
         missing + u" | "_s + QChar(0x02DC) + u"/no-such-receipt.pdf"_s},
    };
    ZRHistoryWebViewController &history = make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        alerts.clear();
        // One controller serves the whole table, so the records are emptied and the answer is set
        // before the call, since the alert handler reads confirm while openHistoryURL() runs.
        confirm = c.confirm;
        history.openHistoryURL(c.url);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
        } else {
            // Guards alerts.first() below, which needs an entry. A wrong count leaves the test
            // here, so the cases after it do not run.
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_TRUE(alerts.first().startsWith(c.alert)) << alerts.first().toStdString();
        }
    }
}

// Another machine may store a file under any type: its copy is named by an allowed extension only, and
// is private to the user.
TEST_F(ZRHistoryWebViewControllerTest, AStoredLauncherOpensAsAPrivateBinaryCopy)
{
    DocumentSchema document(library->moc()->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    // The type, not the name, marks this file as a launcher: "start" has no extension. The
    // returned reference is what openAsset() takes.
    const QString asset =
        document.zqSetAssetData("[Desktop Entry]\nExec=true\n", u"start"_s, u"application/x-desktop"_s);
    ASSERT_FALSE(asset.isEmpty());
    make().setCurrentDocument(document.uid());
    view->openAsset(asset);
    ASSERT_EQ(opened.size(), 1);
    const QFileInfo copy(opened.first().toLocalFile());
    EXPECT_EQ(copy.suffix(), u"bin"_s);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The owner's executable bit is tested too, so the copy cannot be started as a program even by
    // the user.
    EXPECT_EQ(copy.permissions() & (others | QFileDevice::ExeOwner), QFileDevice::Permissions());
    // The folder of the copy is closed to group and others as well. The owner's executable bit is
    // left out of this check, because a folder needs it to be entered.
    EXPECT_EQ(QFileInfo(copy.absolutePath()).permissions() & others, QFileDevice::Permissions());
}

// The page may name only files of the document it shows: another document's file, or a made-up
// reference, opens nothing, whatever the page asks.
TEST_F(ZRHistoryWebViewControllerTest, OpensOnlyTheShownDocumentsFiles)
{
    ManagedObjectContext *moc = library->moc().get();
    DocumentSchema other(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    const QString otherAsset =
        other.zqSetAssetData("%PDF-1.4\nother\n", u"other.pdf"_s, u"application/pdf"_s);
    ASSERT_TRUE(moc->save());
    const std::optional<DocumentSchema> shown = zqGetRecord<DocumentSchema>(moc, uid);
    ASSERT_TRUE(shown);
    // Three steps share one controller: a foreign file while uid is shown, the right file while no
    // document is shown, and the right file while its document is shown. The last must open, which
    // proves the reference good and the earlier refusals due to the document shown.
    make().setCurrentDocument(uid);
    view->openAsset(otherAsset);
    EXPECT_TRUE(opened.isEmpty());
    view->setCurrentDocument(std::nullopt);
    view->openAsset(shown->asset());
    EXPECT_TRUE(opened.isEmpty());
    view->setCurrentDocument(uid);
    view->openAsset(shown->asset());
    EXPECT_EQ(opened.size(), 1);
}

// A page of the web app's own origin that turns hostile: it asks the local routes for a plain copy in
// the application's temporary folder (no route serves files of the disk) and "openAsset" for another
// document's file. Both are refused; what it is allowed (a web link) still works, so the refusals are no
// accident of a page that does not run.
TEST_F(ZRHistoryWebViewControllerTest, AHostilePageOfTheOwnOriginIsRefused)
{
    const std::optional<QUrl> temporary = zqNewEmptyTempFolder();
    ASSERT_TRUE(temporary);
    const QUrl plainCopy = QUrl::fromLocalFile(temporary->toLocalFile() + u"/decrypted.pdf"_s);
    // The words "plain copy" are the trace looked for in the page's answer further down.
    zqWritePrivateFile(plainCopy, "%PDF-1.4 plain copy");
    ManagedObjectContext *moc = library->moc().get();
    DocumentSchema other(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    const QString otherAsset =
        other.zqSetAssetData("%PDF-1.4\nother\n", u"other.pdf"_s, u"application/pdf"_s);
    ASSERT_TRUE(moc->save());

    make().showHistoryOf(uid);
    QWebEnginePage &page = showPage();
    view->showHistoryOf(uid);
    ASSERT_TRUE(waitForText(page, u"String(document.getElementById('app').dataset.changes)"_s, u"2"_s));
    // Both values are filled in by one arg() call, which replaces the markers in a single pass, so
    // a percent sign in the file URL cannot be taken for the second marker. The request sets
    // window.hostile whether it is answered or fails, which ends the wait below.
    evaluate(
        page,
        u"window.hostile = 'waiting';"
        "appRest('GET', '/import', {url: '%1'})"
        "  .then(function (answer) { window.hostile = 'status ' + answer.status + ' ' + answer.text(); })"
        "  .catch(function () { window.hostile = 'refused'; });"
        "zqAppPost('openAsset', JSON.stringify({url: '%2'}));"
        "zqAppPost('openUrl', JSON.stringify({url: 'https://example.org/allowed'}));"
        "true"_s.arg(plainCopy.toString(), otherAsset));
    ASSERT_TRUE(waitForText(page, u"String(window.hostile !== 'waiting')"_s, u"true"_s));
    const QString imported = evaluate(page, u"String(window.hostile)"_s).toString();
    EXPECT_FALSE(imported.contains(u"plain copy"_s)) << imported.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    // The whole list is compared, so a file opened by the openAsset message, which is posted
    // before openUrl, would fail the test beside the permitted address.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.org/allowed"_s)});
}

// Another machine's change shows its values as the window shows them: a day, not its stored day number;
// an amount with two decimals; the fields by their names; a long recognised text by its start and length.
TEST_F(ZRHistoryWebViewControllerTest, ChangedValuesShowInTheWindowsFormsNotTheStoredOnes)
{
    // The piece has 15 characters, so 40 of them make 600; without the blank at the end 599
    // remain, the length the page is expected to state.
    const QString longText = QString(u"TOTAL RM 93.05 "_s).repeated(40);
    const ZqJsonValue::Array lines{ZqJsonValue(ZqJsonValue::Object{
        {u"_id"_s, uid},
        {u"_v"_s, 10},
        {u"paymentDate"_s, 20171203},
        {u"gross"_s, u"93.05"_s},
        {u"currencyCode"_s, u"MYR"_s},
        {u"content"_s, longText},
    })};
    // A second file of the same client, numbered 2 here and in the status entry below. It raises
    // the count from the 2 of SetUp() to the 3 the page is waited for.
    ASSERT_TRUE(library->storage()->zqWriteExclusive(*library->storage()->transactionFilePath(otherClient, 2),
                                                     encodeSyncTransaction(lines, 1767312000)));
    zqSyncManagerOf(*library)->modifyStatus(
        [this](SyncStatus &status) { status.addEntryTransaction(uid, otherClient, 2); });

    QWebEnginePage &page = showPage();
    view->showHistoryOf(uid);
    ASSERT_TRUE(waitForText(page, u"String(document.getElementById('app').dataset.changes)"_s, u"3"_s));
    const QString text = evaluate(page, u"document.getElementById('app').textContent"_s).toString();
    EXPECT_FALSE(text.contains(u"20171203"_s)) << text.toStdString();
    // Just the year is required, and the amount may have a point or a comma, because the written
    // form of dates and numbers depends on the locale.
    EXPECT_TRUE(text.contains(u"2017"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Paid on"_s));
    EXPECT_TRUE(text.contains(u"93.05"_s) || text.contains(u"93,05"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Currency"_s));
    EXPECT_FALSE(text.contains(u"currencyCode"_s));
    EXPECT_TRUE(text.contains(u"(599 characters)"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(longText.trimmed())) << "the whole text of the page";
}
