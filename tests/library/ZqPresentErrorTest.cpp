// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqPresentError.h"

#include "foundation/ZqThrowException.h"
#include "library/DocumentReadError.h"
#include "library/SyncReadWarning.h"
#include "support/HelpSourcesScope.h"
#include "support/ZqLogRecorder.h"

#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Installs a presenter that records what would be shown, then checks both halves of error
// reporting: how zqErrorPresentation() builds message, details and page addresses, and how
// zqPresentError() delivers them. Delivery goes through the main thread's event loop, even for a
// call made on the main thread, so tests wait with qWaitFor() before they look at the recorded
// list. The presenter is global and captures the fixture, so it has to be removed in TearDown()
// before the fixture is destroyed.
class ZqPresentErrorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        zqSetErrorPresenter(
            [this](const ZqErrorPresentation &presentation) { shown.push_back(presentation); });
    }

    void TearDown() override { zqSetErrorPresenter({}); }

    std::vector<ZqErrorPresentation> shown;
};

TEST_F(ZqPresentErrorTest, MessageCarriesTheSuggestionAfterABlankLine)
{
    const DocumentReadError newer(DocumentReadError::Case::newerVersionRequired);
    // Only an error with a recovery suggestion gets the blank line and second paragraph. The
    // invalidFormat case below has none, and its message stands alone.
    EXPECT_EQ(zqErrorPresentation(newer).message,
              newer.message() + QStringLiteral("\n\n") + *newer.recoverySuggestion());
    const DocumentReadError invalid(DocumentReadError::Case::invalidFormat);
    EXPECT_EQ(zqErrorPresentation(invalid).message, invalid.message());
    // The details name the domain and the number of the case on a first line, with the message
    // below.
    EXPECT_EQ(zqErrorPresentation(invalid).details,
              QStringLiteral("Domain: DocumentReadError, Code: 1\n") + invalid.message());
}

TEST_F(ZqPresentErrorTest, SupportAddressCarriesTheDetailsEncoded)
{
    const HelpSourcesScope help({u"https://help.example.net"_s, u"https://support.example.net"_s, {}});
    // The text holds "&", "=" and "?", which would split or end the query value if they went into
    // the address unencoded.
    const ZqErrorPresentation presentation =
        zqErrorPresentation(ZqThrowException(QStringLiteral("a & b = c?")));
    EXPECT_EQ(presentation.helpUrl, QUrl(u"https://help.example.net/help?ref=app"_s));
    EXPECT_TRUE(
        presentation.supportUrl.toString().startsWith(u"https://support.example.net/support?error="_s));
    const QUrlQuery query(presentation.supportUrl);
    // Decoding the query must give back the details whole, line break included.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded), presentation.details);
    EXPECT_FALSE(presentation.supportUrl.toString(QUrl::FullyEncoded).contains(u' '));
}

// No address set and no help installed: the alert is given no page to offer.
TEST_F(ZqPresentErrorTest, WithoutAddressesThereAreNoPages)
{
    const ZqErrorPresentation presentation = zqErrorPresentation(ZqThrowException(QStringLiteral("failed")));
    EXPECT_TRUE(presentation.helpUrl.isEmpty());
    EXPECT_TRUE(presentation.supportUrl.isEmpty());
    // The details do not depend on any address, so they can still be shown.
    EXPECT_FALSE(presentation.details.isEmpty());
}

// The sync engine's read pass presents it from its own thread: it reaches the installed alert with the
// count and the help page on repairing.
TEST_F(ZqPresentErrorTest, SyncWarningReachesTheAlertWithItsHelpPage)
{
    const HelpSourcesScope help(HelpSourcesScope::site());
    QThread *worker = QThread::create(
        [] { zqPresentError(SyncReadWarning(SyncReadWarning::Case::transactionsSkipped, 3)); });
    worker->start();
    // The thread has ended and been deleted before the main thread handles events, so the
    // presentation must hold its own data and cannot refer to the error, a temporary on the
    // worker.
    worker->wait();
    delete worker;
    // qWaitFor() runs the event loop, without which the queued alert would never arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    ASSERT_EQ(shown.size(), 1u);
    // The count takes the place of the placeholder, so 3 skipped transactions open the text with
    // "3 ".
    EXPECT_TRUE(shown[0].message.startsWith(QStringLiteral("3 ")));
    EXPECT_FALSE(shown[0].message.contains(QStringLiteral("%1")));
    EXPECT_TRUE(shown[0].helpUrl.toString().endsWith(QStringLiteral("/help?ref=app#repair")));
    EXPECT_TRUE(shown[0].details.startsWith(QStringLiteral("Domain: SyncReadWarning, Code: 0\n")));
}

TEST_F(ZqPresentErrorTest, ErrorFromAnotherThreadIsLoggedAndShownOnTheMainThread)
{
    ZqLogRecorder log;
    QThread *worker =
        QThread::create([] { zqPresentError(DocumentReadError(DocumentReadError::Case::internalDatabase)); });
    worker->start();
    worker->wait();
    delete worker;
    // Logging, too, is left to the main thread: after the worker has finished, the log still has
    // no warning.
    EXPECT_TRUE(log.messages(ZqLogLevel_warning).isEmpty()); // nothing on the worker
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    const QStringList warnings = log.messages(ZqLogLevel_warning);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("zqPresenError: ")));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("#library Error: Domain: DocumentReadError, Code: 3")));
}

TEST_F(ZqPresentErrorTest, AlertComesAfterTheCallersWork)
{
    zqPresentError(ZqThrowException(QStringLiteral("later")));
    // Still empty right after the call, so a caller can finish its work before an alert opens.
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    EXPECT_EQ(shown[0].message, QStringLiteral("later"));
}

} // namespace
