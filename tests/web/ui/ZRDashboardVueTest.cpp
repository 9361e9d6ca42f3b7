// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/ZRDashboardVue.h"

#include "WebPageWaits.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "library/LibraryFixture.h"
#include "list/ZRDocumentArrayController.h"
#include "model/CategorySchema.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/ZqLogRecorder.h"
#include "web/WebViewBridge.h"
#include "web/ui/WebViewController.h"
#include "window/ZRJournalTreeObject.h"
#include "window/ZRState.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks what the dashboard tells its page about the documents in the list, how the sums are made,
// and what saving, printing, handing off and exporting produce. Each test gets a fresh library, a
// list narrowed to March and a view state whose period node and filter decide the previous period;
// make() then builds a dashboard over them. Payload tests call selectionInfo() directly and need
// no page, while page tests show the view and wait for its text or for the bridge to be ready.
// Changes to records have to be saved before the dashboard is made, and the dashboard has to go
// before the library closes.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// A library of five March documents and three of February, a list over March and a period node.
class ZRDashboardVueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = libraryFolder.openReady();
        ASSERT_TRUE(library);
        moc = library->moc().get();
        // The documents are in the library's currency.
        library->settingsShare()->setSCurrency(u"EUR"_s);
        CategorySchema travel(moc->insertObject(QString::fromLatin1(CategorySchema::entityName)));
        travel.setTitle(u"Travel"_s);
        category = travel.uid();
        // The titles sort in the order of the days, so row i of the list is current[i]. The tests
        // that select rows depend on this.
        for (int day = 1; day <= 5; ++day)
            current << document(u"March %1"_s.arg(day), QDate(2026, 3, day), "10.00").uid();
        // Four February records, told apart by one trait each: live and archived ones belong to
        // the previous period, the deleted one is out by its flag alone, and the last one only
        // because it lacks the category the filter asks for.
        previousLive = document(u"February"_s, QDate(2026, 2, 3), "7.00").uid();
        DocumentSchema archived = document(u"February archived"_s, QDate(2026, 2, 4), "8.00");
        archived.setZqIsArchived(true);
        previousArchived = archived.uid();
        DocumentSchema deleted = document(u"February deleted"_s, QDate(2026, 2, 5), "9.00");
        deleted.setZqIsDeleted(true);
        DocumentSchema filteredOut = document(u"February other"_s, QDate(2026, 2, 6), "9.00");
        filteredOut.setCategory(QString());
        ASSERT_TRUE(moc->save());

        list.setSortDescriptors({{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}});
        list.setDelegate([this] { return moc; });
        list.attachToContext();
        list.safeSetFilterPredicate(
            Predicate::fromFormat(u"title BEGINSWITH %@"_s, {PredicateArgument(u"March"_s)}));
        list.fetch();
        ASSERT_EQ(list.rowCount(), 5);

        node = std::make_shared<ZRJournalTreeObject>(u"March"_s);
        // The dashboard title differs from the node's own title, so a test can tell which of the
        // two the payload took.
        node->privateTitleDashboard = u"March 2026"_s;
        node->predicatePreviousPeriod =
            Predicate::fromFormat(u"title BEGINSWITH %@"_s, {PredicateArgument(u"February"_s)});
        auto state = std::make_shared<ZRState>();
        state->currentTreeObject = node;
        // Applies on top of the period: a document of the previous period counts only if this
        // filter accepts it too.
        state->currentFilterPredicate =
            Predicate::fromFormat(u"category == %@"_s, {PredicateArgument(category)});
        library->setViewState(state);
    }

    void TearDown() override
    {
        // The dashboard works on the library, so it goes before the library is closed. A test that
        // has already reset it does no harm here, as a second reset has nothing to do.
        dashboard.reset();
        library->close();
    }

    // Inserts a confirmed euro document in the fixture's category without saving it; callers
    // change what they need and save afterwards. Noon leaves room on both sides, so a shift of a
    // few hours does not move the record to another day.
    DocumentSchema document(const QString &title, const QDate &day, const char *gross)
    {
        DocumentSchema record(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        record.setTitle(title);
        record.setDate(QDateTime(day, QTime(12, 0)));
        record.setGross(dec(gross));
        record.setCurrencyCode(u"EUR"_s);
        record.setCategory(category);
        record.setConfirmed(true);
        return record;
    }

    // A dollar receipt of 1.00 with 0.10 tax at 0.335, converted to 0.34.
    void taxedAtAnOddRate(const QString &uid)
    {
        // Gross 1.00 at 0.335 is 0.335, rounded to 0.34; net 0.90 gives 0.3015, rounded to 0.30,
        // which leaves 0.04 as tax. Converting the tax by itself would give 0.0335, so 0.03: the
        // record tells the two ways apart. The caller saves.
        DocumentSchema document(zqGetRecordObject(moc, QString::fromLatin1(DocumentSchema::entityName), uid));
        document.setCurrencyCode(u"USD"_s);
        document.setGross(dec("1.00"));
        document.setTax(dec("0.10"));
        document.setExchangeRate(dec("0.335"));
        document.setAmount(dec("0.34"));
    }

    // Replaces an earlier dashboard, so a reference from a previous call is no longer valid. The
    // defaults live in a temporary file, which keeps the user's own settings out of the tests.
    ZRDashboardVue &make()
    {
        dashboard.reset(ZqViewControllerBase::create<ZRDashboardVue>(library, &defaults));
        dashboard->setArrayController(&list);
        return *dashboard;
    }

    // Rows are positions in the sorted list and replace what was selected before; an empty list of
    // rows leaves nothing selected.
    void select(const QList<int> &rows)
    {
        list.selectionModel()->clearSelection();
        for (int row : rows)
            list.selectionModel()->select(list.index(row, 0), QItemSelectionModel::Select);
    }

    LibraryFixture libraryFolder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    // Borrowed from the library, and of use only as long as that is open.
    ManagedObjectContext *moc = nullptr;
    QString category;
    QStringList current;
    QString previousLive;
    QString previousArchived;
    ZRDocumentArrayController list;
    std::shared_ptr<ZRJournalTreeObject> node;
    QTemporaryDir settingsFolder;
    // Takes its path from settingsFolder, so it must be declared after it.
    QSettings defaults{settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat};
    // Declared last, so it is destroyed ahead of the list and the defaults it was given pointers
    // to.
    std::unique_ptr<ZRDashboardVue> dashboard;
};

} // namespace

