// SPDX-License-Identifier: AGPL-3.0-or-later
// The command-line client against the scripting commands of a running instance with a real library, on
// a session bus of the test's own (dbus-run-session).
#include "app/NSImportCommand.h"
#include "app/ZRExportCommand.h"
#include "app/ZRScriptArguments.h"
#include "app/ZRScriptingInstall.h"
#include "app/ZRScriptingService.h"
#include "app/ZRSingleInstance.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqMainSync.h"
#include "import/ImportLibraryFixture.h"
#include "import/ZRImportNotification.h"
#include "import/ZRImportOperation.h"
#include "library/ZRCurrentLibrary.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/TagSchema.h"
#include "model/ZqCoreDataManager.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"
#include "web/LocalWebServer.h"
#include "web/ZRLocalWebServer.h"

#include <QDBusConnectionInterface>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>

using namespace Qt::StringLiterals;

namespace
{

// Runs the command-line executable as a child process against export and import commands that live
// in the test process, and checks exit codes, both output streams, alerts, log lines and the
// import queue. The fixture builds the commands and registers their service on the session bus
// before each test, while the library stays closed until a test opens it. The answers come from
// this process's event loop, so waiting for a client has to keep that loop turning. Tests that
// need a state the shell cannot express, or that count answers, call the command objects directly
// instead.
struct ClientRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Taken while the client still runs, because QProcess reports 0 once the process has ended. It
    // is compared with the process id that the log gives for the caller.
    qint64 pid = 0;
};

// The texts carry no offset, so Qt reads them as local time. A malformed text gives an invalid
// QDateTime without any failure here.
QDateTime at(const char *isoLocal)
{
    return QDateTime::fromString(QString::fromLatin1(isoLocal), Qt::ISODate);
}

class ZRScriptingClientTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "this test runs under dbus-run-session, which CTest starts for it";
        // The name belongs to the process's shared connection, so one claim serves the whole
        // suite. A test that gives the name up has to claim it again for the tests after it.
        QDBusConnection::sessionBus().interface()->registerService(
            QString::fromLatin1(ZRSingleInstance::serviceName));
    }

    // The order counts: the service is built from both commands, and it goes on the bus last, when
    // the alert handler, the commands and the hook for waiting imports are already in place.
    void SetUp() override
    {
        // Alerts are answered here, never shown: a failed import would otherwise wait for a click.
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.append(alert.message);
            return 0;
        });
        ZRExportCommand::Services exportServices;
        // The server starts only as the application's does: on the command's zq_startWebServer.
        exportServices.serverLink = [this](const std::shared_ptr<ZRDorvaneLibrary> &library) {
            return webServer.link(library);
        };
        // A test that closes the library while the export runs holds the worker here until the closing
        // has begun to refuse the library's database.
        exportServices.recordsFetched = [this] {
            // Null in tests that do not set it, in which case the export passes straight through.
            ZqCoreDataManager *core = holdUntilClosed.load();
            if (!core)
                return;
            // Raised before the loop, not after it: the test closes the library only once it sees
            // this flag, so setting it later would leave the test and the worker waiting for each
            // other.
            exportHeld = true;
            // Closing is the only way out of this loop, so a test that sets holdUntilClosed must
            // go on to close that same library.
            while (!core->closed())
                QThread::yieldCurrentThread();
        };
        exportCommand = std::make_shared<ZRExportCommand>(exportServices);
        NSImportCommand::Services importServices;
        importServices.importModule = zrReadyImportModule;
        importServices.openDefaultLibrary = [this] {
            // Counts the request and claims that a library is on its way, but opens nothing. The
            // test decides when that happens by calling fixture.open().
            ++defaultLibraryRequests;
            return true;
        };
        importCommand = std::make_shared<NSImportCommand>(importServices);
        service = std::make_unique<ZRScriptingService>(exportCommand, importCommand);
        // Ties this command's waiting imports to the library becoming ready. A test that builds
        // its own NSImportCommand does not get this and has to call processPendingImports itself.
        zrProcessPendingImportsWhenReady(importCommand, service.get());
        ASSERT_TRUE(service->registerOn(QDBusConnection::sessionBus()));
    }

    // The handler captures this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override { zqSetAlertHandler({}); }

    // The library with documents of March and April 2026, and one of each kind of record.
    void openFixtureLibrary()
    {
        fixture.open();
        ManagedObjectContext &moc = fixture.moc();
        // The lambdas capture locals by reference, and callers start a client right after this
        // function returns, so the records must be saved by then.
        moc.performAndWait([&] {
            const auto add =
                [&](const QString &title, const char *date, const char *paid, bool confirmed, bool star) {
                    // The document is handed back so that a caller can set one more property on it
                    // before the common save, as the archived and deleted ones do.
                    DocumentSchema document(moc.insertObject(u"DocumentSchema"_s));
                    document.setTitle(title);
                    document.setDate(at(date));
                    if (paid)
                        document.setPaymentDate(at(paid));
                    document.setConfirmed(confirmed);
                    document.setStar(star);
                    return document;
                };
            // Dated at the very first moment of March, so a lower bound of 2026-03-01 that
            // excluded its own day's start would lose it.
            add(u"first of March"_s, "2026-03-01T00:00:00", "2026-03-05T10:00:00", true, true);
            add(u"mid March"_s, "2026-03-15T12:00:00", nullptr, true, false);
            // At 23:30 on the last day, this one is kept by an upper bound of 2026-03-31 only if
            // the bound covers the whole day and not just its midnight. It is also paid in April
            // though dated in March, which separates the two date types.
            add(u"end of March"_s, "2026-03-31T23:30:00", "2026-04-02T09:00:00", false, false);
            // This document and the deleted one below lie within March and are confirmed, yet no
            // document case expects them: they show that exports leave them out even without a
            // filter.
            add(u"archived"_s, "2026-03-10T12:00:00", nullptr, true, false).setArchived(true);
            add(u"deleted"_s, "2026-03-11T12:00:00", nullptr, true, false).setZqIsDeleted(true);
            CategorySchema(moc.insertObject(u"CategorySchema"_s)).setTitle(u"Travel"_s);
            ContactSchema(moc.insertObject(u"ContactSchema"_s)).setTitle(u"ACME"_s);
            ContactSchema gone(moc.insertObject(u"ContactSchema"_s));
            gone.setTitle(u"Gone Ltd"_s);
            // Unlike the deleted document, this deleted contact is expected in the contacts
            // export.
            gone.setZqIsDeleted(true);
            TagSchema(moc.insertObject(u"TagSchema"_s)).setTitle(u"urgent"_s);
            moc.save();
        });
    }

    // Needs an open library. The file is stored first, since the document refers to it by the
    // string the store returns. The document is starred, so an export with --mark yields it
    // together with "first of March", and it has no date.
    void addMarkedDocumentWithFile()
    {
        const QString asset = fixture.library->zqAssetStoreInLibrary("%PDF-1.4",
                                                                     u"a.pdf"_s,
                                                                     u"application/pdf"_s,
                                                                     std::nullopt);
        fixture.moc().performAndWait([&] {
            DocumentSchema document(fixture.moc().insertObject(u"DocumentSchema"_s));
            document.setTitle(u"with file"_s);
            document.setStar(true);
            document.setAsset(asset);
            fixture.moc().save();
        });
    }

    ClientRun client(const QStringList &arguments, const QByteArray &input = {}) const
    {
        QProcess process;
        process.start(QStringLiteral(DK_CLI_EXECUTABLE), arguments);
        EXPECT_TRUE(process.waitForStarted(60000));
        // Read before the event loop runs, as the id is gone after the client exits.
        const qint64 pid = process.processId();
        if (!input.isEmpty())
            process.write(input);
        // Ends the client's standard input even when nothing was written. A client told to read
        // from "-" would otherwise wait for more until the time limit.
        process.closeWriteChannel();
        // The event loop runs meanwhile: it is the instance that answers the client.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError(), pid};
    }

    // The command's answer, run as the bus runs it: on its worker, answered on this thread.
    static ZRScriptResult exportNow(const ZRExportCommand &command, const QVariantMap &arguments)
    {
        std::optional<ZRScriptResult> answer;
        command.start(arguments, u"test"_s, [&answer](const ZRScriptResult &result) { answer = result; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
        // If the wait runs out, the caller gets a failed result with its own text, so its checks
        // report that instead of reading an empty optional.
        return answer.value_or(ZRScriptResult::failure(u"no answer"_s));
    }

    // Collects into a set, so the order of the items and repeats do not count. Text that is no
    // JSON object gives an empty set, because Qt's JSON classes answer a wrong type with an empty
    // value.
    static std::set<QString> titles(const QByteArray &json)
    {
        std::set<QString> found;
        for (const QJsonValue &item : QJsonDocument::fromJson(json).object().value(u"items"_s).toArray())
            found.insert(item.toObject().value(u"title"_s).toString());
        return found;
    }

    // Members are destroyed in reverse order, so the fixture with its library goes while the web
    // server, the commands and the service still exist. Keep the fixture declared after them.
    std::unique_ptr<ZRScriptingService> service;
    std::shared_ptr<ZRExportCommand> exportCommand;
    std::shared_ptr<NSImportCommand> importCommand;
    // Its server() stays null until an export asks for a link, which the tests use to tell whether
    // the server was started.
    ZRLocalWebServer webServer;
    QStringList alerts;
    // This pointer and the flag after it pass between the test's thread and the export's worker,
    // hence atomics.
    std::atomic<ZqCoreDataManager *> holdUntilClosed = nullptr;
    std::atomic<bool> exportHeld = false;
    int defaultLibraryRequests = 0;
    ImportLibraryFixture fixture;
    QTemporaryDir scratch;
};

struct FilterCase {
    const char *name;
    QStringList arguments;
    std::set<QString> titles;
};

} // namespace

