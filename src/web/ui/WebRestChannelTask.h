// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/AppRESTTask.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <mutex>

class WebAppChannelHost;
class WebRestAnswerBody;

// One REST request that came through the web channel: its body's bytes go to the page as they come, through
// the answer's body on the REST scheme, and the response (status and headers) or the failure goes to the
// channel host on the main thread once the answer is complete. Thread-safe.
class WebRestChannelTask : public AppRESTTask
{
public:
    WebRestChannelTask(QPointer<WebAppChannelHost> host,
                       quint64 generation,
                       int requestId,
                       QUrl bodyAddress,
                       QUrl url,
                       QString method,
                       std::optional<QByteArray> body,
                       std::shared_ptr<WebRestAnswerBody> answerBody);

    std::optional<QUrl> requestUrl() const override { return m_url; }

    QString httpMethod() const override { return m_method; }

    std::optional<QByteArray> httpBody() const override { return m_body; }

    void didReceiveResponse(int status, const AppRESTHeaders &headers) override;
    void didReceiveData(const QByteArray &data) override;
    void didFinish() override;
    void didFail(const QString &domain, int code, const QString &message) override;

private:
    void deliver(QVariantMap answer);

    // Copied, never dereferenced, off the main thread.
    const QPointer<WebAppChannelHost> m_host;
    const quint64 m_generation;
    const int m_requestId;
    const QUrl m_bodyAddress;
    const QUrl m_url;
    const QString m_method;
    const std::optional<QByteArray> m_body;
    const std::shared_ptr<WebRestAnswerBody> m_answerBody;
    std::mutex m_lock;
    QVariantMap m_answer;
};