TEST_F(ZRDashboardVueTest, PayloadNamesTheActiveDocumentsAndTheTitleOfAFullSelection)
{
    ZRDashboardVue &vue = make();

    struct Case {
        const char *name;
        QList<int> rows;
        QStringList items;
        bool hasTitle;
    };

    // No selection and a selection of every row both stand for the whole list and carry its title;
    // a part of it, here rows 1 and 3, is sent without one.
    const Case cases[] = {
        {"Nothing", {}, current, true},
        {"Two", {1, 3}, {current[1], current[3]}, false},
        {"All", {0, 1, 2, 3, 4}, current, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.rows);
        const BridgeEmitDashboardSelectionChangedInfo info = vue.selectionInfo();
        EXPECT_EQ(info.items, c.items);
        EXPECT_EQ(info.title, c.hasTitle ? std::optional<QString>(u"March 2026"_s) : std::nullopt);
        // A missing title is left out of the JSON altogether, not sent as null, so the page can go
        // by the key's presence.
        EXPECT_EQ(info.toJson().count(u"title"_s), c.hasTitle ? 1u : 0u);
    }
}

TEST_F(ZRDashboardVueTest, PreviousPeriodKeepsLiveAndArchivedDocumentsTheFilterAccepts)
{
    QStringList previous = make().selectionInfo().itemsPrevious;
    // Both lists are sorted before they are compared, as the order of the previous documents is
    // not what is checked.
    previous.sort();
    QStringList expected{previousLive, previousArchived};
    expected.sort();
    EXPECT_EQ(previous, expected);

    // A node that is no period has no previous period, yet the key is there.
    library->viewState()->currentTreeObject = std::make_shared<ZRTreeObject>(u"Inbox"_s);
    // The same dashboard is asked again after the node has changed, so the view state has to be
    // read at each call and not kept from the time it was made.
    const BridgeEmitDashboardSelectionChangedInfo plain = dashboard->selectionInfo();
    EXPECT_TRUE(plain.itemsPrevious.isEmpty());
    EXPECT_EQ(plain.toJson().count(u"itemsPrevious"_s), 1u);
    EXPECT_EQ(plain.title, u"Inbox"_s);
}

