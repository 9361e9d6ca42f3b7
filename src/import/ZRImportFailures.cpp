// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportFailures.h"

#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqOperation.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ZRImportSession.h"

#include <atomic>
#include <utility>

// Reports a batch in one alert: a completion block on each operation counts down, the last one
// queues the report to the main queue, and the report drains the session's messages, notices and
// duplicate count.
void zqShowImportFailures(ZRImportSession &session)
{
    if (session.sourceID)
        return;
    // Read and zeroed in one step, so a duplicate counted after this is left for the next report.
    const int duplicates = session.duplicateCount.exchange(0);
    if (session.errorMessages.isEmpty() && session.notices.isEmpty() && duplicates == 0)
        return;
    const QStringList failures = std::exchange(session.errorMessages, {});
    // What was imported with a caveat, then how many were left out as duplicates.
    QStringList others = std::exchange(session.notices, {});
    if (duplicates == 1)
        others.append(zqLocalized(QStringLiteral("import.duplicates.one")));
    else if (duplicates > 1)
        others.append(zqLocalizedFormat(QStringLiteral("import.duplicates.many"), {qint64(duplicates)}));
    ZqAlert alert;
    if (failures.isEmpty()) {
        alert.style = ZqAlert::Style::message;
        // There is at least one line here, since the early return above has ruled out a session
        // with nothing to tell. With one notice and three duplicates, the notice becomes the
        // message and the duplicates line the information.
        alert.message = others.takeFirst();
        if (!others.isEmpty())
            alert.information = others.join(QLatin1Char('\n'));
        zqRunAlert(alert);
        return;
    }
    alert.style = ZqAlert::Style::error;
    alert.message = failures.size() == 1
                        ? zqLocalized(QStringLiteral("import.failures.one"))
                        : zqLocalizedFormat(QStringLiteral("import.failures.message"), {failures.size()});
    // With 14 failures the message says 14 and the first 10 lines are listed.
    QString information = failures.mid(0, zqShownImportFailures).join(QLatin1Char('\n'));
    if (!others.isEmpty())
        information += QStringLiteral("\n\n") + others.join(QLatin1Char('\n'));
    alert.information = information;
    zqRunAlert(alert);
}

void zqReportImportFailuresWhenFinished(const std::vector<std::shared_ptr<ZqOperation>> &operations,
                                        const std::shared_ptr<ZRImportSession> &session)
{
    if (operations.empty() || !session)
        return;
    // Each failed operation queues its line to the main queue before it finishes, so the report, queued
    // after the last one has finished, finds every line of the batch.
    zqWhenImportsFinished(operations, [session] {
        // The captured pointer keeps the session alive until the alert has been shown.
        ZqOperationQueue::mainQueue().addOperation([session] { zqShowImportFailures(*session); });
    });
}

void zqWhenImportsFinished(const std::vector<std::shared_ptr<ZqOperation>> &operations,
                           std::function<void()> done)
{
    if (operations.empty()) {
        done();
        return;
    }
    auto outstanding = std::make_shared<std::atomic<int>>(int(operations.size()));
    auto shared = std::make_shared<std::function<void()>>(std::move(done));
    for (const std::shared_ptr<ZqOperation> &operation : operations) {
        operation->setCompletionBlock([outstanding, shared] {
            // fetch_sub() returns the value before the subtraction: three operations see 3, 2 and
            // 1 in whatever order they end, and only the one that sees 1 runs the function.
            if (outstanding->fetch_sub(1) == 1)
                (*shared)();
        });
    }
}