TEST_F(ZRScriptingClientTest, ExportsTheDocumentsEveryFilterSelects)
{
    openFixtureLibrary();
    const QString first = u"first of March"_s, mid = u"mid March"_s, end = u"end of March"_s;
    // Filters narrow each other: Combined has first and end as paid, first and mid as confirmed,
    // which leaves only first. ExactMoments sets both bounds to mid's own second, 12:00:00, so it
    // is kept only if both are inclusive. PaymentDate from 1 April drops first, paid on 5 March,
    // and mid, which has no payment date, and keeps end, paid on 2 April.
    const std::vector<FilterCase> cases = {
        {"NoFilter", {}, {first, mid, end}},
        {"Paid", {u"--paid"_s}, {first, end}},
        {"Confirmed", {u"--confirmed"_s}, {first, mid}},
        {"Marked", {u"--mark"_s}, {first}},
        {"FromIsInclusive", {u"--from"_s, u"2026-03-15"_s}, {mid, end}},
        {"ToIsInclusive", {u"--to"_s, u"2026-03-15"_s}, {first, mid}},
        {"BothBoundsInclusive",
         {u"--from"_s, u"2026-03-01"_s, u"--to"_s, u"2026-03-31"_s},
         {first, mid, end}},
        {"ExactMoments", {u"--from"_s, u"2026-03-15T12:00:00"_s, u"--to"_s, u"2026-03-15T12:00:00"_s}, {mid}},
        {"PaymentDate", {u"--date-type"_s, u"paymentDate"_s, u"--from"_s, u"2026-04-01"_s}, {end}},
        {"Combined", {u"--paid"_s, u"--confirmed"_s, u"--to"_s, u"2026-03-31"_s}, {first}},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ClientRun run = client(QStringList{u"export"_s} + c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(titles(run.out), c.titles);
    }
}

// Here the key is present with the value false, which the bare shell flags used in the other tests
// do not express, so the command is called directly. A filter that only looked for the key would
// narrow the result.
TEST_F(ZRScriptingClientTest, FalseFiltersSelectLikeAbsentOnes)
{
    openFixtureLibrary();
    const QString all = exportNow(*exportCommand, {}).text;
    for (const QString &flag : {u"paid"_s, u"confirmed"_s, u"mark"_s}) {
        SCOPED_TRACE(flag.toStdString());
        const ZRScriptResult result = exportNow(*exportCommand, {{flag, false}});
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(titles(result.text.toUtf8()), titles(all.toUtf8()));
    }
}

TEST_F(ZRScriptingClientTest, TheEnvelopeNamesTheEntitysType)
{
    openFixtureLibrary();

    struct Case {
        const char *entity;
        const char *type;
        std::set<QString> titles;
    };

    // The paid filter goes along with each entity on purpose: it cuts the documents to two and
    // must leave the other kinds whole. The last case shows that an internal name is accepted too,
    // but is answered with the outward type "tags".
    for (const Case &c : {Case{"documents", "documents", {u"first of March"_s, u"end of March"_s}},
                          Case{"categories", "categories", {u"Travel"_s}},
                          // Filters are the documents' own: every contact, the deleted one too.
                          Case{"contacts", "contacts", {u"ACME"_s, u"Gone Ltd"_s}},
                          Case{"TagSchema", "tags", {u"urgent"_s}}}) {
        SCOPED_TRACE(c.entity);
        const ClientRun run =
            client({u"export"_s, u"--entity"_s, QString::fromLatin1(c.entity), u"--paid"_s});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject envelope = QJsonDocument::fromJson(run.out).object();
        // QJsonObject lists its keys sorted, so this fixes which members exist, not the order in
        // which they are written.
        EXPECT_EQ(envelope.keys(), (QStringList{u"items"_s, u"type"_s}));
        EXPECT_EQ(envelope.value(u"type"_s).toString(), QString::fromLatin1(c.type));
        EXPECT_EQ(titles(run.out), c.titles);
    }
}

TEST_F(ZRScriptingClientTest, WritesPrettyJsonOrAnXmlPropertyList)
{
    openFixtureLibrary();
    const ClientRun json = client({u"export"_s, u"--mark"_s});
    EXPECT_EQ(json.exitCode, 0);
    // Two spaces of indent are required. QJsonDocument's own indented form uses four and would not
    // pass.
    EXPECT_TRUE(json.out.startsWith("{\n  \"")) << json.out.left(40).toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(json.out).isObject());

    const ClientRun plist = client({u"export"_s, u"--mark"_s, u"--format"_s, u"plist"_s});
    EXPECT_EQ(plist.exitCode, 0) << plist.err.toStdString();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(plist.out));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), u"plist"_s);
    EXPECT_EQ(root.attribute(u"version"_s), u"1.0"_s);
    const QDomElement dict = root.firstChildElement();
    ASSERT_EQ(dict.tagName(), u"dict"_s);
    QMap<QString, QDomElement> members;
    // In a property list's dict, keys and values are siblings that alternate, so the value of a
    // key is the element right after it. The map then sorts by key, which makes the comparison
    // below independent of the written order.
    for (QDomElement key = dict.firstChildElement(u"key"_s); !key.isNull();
         key = key.nextSiblingElement(u"key"_s))
        members.insert(key.text(), key.nextSiblingElement());
    EXPECT_EQ(members.keys(), (QStringList{u"items"_s, u"type"_s}));
    EXPECT_EQ(members.value(u"type"_s).tagName(), u"string"_s);
    EXPECT_EQ(members.value(u"type"_s).text(), u"documents"_s);
    const QDomElement items = members.value(u"items"_s);
    ASSERT_EQ(items.tagName(), u"array"_s);
    // Only "first of March" is starred in this library, so the marked export holds exactly one
    // item.
    ASSERT_EQ(items.childNodes().size(), 1);
    EXPECT_EQ(items.firstChildElement().tagName(), u"dict"_s);
    EXPECT_TRUE(plist.out.contains("<string>first of March</string>"));
}

