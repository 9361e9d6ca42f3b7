// The fuzz target runs without the log hub: a warning about a skipped line would otherwise be written to
// the log file millions of times. These stand in for the logging calls of the code under test.
#include "foundation/ZqLogger.h"

void zqLogLine(ZqLogLevel, const QString &, const QVariant &, std::source_location) {}

void zqLogError(const QString &, const QVariant &, std::source_location) {}

void zqLogWarning(const QString &, const QVariant &, std::source_location) {}

void zqLogUserWarn(const QString &, const QVariant &, std::source_location) {}

void zqLogUser(const QString &, const QVariant &, std::source_location) {}

void zqLogInfo(const QString &, const QVariant &, std::source_location) {}

void zqLogDebug(const QString &, const QVariant &, std::source_location) {}