// The event carries the sums of both periods, made in decimals from the documents' own converted amounts:
// a foreign receipt counts with its converted gross (or its net at its rate) and the difference as tax, a
// credit as income, one without a rate only as unconverted; the net choice is followed.
TEST_F(ZRDashboardVueTest, PayloadCarriesTheSumsMadeInDecimals)
{
    taxedAtAnOddRate(current[0]);
    DocumentSchema withoutRate(
        zqGetRecordObject(moc, QString::fromLatin1(DocumentSchema::entityName), current[1]));
    withoutRate.setCurrencyCode(u"MYR"_s);
    DocumentSchema credit(
        zqGetRecordObject(moc, QString::fromLatin1(DocumentSchema::entityName), current[2]));
    credit.setCredit(true);
    ASSERT_TRUE(moc->save());
    ZRDashboardVue &vue = make();

    struct Case {
        const char *name;
        bool net;
        const char *expenses;
        const char *balance;
    };

    // Rows 3 and 4 give 10.00 each, and row 0 adds 0.34 gross or 0.30 net: 20.34 or 20.3. Row 2 is
    // the credit, so the balance is 10.00 less that, -10.34 or -10.3. Row 1 has no rate and is in
    // none of these. The texts are compared as they stand further down, so 20.3 carries no closing
    // zero.
    const Case cases[] = {
        {"Gross", false, "20.34", "-10.34"},
        {"Net", true, "20.3", "-10.3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vue.setDashboardAmountsNet(c.net);
        const BridgeEmitDashboardSelectionChangedInfo info = vue.selectionInfo();
        ASSERT_TRUE(info.totals);
        // The document without a rate is still among the 5; it is named once more as unconverted
        // and adds to no amount.
        EXPECT_EQ(info.totals->count, 5);
        EXPECT_EQ(info.totals->unconverted, 1);
        EXPECT_EQ(info.totals->income, dec("10.00"));
        EXPECT_EQ(info.totals->expenses, dec(c.expenses));
        EXPECT_EQ(info.totals->balance, dec(c.balance));
        EXPECT_EQ(info.totals->tax, dec("0.04"));
        // The category's share equals the expenses: the credit has the same category, but its
        // 10.00 does not lower or raise the share.
        EXPECT_EQ(info.totals->categories,
                  (QList<BridgeDashboardTotals::Share>{{category, dec(c.expenses)}}));
        EXPECT_TRUE(info.totals->contacts.isEmpty());
        ASSERT_TRUE(info.totalsPrevious);
        // The live 7.00 and the archived 8.00 of February. Neither has tax, so the net choice
        // leaves their sum at 15.00.
        EXPECT_EQ(info.totalsPrevious->count, 2);
        EXPECT_EQ(info.totalsPrevious->expenses, dec("15.00"));
        // As decimal texts, never numbers the page would add or convert.
        const ZqJsonValue sent(info.toJson());
        EXPECT_EQ(sent.value(u"totals"_s).value(u"tax"_s).toString(), u"0.04"_s);
        EXPECT_EQ(sent.value(u"totals"_s).value(u"expenses"_s).toString(), QString::fromLatin1(c.expenses));
    }
}

// The sums are made again after a save only while the dashboard is shown, and only for a save in its own
// library; shown again, it sends them afresh once.
TEST_F(ZRDashboardVueTest, SavesAreFollowedOnlyInItsOwnLibraryWhileItIsShown)
{
    ZRDashboardVue &vue = make();
    // From here on the test calls the appear and disappear steps itself, so that showing and
    // hiding happen exactly where it wants them. view() builds the view without showing it.
    vue.setFollowsViewVisibility(false);
    vue.view();
    const ZqLogRecorder log;
    // Each sending of the payload leaves this debug line, so the number of lines is the number of
    // times the sums went out.
    const auto sent = [&] { return log.messages(ZqLogLevel_debug, u"#web emitSelectedObjects"_s).size(); };
    // The change capture's notice of a save, which names the main context saved (a rate of the previous
    // period, which the list does not show), and that of another library's.
    int elsewhere = 0;
    // Posts the notice by hand in place of a real save. The context is only a pointer to tell
    // senders apart, which is why the address of a plain int can stand for another library's
    // context.
    const auto savedIn = [](const void *context) {
        ZqNotificationCenter::defaultCenter().post(zq_didUpdateRecords,
                                                   context,
                                                   {{u"uids"_s, QStringList{u"rate"_s}}});
    };
    const auto save = [&] { savedIn(moc); };
    const auto savedElsewhere = [&] { savedIn(&elsewhere); };
    // Gives a sending that should not happen time to show itself; checking the count at once would
    // prove nothing. If the dashboard ever waited longer than 300 ms before it sends, this would
    // have to grow with it.
    const auto settled = [] { QTest::qWait(300); };

    save();
    savedElsewhere();
    settled();
    EXPECT_EQ(sent(), 0) << "hidden, before it was ever shown";

    vue.viewWillAppear();
    vue.viewDidAppear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent() == 1; }));
    save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent() == 2; }));
    savedElsewhere();
    settled();
    EXPECT_EQ(sent(), 2) << "a save in another library";

    vue.viewWillDisappear();
    // Not followed while hidden, and not made up for separately: the next appearance sends once,
    // and the pause after it shows that no second sending trails behind.
    save();
    settled();
    EXPECT_EQ(sent(), 2) << "hidden again";
    vue.viewWillAppear();
    vue.viewDidAppear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent() == 3; }));
    settled();
    EXPECT_EQ(sent(), 3);
}