TEST_F(ZRScriptingClientTest, RefusesWhatDoesNotFitWithAnErrorAndNonZeroExit)
{
    openFixtureLibrary();

    struct Case {
        const char *name;
        QStringList arguments;
    };

    // These options are known but their values do not fit: "title" is a document's property but no
    // date, 2026-13-45 has the shape of a date but month 13, and the format names are
    // case-sensitive. Each ends with exit code 1 and nothing on standard output.
    for (const Case &c :
         {Case{"DateTypeNoDate", {u"--date-type"_s, u"title"_s, u"--from"_s, u"2026-01-01"_s}},
          Case{"DateTypeUnknown", {u"--date-type"_s, u"birthday"_s}},
          Case{"NoDate", {u"--from"_s, u"2026-13-45"_s}},
          Case{"DateText", {u"--to"_s, u"yesterday"_s}},
          Case{"FormatXml", {u"--format"_s, u"xml"_s}},
          Case{"FormatCapitals", {u"--format"_s, u"PLIST"_s}}}) {
        SCOPED_TRACE(c.name);
        const ClientRun run = client(QStringList{u"export"_s} + c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.trimmed().isEmpty());
    }
    // An option or a command that does not exist exits with 2, so a script can tell a wrong
    // command line from a refused value.
    EXPECT_EQ(client({u"export"_s, u"--bogus"_s}).exitCode, 2);
    EXPECT_EQ(client({u"frobnicate"_s}).exitCode, 2);
}

// The help names both commands, and each command's help lists its own options, asking the application
// nothing: "export --help" prints no export.
TEST_F(ZRScriptingClientTest, EachCommandsHelpListsItsOptions)
{
    openFixtureLibrary();

    struct Case {
        QStringList arguments;
        std::vector<const char *> shown;
    };

    for (const Case &c :
         {Case{{u"--help"_s}, {"export [options]", "import [--type TYPE] VALUE", "COMMAND --help"}},
          Case{{u"export"_s, u"--help"_s}, {"export [options]", "--entity", "--from", "--file"}},
          Case{{u"import"_s, u"--help"_s}, {"import [options]", "--type", "value"}}}) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ClientRun run = client(c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        for (const char *text : c.shown)
            EXPECT_TRUE(run.out.contains(text)) << text << "\n" << run.out.toStdString();
        // The quoted word is the key that holds an export's records, so its absence shows that
        // none was printed beside the help.
        EXPECT_FALSE(run.out.contains("\"items\"")) << run.out.toStdString();
    }
}

// An entity the command line does not know is refused in the names a shell user types, never in the
// application's internal ones.
TEST_F(ZRScriptingClientTest, AnUnknownEntityIsRefusedInTheShellsTerms)
{
    openFixtureLibrary();
    // The second name is shaped like the internal names, of which TagSchema is accepted elsewhere.
    // The shape alone must not be enough.
    for (const char *entity : {"Invoices", "SettingsSchema"}) {
        SCOPED_TRACE(entity);
        const ClientRun run = client({u"export"_s, u"--entity"_s, QString::fromLatin1(entity)});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("documents, categories, contacts or tags")) << run.err.toStdString();
        // The comma makes this look for a list of internal names. The refused word itself ends in
        // Schema and may be quoted in the message.
        EXPECT_FALSE(run.err.contains("Schema,")) << run.err.toStdString();
    }
}

// Without the application on the bus the client says so in words and exits 3, not with a D-Bus error.
TEST_F(ZRScriptingClientTest, WithoutTheApplicationTheClientSaysItIsNotRunning)
{
    const QString name = QString::fromLatin1(ZRSingleInstance::serviceName);
    // Only the well-known name goes; the service's object stays registered on the connection. The
    // client finds nobody under the name it calls.
    ASSERT_TRUE(QDBusConnection::sessionBus().interface()->unregisterService(name));
    const ClientRun run = client({u"export"_s});
    // Claimed again before the outcome is checked, since the remaining tests of the suite depend
    // on the name.
    QDBusConnection::sessionBus().interface()->registerService(name);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith("Dorvane Kestrum is not running.")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("org.freedesktop")) << run.err.toStdString();
}

