// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRUpdateNotice.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqUserDefaults.h"
#include "settings/ZqDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>

using namespace Qt::StringLiterals;

namespace
{

// Asks a configured web address for the newest version and reports one that beats the running
// version. checkIfDue() tests the settings, then the address, then the time, stores the new time
// and starts the request. The rest happens in the reply's finished handler, which calls notify at
// most once and then emits checkFinished(), after a failure too. The stored time is what spaces
// the checks; no timer is involved.
constexpr qint64 secondsBetweenChecks = 24 * 60 * 60;
constexpr qint64 maximumAnswerBytes = 4096;

} // namespace

ZRUpdateNotice::ZRUpdateNotice(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
}

// Text without a leading number parses to a null version and is never newer, so an empty line in
// the answer leads to no notice.
bool ZRUpdateNotice::isNewer(const QString &offered, const QString &current)
{
    const QVersionNumber newer = QVersionNumber::fromString(offered);
    return !newer.isNull() && newer > QVersionNumber::fromString(current);
}

bool ZRUpdateNotice::checkIfDue()
{
    ZqUserDefaults *defaults = m_services.defaults;
    if (!defaults || !m_services.network
        || !defaults->boolValue(QString::fromLatin1(ZqDefaults::automaticUpdatesKey), false))
        return false;
    const bool testVersions = defaults->boolValue(QString::fromLatin1(ZqDefaults::betaKey), false);
    const QUrl address(defaults->stringValue(QString::fromLatin1(addressKey)).trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        return false;
    const QDateTime now = m_services.now();
    const QDateTime last =
        QDateTime::fromString(defaults->stringValue(QString::fromLatin1(lastCheckKey)), Qt::ISODate);
    // A stored time that is missing, unreadable or in the future does not hold the check back, so
    // a clock that was set back cannot block checks for long.
    if (last.isValid() && last <= now && last.secsTo(now) < secondsBetweenChecks)
        return false;
    // Stored before the request goes out, so a failed check also waits the 24 hours.
    defaults->setValue(QString::fromLatin1(lastCheckKey), now.toString(Qt::ISODate));

    QUrl plain = address;
    plain.setQuery(QString()); // no identifiers: not even a query the address itself carried
    plain.setUserInfo(QString());
    QNetworkRequest request(plain);
    request.setHeader(QNetworkRequest::UserAgentHeader, u"Dorvane Kestrum"_s);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_services.network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, testVersions] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            zqLogInfo(u"#update The version check failed: "_s + reply->errorString());
        } else {
            const QString answer = QString::fromUtf8(reply->read(maximumAnswerBytes));
            QString version = answer.section(u'\n', 0, 0).trimmed();
            const QString testVersion = answer.section(u'\n', 1, 1).trimmed();
            // With test versions on, the lines "3.1" and "3.2" give "3.2"; with "3.2" and "3.1"
            // the first line stands.
            if (testVersions && isNewer(testVersion, version))
                version = testVersion;
            if (isNewer(version, m_services.currentVersion) && m_services.notify)
                m_services.notify(version);
        }
        Q_EMIT checkFinished();
    });
    return true;
}