TEST_F(ZRDashboardVueTest, PageShowsTheTotalsAndAClickSelectsTheNode)
{
    ZRDashboardVue &vue = make();
    vue.setFollowsViewVisibility(false);
    vue.view()->resize(1000, 700);
    vue.view()->show();
    vue.viewWillAppear();
    vue.viewDidAppear();
    QWebEnginePage &page = *vue.webController()->page();
    // The page writes the count when it has the totals, so this wait covers loading, ready and the
    // first event; the elements read below have no wait of their own. The expenses are five times
    // 10.00.
    ASSERT_TRUE(waitForText(page, u"String(document.getElementById('app').dataset.count)"_s, u"5"_s));
    EXPECT_EQ(evaluate(page, u"document.querySelector('.dashboard-title').textContent"_s).toString(),
              u"March 2026"_s);
    EXPECT_TRUE(evaluate(page, u"document.querySelector('.expenses .tile-value').textContent"_s)
                    .toString()
                    .contains(u"50"_s));

    QStringList selected;
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    const auto token =
        center.addObserver(zq_shouldSelectTreeNode, nullptr, nullptr, [&](const ZqNotification &n) {
            selected << n.userInfo.value(u"object"_s).toString();
        });
    evaluate(page, u"document.querySelector('.ranking-item').click(); true"_s);
    const bool clicked = QTest::qWaitFor([&] { return !selected.isEmpty(); }, 10000);
    // The observer is removed before the assertion, because a failed ASSERT leaves the test at
    // once and would leave behind an observer that writes to a list that is gone.
    center.removeObserver(token);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(selected, QStringList{category});
}

