// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebRestChannelTask.h"

#include "foundation/ZqHandToMainThread.h"
#include "web/ui/WebAppChannelHost.h"
#include "web/ui/WebRestAnswerBody.h"

using namespace Qt::StringLiterals;

// Carries one REST request's answer back to the page along two paths. The body's bytes go straight
// into m_answerBody on the calling thread, while status and headers wait in m_answer until
// didFinish hands them to the channel host. A failure skips m_answer and delivers its own message
// and code instead.
WebRestChannelTask::WebRestChannelTask(QPointer<WebAppChannelHost> host,
                                       quint64 generation,
                                       int requestId,
                                       QUrl bodyAddress,
                                       QUrl url,
                                       QString method,
                                       std::optional<QByteArray> body,
                                       std::shared_ptr<WebRestAnswerBody> answerBody)
    : m_host(std::move(host))
    , m_generation(generation)
    , m_requestId(requestId)
    , m_bodyAddress(std::move(bodyAddress))
    , m_url(std::move(url))
    , m_method(std::move(method))
    , m_body(std::move(body))
    , m_answerBody(std::move(answerBody))
{
}

void WebRestChannelTask::didReceiveResponse(int status, const AppRESTHeaders &headers)
{
    // Built before the lock is taken, which then covers only the two inserts. Should a name occur
    // twice, the later value replaces the earlier one.
    QVariantMap fields;
    for (const auto &[name, value] : headers)
        fields.insert(name, value);
    std::lock_guard guard(m_lock);
    m_answer.insert(u"status"_s, status);
    m_answer.insert(u"headers"_s, fields);
}

void WebRestChannelTask::didReceiveData(const QByteArray &data)
{
    m_answerBody->append(data);
}

void WebRestChannelTask::didFinish()
{
    // The body ends first, so its reader can reach the end without waiting for the main thread.
    m_answerBody->finish();
    QVariantMap answer;
    {
        // Copied under the lock and delivered outside it, so the lock is not held during the
        // hand-over.
        std::lock_guard guard(m_lock);
        answer = m_answer;
    }
    deliver(std::move(answer));
}

void WebRestChannelTask::didFail(const QString &domain, int code, const QString &message)
{
    Q_UNUSED(domain)
    // Whatever of the body the page has not read yet is dropped, and its read of the body fails.
    m_answerBody->fail();
    // The code tells the page a library not ready yet (503) from a request that cannot be answered.
    deliver({{u"error"_s, message}, {u"status"_s, code}});
}

void WebRestChannelTask::deliver(QVariantMap answer)
{
    // The lambda holds copies of all it needs and not this, so it does not depend on the task
    // still being alive when it runs.
    zqHandToMainThread(
        m_host,
        [generation = m_generation, id = m_requestId, address = m_bodyAddress, answer = std::move(answer)](
            WebAppChannelHost &host) { host.deliverAnswer(generation, id, address, answer); });
}
