// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sendto/ZqLog.h"

#include "foundation/NimLog.h"
#include "foundation/NimLoggerHandler.h"
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"

#include <QDateTime>
#include <QDir>

#include <unistd.h>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace
{

// The folder that holds the source file names the line's origin when the caller gave no context.
QString contextLabel(const char *file, const std::optional<QString> &context)
{
    if (context)
        return u'[' + *context + u']';
    const QStringList parts = QString::fromUtf8(file ? file : "").split(u'/');
    return parts.size() >= 3 ? u'[' + parts.at(parts.size() - 2) + u']' : u"[*]"_s;
}

} // namespace

ZqLog::ZqLog(Options options)
    : m_options(std::move(options))
    , m_level(m_options.verbose || m_options.debug ? ZqLogLevel_all : ZqLogLevel_info)
{
    rotateLogFiles();
}

ZqLog::~ZqLog()
{
    shutdown();
}

QString ZqLog::defaultFolder()
{
    return NimLog::defaultFolder();
}

void ZqLog::installAsOnlyHandler(const std::shared_ptr<ZqLog> &logger)
{
    zqLog(); // its first use registers the application's file logger, which this tool must not write
    ZqLogHub &hub = ZqLogHub::shared();
    hub.removeHandler(NimLoggerHandler::shared().get());
    hub.addHandler(logger);
}

QString ZqLog::fileLevelLabel(ZqLogLevel level)
{
    // A letter, a bar and four marks: the file's columns stay aligned.
    static const std::map<ZqLogLevel, const char *> labels = {
        {ZqLogLevel_error, "E|*** "},
        {ZqLogLevel_warning, "W|**  "},
        {ZqLogLevel_userWarn, "U|**  "},
        {ZqLogLevel_user, "U|*   "},
        {ZqLogLevel_info, "I|*   "},
        {ZqLogLevel_timer, "T|    "},
        {ZqLogLevel_debug, "D|    "},
    };
    const auto found = labels.find(level);
    return QString::fromLatin1(found == labels.end() ? "?|    " : found->second);
}

QString ZqLog::pathOfCurrentLogFile() const
{
    return QDir(m_options.folder).filePath(m_options.baseName + u".log"_s);
}

QString ZqLog::pathOfPreviousLogFile() const
{
    return QDir(m_options.folder).filePath(m_options.baseName + u"-prev.log"_s);
}

void ZqLog::rotateLogFiles()
{
    if (m_options.folder.isEmpty() || !QDir().mkpath(m_options.folder))
        return;
    QFile::setPermissions(m_options.folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A missing file is no failure; a current file that could not be moved is replaced below.
    QFile::remove(pathOfPreviousLogFile());
    QFile::rename(pathOfCurrentLogFile(), pathOfPreviousLogFile());
    m_file.setFileName(pathOfCurrentLogFile());
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void ZqLog::log(ZqLogLevel level,
                const char *file,
                const char *,
                int line,
                const std::optional<QString> &context,
                const QString &message,
                const QVariant &)
{
    if (level > m_level)
        return;
    const QString label = contextLabel(file, context);
    const QString date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (m_options.debug) {
        const QString location = u'<' + QString::fromUtf8(file ? file : "").section(u'/', -1) + u':'
                                 + QString::number(line) + u'>';
        const QByteArray screen =
            (fileLevelLabel(level) + u' ' + label + u' ' + location + u' ' + message + u'\n').toUtf8();
        std::fwrite(screen.constData(), 1, size_t(screen.size()), stderr);
    }
    const QByteArray fileLine =
        (fileLevelLabel(level) + u' ' + date + u' ' + label + u' ' + message + u'\n').toUtf8();
    std::lock_guard guard(m_lock);
    if (!m_file.isOpen())
        return;
    m_file.write(fileLine);
    m_file.flush();
    if (level == ZqLogLevel_error || level == ZqLogLevel_warning)
        ::fsync(m_file.handle());
}

void ZqLog::flush()
{
    std::lock_guard guard(m_lock);
    if (m_file.isOpen())
        m_file.flush();
}

void ZqLog::shutdown()
{
    std::lock_guard guard(m_lock);
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}