// Amounts in another currency are summed at their exchange rate; one without a rate yet is left out, and
// the page says so.
TEST_F(ZRDashboardVueTest, ForeignAmountsCountAtTheirRateOrNotAtAll)
{
    SettingsSchema settings = *library->settingsShare();
    settings.setSCurrency(u"EUR"_s);
    DocumentSchema converted(
        zqGetRecordObject(moc, QString::fromLatin1(DocumentSchema::entityName), current[0]));
    // 10.00 at a rate of 0.5 makes 5.00. The converted amount is set along with the rate, as the
    // sums are taken from the records and nothing here works it out.
    converted.setCurrencyCode(u"USD"_s);
    converted.setExchangeRate(dec("0.5"));
    converted.setAmount(dec("5.00"));
    DocumentSchema withoutRate(
        zqGetRecordObject(moc, QString::fromLatin1(DocumentSchema::entityName), current[1]));
    withoutRate.setCurrencyCode(u"MYR"_s);
    // Its tax is the converted gross less the net at the rate, 0.34 - 0.30: derived again from the converted
    // gross in doubles (0.10 * 0.34 / 1.00), it would show 0.03.
    taxedAtAnOddRate(current[2]);
    ASSERT_TRUE(moc->save());

    ZRDashboardVue &vue = make();
    vue.setFollowsViewVisibility(false);
    vue.view()->resize(1000, 700);
    vue.view()->show();
    vue.viewWillAppear();
    vue.viewDidAppear();
    QWebEnginePage &page = *vue.webController()->page();
    ASSERT_TRUE(waitForText(page, u"String(document.getElementById('app').dataset.count)"_s, u"5"_s));
    const QString expenses =
        evaluate(page, u"document.querySelector('.expenses .tile-value').textContent"_s).toString();
    // 5.00 and 0.34 converted, and 10.00 for each of the two euro documents: 25.34. The one
    // without a rate would change this sum if it were counted at any amount other than zero.
    EXPECT_TRUE(expenses.contains(u"25.34"_s)) << expenses.toStdString();
    EXPECT_TRUE(expenses.contains(u"€"_s)) << expenses.toStdString();
    const QString tax =
        evaluate(page, u"document.querySelector('.tax .tile-value').textContent"_s).toString();
    EXPECT_TRUE(tax.contains(u"0.04"_s)) << tax.toStdString();
    EXPECT_TRUE(evaluate(page, u"document.querySelector('.dashboard-unconverted').textContent"_s)
                    .toString()
                    .startsWith(u"1 document"_s));
}

