// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqThreadAssert.h"

#include "foundation/ZqLogger.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Reports a broken thread contract: one line is built and logged, then handed to the installed
// failure or, without one, printed before the abort. The lock guards the installed failure, which
// one thread may replace while another reports.
std::mutex failureLock;

ZqThreadAssertFailure &installedFailure()
{
    static ZqThreadAssertFailure failure;
    return failure;
}

} // namespace

ZqThreadAssertFailure zqSetThreadAssertFailure(ZqThreadAssertFailure failure)
{
    const std::lock_guard lock(failureLock);
    ZqThreadAssertFailure previous = std::move(installedFailure());
    installedFailure() = std::move(failure);
    return previous;
}

void zqThreadContractBroken(const char *contract, std::source_location where)
{
    const QString line = u"#thread Contract broken (%1): %2:%3 %4"_s
                             .arg(QString::fromUtf8(contract), QString::fromUtf8(where.file_name()))
                             .arg(where.line())
                             .arg(QString::fromUtf8(where.function_name()));
    zqLogError(line, {}, where);
    ZqThreadAssertFailure failure;
    {
        // The failure is copied here and called after the lock is released: the mutex is not
        // recursive, so a failure that installs another one would otherwise deadlock.
        const std::lock_guard lock(failureLock);
        failure = installedFailure();
    }
    if (failure) {
        failure(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::abort();
}
