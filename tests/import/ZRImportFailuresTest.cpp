// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportFailures.h"

#include "RecordingImportOperation.h"
#include "foundation/ZqAlerts.h"
#include "import/ZRImport.h"
#include "import/ZRImportSession.h"
#include "library/ZRDorvaneLibrary.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Checks the single alert that closes an import batch. Operations put failures, notices and
// duplicate counts into the batch's ZRImportSession on the main thread; when the batch ends they
// are shown together and cleared, so a session can serve the next batch. A session with a source
// id gets no alert and keeps its messages. The fixture's handler records alerts instead of showing
// them.
class ZRImportFailuresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.push_back(alert);
            return zqAlertFirstButtonResponse;
        });
    }

    // The handler captures this fixture, so it must not outlive it.
    void TearDown() override { zqSetAlertHandler({}); }

    // Every item of a batch fails the way a real import reports it: a line queued to the main thread.
    ZRImportOperationMaker failingMaker()
    {
        ZRImportOperationMaker maker;
        maker.forUrl = [](const QUrl &url, const std::shared_ptr<ZRImportSession> &session) {
            return std::make_shared<RecordingImportOperation>([url, session] {
                session->errorMessages.append(url.fileName() + u": The file is empty."_s);
            });
        };
        return maker;
    }

    // Runs the batch and the main-thread work it leaves.
    void runBatch(ZRImport &module, int items, const std::shared_ptr<ZRImportSession> &session)
    {
        QList<QUrl> urls;
        for (int i = 0; i < items; ++i)
            urls.append(QUrl::fromLocalFile(u"/in/item%1.png"_s.arg(i)));
        // The files need not exist, because the test's operations use only their names.
        module.addImport(urls, session);
        module.resume();
        // An empty queue does not mean that the alert has been shown, since that work can still be
        // posted to the main thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return module.operationCount() == 0; }));
        // Several rounds, because an event handled in one may post another. A test that expects no
        // alert has no condition to wait for and relies on this.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<ZRDorvaneLibrary> library = std::make_shared<ZRDorvaneLibrary>();
    std::vector<ZqAlert> alerts;
};

} // namespace

TEST_F(ZRImportFailuresTest, ABatchShowsAllItsFailuresInOneAlertAtItsEnd)
{
    ZRImport module(library, failingMaker());
    auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
    runBatch(module, 12, session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }));
    // One more round, so that a wrong second alert would be there to be counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].style, ZqAlert::Style::error);
    EXPECT_EQ(alerts[0].message, u"12 entries failed to import."_s);
    ASSERT_TRUE(alerts[0].information);
    const QStringList shown = alerts[0].information->split(u'\n');
    // The details are cut at the limit, while the message above still counts all twelve.
    ASSERT_EQ(shown.size(), zqShownImportFailures);
    // The batch's items run side by side, so their lines come in the order they failed: each shown line is
    // one of the batch's, and none twice.
    QStringList batch;
    // The numbers are not padded, as in runBatch(): item0.png to item11.png.
    for (int i = 0; i < 12; ++i)
        batch.append(u"item%1.png: The file is empty."_s.arg(i));
    for (const QString &line : shown)
        EXPECT_TRUE(batch.contains(line)) << line.toStdString();
    // A repeated line would make the set smaller than the list.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
    EXPECT_TRUE(session->errorMessages.isEmpty()) << "shown once";

    // The next batch of the same session shows only its own.
    runBatch(module, 1, session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }));
    // One failure and not thirteen, since the first alert emptied the session; the wording changes
    // to the singular.
    EXPECT_EQ(alerts[1].message, u"1 entry failed to import."_s);
}

// Items the library already holds are skipped: the batch's end alert names how many, beside the
// failures or alone.
TEST_F(ZRImportFailuresTest, TheEndAlertNamesTheDuplicatesSkippedAndWhatCameWithACaveat)
{
    ZRImportOperationMaker maker;
    maker.forUrl = [](const QUrl &url, const std::shared_ptr<ZRImportSession> &session) {
        return std::make_shared<RecordingImportOperation>([url, session] {
            // Of the four items, item0 fails, item1 comes in with a notice, and item2 and item3
            // count as duplicates.
            if (url.fileName() == u"item0.png"_s)
                session->errorMessages.append(url.fileName() + u": The file is empty."_s);
            else if (url.fileName() == u"item1.png"_s)
                session->notices.append(u"“item1.png” is protected by a password."_s);
            else
                ++session->duplicateCount;
        });
    };
    ZRImport module(library, maker);
    auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
    runBatch(module, 4, session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }));
    ASSERT_EQ(alerts.size(), 1U);
    // One failure is enough to make the whole alert an error, whatever else it reports.
    EXPECT_EQ(alerts[0].style, ZqAlert::Style::error);
    EXPECT_EQ(alerts[0].message, u"1 entry failed to import."_s);
    // Failures come first, then a blank line, the notices and last the number of duplicates.
    EXPECT_EQ(alerts[0].information,
              u"item0.png: The file is empty.\n\n“item1.png” is protected by a password.\n"
              u"2 files were already in the library."_s);

    ZRImportOperationMaker duplicates;
    duplicates.forUrl = [](const QUrl &, const std::shared_ptr<ZRImportSession> &session) {
        return std::make_shared<RecordingImportOperation>([session] { ++session->duplicateCount; });
    };
    ZRImport skipping(library, duplicates);
    // The session is reused on purpose: its count was cleared by the first alert, so this batch
    // reports one duplicate and not three.
    runBatch(skipping, 1, session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }));
    // With no failure the alert is a plain message, and the duplicate line moves from the details
    // into its main text.
    EXPECT_EQ(alerts[1].style, ZqAlert::Style::message);
    EXPECT_EQ(alerts[1].message, u"1 file was already in the library."_s);
    EXPECT_EQ(session->duplicateCount, 0) << "shown once";
}

TEST_F(ZRImportFailuresTest, NothingIsShownWithoutFailuresOrForAnObservedFolder)
{
    ZRImportOperationMaker succeeding;
    succeeding.forUrl = [](const QUrl &, const std::shared_ptr<ZRImportSession> &) {
        // An empty function makes the operation skip its main-thread step, so it finishes without
        // reporting anything.
        return std::make_shared<RecordingImportOperation>(std::function<void()>{});
    };
    ZRImport quiet(library, succeeding);
    runBatch(quiet, 2, std::make_shared<ZRImportSession>(Qt::NoModifier));

    ZRImport failing(library, failingMaker());
    auto observed = std::make_shared<ZRImportSession>(Qt::NoModifier);
    // The same failing operations as in the first test; the source id alone has to keep the alert
    // away.
    observed->sourceID = u"folder-1"_s;
    runBatch(failing, 2, observed);
    // Covers both batches: the one that succeeded and the one from the observed folder.
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(observed->errorMessages.size(), 2) << "an observed folder's failures stay in the log";
}
