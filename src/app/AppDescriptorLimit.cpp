// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppDescriptorLimit.h"

#include "foundation/ZqLogger.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

// Lifts the soft limit of open files to the hard one and logs the outcome; a failed call returns
// early and leaves the limit as it was.
void zrRaiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        zqLogWarning(u"#startup the limit of open files could not be read: %1"_s.arg(
            QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    if (limit.rlim_cur == limit.rlim_max)
        return;
    // Kept because the next line overwrites the field, and both messages below name the old value.
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        zqLogWarning(u"#startup the limit of open files stays at %1: %2"_s.arg(qulonglong(before))
                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    zqLogInfo(u"#startup the limit of open files is raised from %1 to %2"_s.arg(qulonglong(before))
                  .arg(qulonglong(limit.rlim_cur)));
}