TEST_F(ZRDashboardVueTest, SaveAsPdfWritesAPdfWhereTheUserChose)
{
    ZRDashboardVue &vue = make();
    const QString target = settingsFolder.filePath(u"Dashboard.pdf"_s);
    QStringList asked;
    // Takes the place of the save panel and notes what it would have been given: first the
    // suggested file name, then the title. An empty result is possible by its type, but here a
    // path always comes back.
    vue.setSaveLocation([&](const QString &name, const QString &title) -> std::optional<QString> {
        asked << name << title;
        return target;
    });
    vue.view()->resize(1000, 700);
    vue.view()->show();
    // The PDF is made from the page, so the test waits until the page has reported ready before it
    // asks for one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.bridge() && vue.bridge()->bridgeReady(); }, 20000));
    QSignalSpy saved(&vue, &ZRDashboardVue::dashboardPdfSaved);
    vue.doSaveDashboardAsPDF();
    ASSERT_TRUE(saved.wait(30000));
    EXPECT_EQ(saved.first().first().toString(), target);
    EXPECT_EQ(asked, (QStringList{u"Dashboard.pdf"_s, u"Save Dashboard as PDF"_s}));
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, so the check tells a real document from an empty or
    // half-made file without reading its content.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

// The real save panel: a sheet answered later, so that the window and its library may go while it is
// up; a write that fails is shown, not only logged.
TEST_F(ZRDashboardVueTest, SaveAsPdfAsksWithASheetAndShowsAFailedWrite)
{
    QStringList alerts;
    // Takes the place of the alerts for the whole program and keeps a reference to this test's
    // list, which is why it is taken out again at the end.
    zqSetAlertHandler([&](const ZqAlert &alert) {
        alerts << alert.message;
        return 0;
    });
    ZRDashboardVue &vue = make();
    vue.view()->resize(1000, 700);
    vue.view()->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.bridge() && vue.bridge()->bridgeReady(); }, 20000));
    // Waits for the save panel by its object name. The QPointer turns null when the dialog is
    // deleted, which the end of this test relies on to see that the panel went with the window.
    const auto panel = [&] {
        // The panel closed before is deleted first: the one found is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<QFileDialog> dialog;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (dialog = vue.view()->findChild<QFileDialog *>(u"dashboardSavePdf"_s)); },
            30000));
        return dialog;
    };
    QSignalSpy saved(&vue, &ZRDashboardVue::dashboardPdfSaved);
    const QString target = settingsFolder.filePath(u"Dashboard.pdf"_s);
    vue.doSaveDashboardAsPDF();
    QPointer<QFileDialog> dialog = panel();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isModal());
    // Only presets the file; accepting closes the panel. That call goes through QDialog because
    // accept() is protected in QFileDialog, and as it is virtual the file dialog's own version
    // still runs.
    dialog->selectFile(target);
    // The file is written as the panel closes.
    static_cast<QDialog *>(dialog.data())->accept();
    // No wait here: the signal must have come by the time accept() returns.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().first().toString(), target);
    EXPECT_TRUE(QFileInfo(target).size() > 0);
    EXPECT_TRUE(alerts.isEmpty());

    // A place that cannot be written: the user is told, not only the log.
    vue.setSaveLocation([&](const QString &, const QString &) -> std::optional<QString> {
        return settingsFolder.filePath(u"no-such-folder/Dashboard.pdf"_s);
    });
    vue.doSaveDashboardAsPDF();
    ASSERT_TRUE(saved.wait(30000));
    // A failed write is reported by the same signal with an empty path, so a listener hears the
    // end of a save in either case.
    EXPECT_TRUE(saved.last().first().toString().isEmpty());
    EXPECT_EQ(alerts, QStringList{zqLocalized(u"dashboard.saveAsPdfFailed"_s)});
    // An empty function gives the choice back to the real panel, which the next save needs.
    vue.setSaveLocation({});

    // The library closes behind an open panel and print dialog: both go with the window, nothing runs.
    vue.doSaveDashboardAsPDF();
    dialog = panel();
    ASSERT_TRUE(dialog);
    vue.doPrintDashboard();
    QPointer<QDialog> print = vue.view()->findChild<QDialog *>(u"dashboardPrint"_s);
    ASSERT_TRUE(print);
    // And a save still waiting for the page, which answers while it is destroyed.
    vue.doSaveDashboardAsPDF();
    dashboard.reset();
    library->close();
    // Lets callbacks still in the queue run now that dashboard and library are gone. One that
    // reached for them would do so here, inside the test, and the two pointers must have turned
    // null.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(print);
    zqSetAlertHandler({});
}

TEST_F(ZRDashboardVueTest, TaxHandOffGoesIntoAPrivateFolderAndItsButtonIsHidden)
{
    ZRDashboardVue &vue = make();
    vue.view();
    ASSERT_TRUE(vue.taxButton());
    EXPECT_TRUE(vue.taxButton()->isHidden());
    const std::optional<QString> path = vue.writeTaxHandOff();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->endsWith(u".steuerimport"_s));
    const QFileInfo file(*path);
    // The mask picks the read rights of group and others, and none of them may be set; the owner's
    // rights are left open. The folder is held to the same idea: nobody but the owner may enter
    // it.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    const QFileInfo folder(file.absolutePath());
    EXPECT_EQ(folder.permissions() & (QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther),
              QFileDevice::Permissions());
    QFile plist(*path);
    ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
    const QByteArray text = plist.readAll();
    // The year and the month of the March period, both written as strings, the month without a
    // leading zero.
    EXPECT_TRUE(text.contains("<string>2026</string>"));
    EXPECT_TRUE(text.contains("<string>3</string>"));
}

