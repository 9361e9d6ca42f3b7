// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebRestChannelTask.h"

#include "foundation/ZqHandToMainThread.h"
#include "web/ui/WebAppChannelHost.h"
#include "web/ui/WebRestAnswerSlices.h"

using namespace Qt::StringLiterals;

WebRestChannelTask::WebRestChannelTask(QPointer<WebAppChannelHost> host,
                                       quint64 generation,
                                       int requestId,
                                       QUrl url,
                                       QString method,
                                       std::optional<QByteArray> body)
    : m_host(std::move(host))
    , m_generation(generation)
    , m_requestId(requestId)
    , m_url(std::move(url))
    , m_method(std::move(method))
    , m_body(std::move(body))
{
}

void WebRestChannelTask::didReceiveResponse(int status, const AppRESTHeaders &headers)
{
    QVariantMap fields;
    for (const auto &[name, value] : headers)
        fields.insert(name, value);
    std::lock_guard guard(m_lock);
    m_answer.insert(u"status"_s, status);
    m_answer.insert(u"headers"_s, fields);
}

void WebRestChannelTask::didReceiveData(const QByteArray &data)
{
    std::lock_guard guard(m_lock);
    m_data += data;
}

void WebRestChannelTask::didFinish()
{
    QVariantMap answer;
    QStringList bodySlices;
    {
        std::lock_guard guard(m_lock);
        answer = m_answer;
        // Encoded here, on the answering thread: the main thread only sends the slices.
        bodySlices = zqRestAnswerBodySlices(m_data);
        m_data.clear();
    }
    answer.insert(u"body"_s, QString());
    deliver(std::move(answer), std::move(bodySlices));
}

void WebRestChannelTask::didFail(const QString &domain, int code, const QString &message)
{
    Q_UNUSED(domain)
    // The code tells the page a library not ready yet (503) from a request that cannot be answered.
    deliver({{u"error"_s, message}, {u"status"_s, code}}, {});
}

void WebRestChannelTask::deliver(QVariantMap answer, QStringList bodySlices)
{
    zqHandToMainThread(m_host,
                       [generation = m_generation,
                        id = m_requestId,
                        answer = std::move(answer),
                        bodySlices = std::move(bodySlices)](WebAppChannelHost &host) {
                           host.deliverAnswer(generation, id, answer, bodySlices);
                       });
}
