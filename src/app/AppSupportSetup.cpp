// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppSupportSetup.h"

#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "settings/ZqUserDefaults.h"
#include "support/ZRCrashReporter.h"
#include "support/ui/ZRSupportApplication.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

constexpr const char *crashReportAddressKey = "CrashReportAddress";

} // namespace

void zrStartSupport(ZRSupportApplication &application)
{
    auto *network = new QNetworkAccessManager(&application);
    ZRCrashReporter::Services services;
    services.folder = ZRCrashReporter::defaultFolder();
    const QUrl endpoint(ZqUserDefaults::standard().stringValue(QString::fromLatin1(crashReportAddressKey)),
                        QUrl::StrictMode);
    if (endpoint.isValid() && endpoint.scheme() == u"https")
        services.endpoint = endpoint;
    services.askConsent = [](const QString &summary) {
        return zqShowConfirmAlert(
            zqLocalized(summary == u"crash" ? u"support.crashConsent"_s : u"support.errorConsent"_s),
            zqLocalized(u"support.consentInfo"_s));
    };
    services.upload = [network](const QUrl &address, const QByteArray &report) {
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"text/plain; charset=utf-8"_s);
        QNetworkReply *reply = network->post(request, report);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    };
    // Lives for the process: the signal handlers use what it set up.
    static ZRCrashReporter reporter(std::move(services));
    reporter.start();
    application.setExceptionRoute(
        [](const QString &description) { reporter.saveErrorReport(description, u"event handler"_s); });
    QTimer::singleShot(0, &application, [] { reporter.offerSavedReports(); });
}