TEST_F(ZRScriptingClientTest, WritesTheFileItAnswers)
{
    openFixtureLibrary();
    const QString path = scratch.filePath(u"export.json"_s);
    const ClientRun run = client({u"export"_s, u"--confirmed"_s, u"--file"_s, path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The file holds the export; the terminal is not flooded with it too.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.left(200).toStdString();
    EXPECT_EQ(titles(written), (std::set<QString>{u"first of March"_s, u"mid March"_s}));

    // A folder that does not exist is not created. The failed write has to reach the shell as exit
    // code 1, and the export must not be printed as a substitute.
    const ClientRun failed =
        client({u"export"_s, u"--file"_s, scratch.filePath(u"no-such-folder/export.json"_s)});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.isEmpty());
}

TEST_F(ZRScriptingClientTest, TheWrittenFileIsPrivateAndItsLinksCarryNoToken)
{
    openFixtureLibrary();
    addMarkedDocumentWithFile();
    // A file there already, open to every reader: the export takes its place, not its mode.
    const QString path = scratch.filePath(u"export.json"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Set explicitly to 0644, so the starting mode does not depend on the umask the test runs
    // under.
    ASSERT_TRUE(QFile::setPermissions(path,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const ClientRun run = client({u"export"_s, u"--mark"_s, u"--file"_s, path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Stops the test here if no server was started, because the port and token are read through
    // this pointer below.
    ASSERT_TRUE(webServer.server());

    struct stat status {
    };

    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask removes the file type and keeps the permission bits: a regular file's 0100600
    // becomes 0600. The old file's 0644 would show if it had been overwritten in place.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const QString prefix = u"http://127.0.0.1:%1/asset/"_s.arg(webServer.server()->port());
    EXPECT_TRUE(written.contains(prefix.toUtf8())) << written.toStdString();
    EXPECT_FALSE(written.contains(webServer.server()->token()));
    EXPECT_FALSE(written.contains("token"));
    // Nor does the terminal get the links with their token: with a file, nothing is printed.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.left(200).toStdString();
}

TEST_F(ZRScriptingClientTest, DocumentsNameTheirFilesOnTheServerThatListens)
{
    openFixtureLibrary();
    addMarkedDocumentWithFile();
    // Opening the library does not start the server. The export below does, by asking for the link
    // of a stored file.
    EXPECT_FALSE(webServer.server());
    const ClientRun run = client({u"export"_s, u"--mark"_s});
    ASSERT_TRUE(webServer.server());
    const QString expectedPrefix = u"http://127.0.0.1:%1/asset/"_s.arg(webServer.server()->port());
    EXPECT_TRUE(run.out.contains(expectedPrefix.toUtf8())) << run.out.toStdString();
    // Printed links do carry the token, in contrast to those in a written file.
    EXPECT_TRUE(run.out.contains(webServer.server()->token()));
    EXPECT_FALSE(run.out.contains(":0/asset/"));
    EXPECT_FALSE(run.out.contains(":-1/asset/"));
}

TEST_F(ZRScriptingClientTest, WithoutAListeningServerTheFilesHaveNoAddress)
{
    openFixtureLibrary();
    addMarkedDocumentWithFile();
    // An address of a port nobody answers on (0 before a start, -1 after a failed one) is never written.
    const ZRScriptResult result = exportNow(ZRExportCommand({}), {{u"mark"_s, true}});
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.text.contains(u"with file"_s));
    EXPECT_FALSE(result.text.contains(u"/asset/"_s)) << result.text.toStdString();
}

// The documents name the stored files of the library exported, also while it is not the open one.
TEST_F(ZRScriptingClientTest, DocumentsNameTheFilesOfTheExportedLibraryWhicheverIsOpen)
{
    openFixtureLibrary();
    addMarkedDocumentWithFile();
    // The library itself remains open; it merely stops being the current one. The command then
    // finds it only through the library service set below.
    zqClearCurrentLibrary(fixture.library.get());
    ASSERT_FALSE(currentLibrary());
    ZRExportCommand::Services services;
    services.library = [this] { return fixture.library; };
    const ZRScriptResult result = exportNow(ZRExportCommand(services), {{u"mark"_s, true}});
    ASSERT_FALSE(result.failed) << result.text.toStdString();
    // Looked up by title because "first of March" is starred as well and comes in the same export.
    std::optional<QJsonObject> withFile;
    for (const QJsonValue &item :
         QJsonDocument::fromJson(result.text.toUtf8()).object().value(u"items"_s).toArray())
        if (item.toObject().value(u"title"_s).toString() == u"with file"_s)
            withFile = item.toObject();
    ASSERT_TRUE(withFile);
    const QString path = withFile->value(u"asset"_s).toObject().value(u"path"_s).toString();
    EXPECT_TRUE(path.startsWith(fixture.libraryPath())) << result.text.toStdString();
}

// No library is opened here. The user's alert and the client's error output must carry the same
// message, there must be a single alert, and the server must not be started for an export that
// cannot happen.
TEST_F(ZRScriptingClientTest, WithoutALibraryTheExportAlertsAndFails)
{
    const ClientRun run = client({u"export"_s});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(run.err.contains(alerts.constFirst().toUtf8())) << run.err.toStdString();
    EXPECT_FALSE(webServer.server());
}

// The library closes while the export reads its records: the caller gets an error answer over the bus,
// once, and nothing waits for ever.
TEST_F(ZRScriptingClientTest, ALibraryClosedDuringTheExportEndsItWithAnError)
{
    openFixtureLibrary();
    // Set before the client starts, so that the worker is certain to see it when it reaches the
    // hook.
    holdUntilClosed = fixture.library->core();
    // The client() helper returns only after the process has ended, but here the library has to be
    // closed while it runs, so the process is handled by hand.
    QProcess process;
    process.start(QStringLiteral(DK_CLI_EXECUTABLE), {u"export"_s});
    ASSERT_TRUE(process.waitForStarted(60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return exportHeld.load(); }, 60000));
    fixture.library->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    const QString closed = zqLocalized(u"scripting.libraryClosed"_s);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(closed));
}

// Calls the command directly, since its callback can count answers while a client process would
// show only the outcome.
TEST_F(ZRScriptingClientTest, AnExportOfALibraryThatClosesAnswersOnce)
{
    openFixtureLibrary();
    holdUntilClosed = fixture.library->core();
    QStringList answers;
    exportCommand->start({}, u"test"_s, [&answers](const ZRScriptResult &result) {
        answers.append(result.failed ? result.text : u"success"_s);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return exportHeld.load(); }, 60000));
    fixture.library->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 60000));
    // Lets the worker finish and delivers what it has posted to this thread. A second answer would
    // be in the list by the time it is compared.
    zqDrainWorkerPoolServingMainThread();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, QStringList{zqLocalized(u"scripting.libraryClosed"_s)});
}

