// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqExceptionBridge.h"

#include "foundation/ZqLogger.h"

#include <utility>

ZqPlatformException::ZqPlatformException(QString name, QString reason, QVariantMap userInfo)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_userInfo(std::move(userInfo))
    , m_what((m_name + QStringLiteral(": ") + m_reason).toUtf8())
{
}

ZqError::ZqError(QString domain, int code, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
    , m_what(description().toUtf8())
{
}

QString ZqError::description() const
{
    return QStringLiteral("Error Domain=%1 Code=%2").arg(m_domain).arg(m_code);
}

bool ZqExceptionBridge::zqCatchException(const std::function<void()> &block, std::optional<ZqError> &error)
{
    try {
        block();
        return true;
    } catch (const ZqPlatformException &exception) {
        error.emplace(exception.name(), 0, exception.userInfo());
        return false;
    }
}

void zqLogCaughtPlatformException(const ZqError &error)
{
    zqLogWarning(QStringLiteral("#exception Caught platform exception: ") + error.description());
}
