// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebPageContentScheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

WebPageContentScheme::WebPageContentScheme(QByteArray html, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_html(std::move(html))
{
}

QUrl WebPageContentScheme::pageUrl()
{
    return QUrl(QString::fromLatin1(schemeName) + QStringLiteral("://page/"));
}

void WebPageContentScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET"
        || job->requestUrl().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != pageUrl()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job reads the buffer after this returns; it lives as long as the job.
    auto *buffer = new QBuffer(job);
    buffer->setData(m_html);
    job->reply("text/html;charset=utf-8", buffer);
}