TEST_F(ZRScriptingClientTest, LogsNoArgumentValue)
{
    openFixtureLibrary();
    ZqLogRecorder log;
    const QString path = scratch.filePath(u"secret-name.json"_s);
    client({u"export"_s,
            u"--date-type"_s,
            u"paymentDate"_s,
            u"--from"_s,
            u"1999-02-03"_s,
            u"--to"_s,
            u"1999-12-30T10:11:12"_s,
            u"--file"_s,
            path});
    client({u"import"_s, u"--type"_s, u"json"_s, u"{\"title\": \"confidential-title\"}"_s});
    client({u"import"_s, u"--type"_s, u"html"_s, u"<p>private-page</p>"_s});
    const QString all = log.messages().join(u'\n');
    // Arguments are logged by key, type and length, not by content: the eleven letters of
    // paymentDate appear as text(11). The values passed above are distinctive so that a chance
    // match is unlikely.
    for (const char *value : {"secret-name", "paymentDate", "1999", "confidential-title", "private-page"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(value))) << value;
    // The command, the types and sizes, and the caller are what the lines name.
    EXPECT_TRUE(all.contains(u"Export Script: {\"dateType\": text(11), \"file\": text("_s))
        << all.toStdString();
    EXPECT_TRUE(all.contains(u"pid "_s));
    EXPECT_TRUE(all.contains(u"uid "_s));
}