TEST_F(ZRDashboardVueTest, NetAmountsChoiceIsStoredPerMachine)
{
    ZRDashboardVue &vue = make();
    EXPECT_FALSE(vue.dashboardAmountsNet());
    vue.setDashboardAmountsNet(true);
    EXPECT_TRUE(vue.dashboardAmountsNet());
    EXPECT_TRUE(library->settingsLocal()->lDashboardAmountsNet());
    // The choice belongs to the local settings, so it must not leave a pending change in the
    // library's main context.
    EXPECT_FALSE(moc->hasChanges());
}

// The View menu's items reach the dashboard through its window's router while it is shown, with the
// focus anywhere else in the window, and not once it is gone.
TEST_F(ZRDashboardVueTest, TheViewMenusDashboardItemsAreEnabledWhileItIsShown)
{
    ZRDashboardVue &vue = make();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *elsewhere = new QPushButton(u"list"_s, &window);
    layout->addWidget(elsewhere);
    // The layout makes the view a child of this window. The window is a local and goes when the
    // test ends, so the view loses its parent window before TearDown resets the dashboard.
    layout->addWidget(vue.view());
    ZRActionRouter *router = ZRActionRouter::forWindow(&window);
    QList<QAction *> items;
    for (const char *action : {"doSaveDashboardAsPDF:", "doPrintDashboard:", "doShowWebApp:"}) {
        auto *item = new QAction(QString::fromLatin1(action), &window);
        item->setObjectName(QString::fromLatin1(action));
        router->route(item);
        items.append(item);
    }
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The focus sits on a button beside the dashboard, so an item found valid was not found by way
    // of the focused widget.
    elsewhere->setFocus();
    for (QAction *item : items) {
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_TRUE(router->validateItem(item));
    }
    // Hiding the view is enough to disable the items; the dashboard itself still exists and the
    // window stays open.
    vue.view()->hide();
    for (QAction *item : items)
        EXPECT_FALSE(router->validateItem(item)) << item->objectName().toStdString();
}

TEST_F(ZRDashboardVueTest, ItsExportAndReportButtonsOpenTheSheetsForTheListsDocuments)
{
    ZRDashboardVue &vue = make();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(vue.view());
    window.resize(1000, 700);
    window.show();
    EXPECT_TRUE(vue.respondsToAction(u"doExport:"_s));
    EXPECT_TRUE(vue.respondsToAction(u"doReport:"_s));

    // Two of the five rows, so the figure 2 in the sheet's line shows that the export takes the
    // selection and not the whole list.
    select({1, 3});
    auto *exportButton = vue.view()->findChild<QPushButton *>(u"dashboardExport"_s);
    ASSERT_TRUE(exportButton);
    exportButton->click();
    QWidget *exportDialog = nullptr;
    // The dialog is looked for below the window, not below the dashboard's view. The doubled
    // parentheses mark the assignment in the condition as meant: it is null, and so false, until
    // the sheet is there.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (exportDialog = window.findChild<QWidget *>(u"exportDialog"_s)); }));
    auto *line = exportDialog->findChild<QLabel *>(u"exportDocumentsLine"_s);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->text().contains(u'2')) << line->text().toStdString();

    auto *reportButton = vue.view()->findChild<QPushButton *>(u"dashboardReport"_s);
    ASSERT_TRUE(reportButton);
    reportButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChild<QWidget *>(u"reportDialog"_s) != nullptr; }));
}