// The command does not wait for the bus to name its caller: its own line names the caller's bus name, and
// a line of its own follows once the bus has answered, with the client's process and user id.
TEST_F(ZRScriptingClientTest, TheCallersProcessAndUserFollowTheCommandsLine)
{
    openFixtureLibrary();
    ZqLogRecorder log;
    const ClientRun run = client({u"export"_s, u"--mark"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Gives the position of the first message containing the text, or -1. The -1 is written as
    // qsizetype because a lambda with a deduced return type needs the same type from each return.
    const auto indexOf = [&log](const QString &text) {
        const QStringList messages = log.messages();
        for (qsizetype index = 0; index < messages.size(); ++index) {
            if (messages[index].contains(text))
                return index;
        }
        return qsizetype(-1);
    };
    // The client may have ended before the bus has named it, so the line is waited for instead of
    // expected at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOf(u"#script The caller "_s) >= 0; }, 20000))
        << log.messages().join(u'\n').toStdString();
    const qsizetype command = indexOf(u"#script Export Command called from :"_s);
    ASSERT_GE(command, 0) << log.messages().join(u'\n').toStdString();
    EXPECT_LT(command, indexOf(u"#script The caller "_s));
    EXPECT_FALSE(log.messages().at(command).contains(u"pid"_s)) << log.messages().at(command).toStdString();
    // The client is a child of this process and runs under the same user, so getuid() here gives
    // the id the bus should report for it.
    EXPECT_GE(indexOf(u" is pid %1 uid %2"_s.arg(run.pid).arg(::getuid())), 0)
        << log.messages().join(u'\n').toStdString();
}

TEST_F(ZRScriptingClientTest, ImportsReachTheImportModuleAsScriptedImports)
{
    openFixtureLibrary();
    ZqOperationQueue &queue = fixture.module().importQueue();
    // With the queue suspended the operations stay in it unrun, so they can be counted and
    // inspected after the clients have ended.
    queue.setSuspended(true);
    const QString pdf = fixture.writeSource(u"receipt.pdf"_s, "%PDF-1.4 not really");
    const QByteArray mail = "From: shop@example.com\r\nSubject: Receipt\r\n\r\nThanks\r\n";
    EXPECT_EQ(client({u"import"_s, QUrl::fromLocalFile(pdf).toString()}).exitCode, 0);
    EXPECT_EQ(client({u"import"_s, u"--type"_s, u"path"_s, pdf}).exitCode, 0);
    EXPECT_EQ(client({u"import"_s, u"--type"_s, u"mail"_s, u"-"_s}, mail).exitCode, 0);
    EXPECT_EQ(client({u"import"_s, u"--type"_s, u"html"_s, u"<html><body>Invoice</body></html>"_s}).exitCode,
              0);

    QList<std::shared_ptr<ZRImportOperation>> imports;
    for (const std::shared_ptr<ZqOperation> &operation : queue.operations()) {
        if (auto import = std::dynamic_pointer_cast<ZRImportOperation>(operation))
            imports.append(import);
    }
    // Stops before the lookups by index below if a client's import did not arrive.
    ASSERT_EQ(imports.size(), 4);
    for (const auto &import : imports)
        EXPECT_EQ(import->importSession()->via, std::optional(u"applescript"_s));
    // The URL given without a type and the plain path must end as the same file URL.
    EXPECT_EQ(imports.at(0)->url(), std::optional(QUrl::fromLocalFile(pdf)));
    EXPECT_EQ(imports.at(1)->url(), std::optional(QUrl::fromLocalFile(pdf)));
    // The message came through standard input and has to arrive byte for byte, with its CRLF line
    // ends.
    EXPECT_EQ(imports.at(2)->importData(), std::optional(mail));
    EXPECT_EQ(imports.at(2)->importUTI(), std::optional(u"com.apple.mail.email"_s));
    EXPECT_EQ(imports.at(3)->importUTI(), std::optional(u"public.html"_s));
    // The files are not what they claim to be: only the routing is looked at here.
    for (const auto &import : imports)
        import->cancel();

    EXPECT_EQ(client({u"import"_s,
                      u"--type"_s,
                      u"json"_s,
                      u"[{\"id\": \"scripted-1\", \"title\": \"from a script\"}]"_s})
                  .exitCode,
              0);
    ZqLogRecorder log;
    queue.setSuspended(false);
    // Succeeds only when the document exists with the scripted origin. If it came in with another
    // one, the condition stays false until the 30 seconds are over.
    const bool imported = QTest::qWaitFor(
        [&] {
            for (const DocumentSchema &document : fixture.documents()) {
                if (document.title() == u"from a script"_s)
                    return document.via() == u"applescript"_s;
            }
            return false;
        },
        30000);
    EXPECT_TRUE(imported) << log.messages().join(u'\n').toStdString();
}

TEST_F(ZRScriptingClientTest, AScriptedImportEndsWithItsNoticeOrTheAlertOfWhatFailed)
{
    QStringList notices;
    // The route refers to a local list, so it is taken away again at the end of the test, before
    // the list goes.
    zqSetImportNoticeRoute([&notices](const ZRImportNotice &notice, std::function<void()> delivered) {
        notices.append(notice.title);
        delivered();
    });
    fixture.open();
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Invoice 2026-03-01 Total 12.50 EUR");
    const QString good = fixture.writeSource(u"good.pdf"_s, MinimalPdf::build({page}));
    // Gone before the import reads it, as a file a script names may be.
    const QString gone = QDir(fixture.sourcesPath()).filePath(u"gone.pdf"_s);

    EXPECT_EQ(client({u"import"_s, u"--type"_s, u"path"_s, good}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 60000)) << "no notice";
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();

    // Given as a URL on purpose: a missing file named with type path is refused at once with exit
    // code 1, whereas a file URL is accepted with 0 and fails only in the import, which then has
    // just the alert to report it.
    EXPECT_EQ(client({u"import"_s, QUrl::fromLocalFile(gone).toString()}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 60000)) << "no alert";
    EXPECT_EQ(alerts, QStringList{zqLocalized(u"import.failures.one"_s)});
    EXPECT_EQ(notices.size(), 1) << "nothing was imported the second time";
    zqSetImportNoticeRoute({});
}

TEST_F(ZRScriptingClientTest, RefusesImportsThatDoNotFit)
{
    openFixtureLibrary();
    ZqOperationQueue &queue = fixture.module().importQueue();
    // Keeps the count steady: operations that ran and finished meanwhile would otherwise change it
    // and blur the comparison at the end.
    queue.setSuspended(true);
    const int before = queue.operationCount();

    struct Case {
        const char *name;
        QStringList arguments;
    };

    // The number 42 is valid JSON but neither an object nor a list of them, so it describes no
    // document. The types are matched case-sensitively, hence the refusal of URL.
    for (const Case &c : {Case{"BareNumber", {u"--type"_s, u"json"_s, u"42"_s}},
                          Case{"BrokenJson", {u"--type"_s, u"json"_s, u"{\"title\":"_s}},
                          Case{"TypeInCapitals", {u"--type"_s, u"URL"_s, u"https://example.com/a.pdf"_s}},
                          Case{"UnknownType", {u"--type"_s, u"fax"_s, u"x"_s}},
                          Case{"NoUrl", {u"not a url"_s}},
                          Case{"MissingPath", {u"--type"_s, u"path"_s, scratch.filePath(u"gone.pdf"_s)}}}) {
        SCOPED_TRACE(c.name);
        const ClientRun run = client(QStringList{u"import"_s} + c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.err.trimmed().isEmpty());
    }
    EXPECT_EQ(queue.operationCount(), before);
    queue.setSuspended(false);
}

TEST_F(ZRScriptingClientTest, CommandsSentWhileTheLibraryOpensRunOnceItIsReady)
{
    ZqLogRecorder log;
    // Both markers in the JSON are replaced by the one argument, so "one" gives the id waiting-one
    // and the title one. No library is open, and still each client exits with 0, because the
    // command is kept for later.
    for (const char *title : {"one", "two", "three"}) {
        const ClientRun run =
            client({u"import"_s,
                    u"--type"_s,
                    u"json"_s,
                    u"{\"id\": \"waiting-%1\", \"title\": \"%1\"}"_s.arg(QString::fromLatin1(title))});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    EXPECT_EQ(importCommand->pendingCount(), 3);
    // Each waiting command asks for the default library again, hence three requests for three
    // commands.
    EXPECT_EQ(defaultLibraryRequests, 3);
    fixture.open();
    // The library announces its readiness from the event loop, after its state has changed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return importCommand->pendingCount() == 0; }, 60000));
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#script Applescript: Processing 3 pending import(s)"_s).size(),
              1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::set<QString> found;
            for (const DocumentSchema &document : fixture.documents()) {
                if (document.via() == u"applescript"_s)
                    found.insert(document.title());
            }
            return found == std::set<QString>{u"one"_s, u"two"_s, u"three"_s};
        },
        30000));
}

TEST_F(ZRScriptingClientTest, AWaitingCommandSaysWhetherALibraryIsOnItsWay)
{
    // With no library to open (the first start, before any was made), the command still waits for one,
    // but does not claim that one is opening.
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening);
        // Only the second service is given, the one asked to open a library. With no import module
        // to hand the work to, the command has to wait in both rounds, and the lambda's answer
        // decides just the wording.
        NSImportCommand waiting({{}, [opening] { return opening; }});
        const ZRScriptResult result =
            waiting.perform({{QString(), u"{\"title\": \"later\"}"_s}, {u"type"_s, u"json"_s}}, u"test"_s);
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(result.text,
                  zqLocalized(opening ? u"scripting.importQueued"_s : u"scripting.importWaitsForALibrary"_s));
        EXPECT_EQ(waiting.pendingCount(), 1);
    }
}

TEST_F(ZRScriptingClientTest, WaitingCommandsAreQueuedInArrivalOrder)
{
    NSImportCommand waiting({});
    QStringList paths;
    for (const char *name : {"a.pdf", "b.pdf", "c.pdf"}) {
        // The files are written before the command runs because a path that does not exist is
        // refused instead of kept waiting.
        paths.append(fixture.writeSource(QString::fromLatin1(name), "%PDF-1.4"));
        EXPECT_FALSE(
            waiting.perform({{QString(), paths.constLast()}, {u"type"_s, u"path"_s}}, u"test"_s).failed);
    }
    fixture.open();
    ZqOperationQueue &queue = fixture.module().importQueue();
    // Suspended before the count is taken, so nothing leaves the queue and the operations from
    // index before onwards are those the next call adds.
    queue.setSuspended(true);
    const size_t before = queue.operations().size();
    // Called by hand, as this command is not tied to the library's readiness the way the fixture's
    // own is.
    waiting.processPendingImports(fixture.module());
    QList<QUrl> urls;
    const std::vector<std::shared_ptr<ZqOperation>> operations = queue.operations();
    for (size_t i = before; i < operations.size(); ++i) {
        if (auto import = std::dynamic_pointer_cast<ZRImportOperation>(operations[i]))
            urls.append(import->url().value_or(QUrl()));
    }
    EXPECT_EQ(urls,
              (QList<QUrl>{QUrl::fromLocalFile(paths[0]),
                           QUrl::fromLocalFile(paths[1]),
                           QUrl::fromLocalFile(paths[2])}));
    EXPECT_EQ(waiting.pendingCount(), 0);
    // Cancelled before the queue resumes, otherwise it would start importing the three stub files.
    queue.cancelAllOperations();
    queue.setSuspended(false);
}
