// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqExceptionBridge.h"
#include "web/AppRESTTask.h"

#include <mutex>

// A request of the page as a test makes it; records how it was answered. With stopped set it raises the
// platform exception a stopped request raises. Thread-safe.
class FakeRESTTask : public AppRESTTask
{
public:
    // A body of nullptr: the request has none.
    FakeRESTTask(std::optional<QUrl> url, QString method = {}, const char *body = nullptr)
        : m_url(std::move(url))
        , m_method(std::move(method))
        , m_hasBody(body != nullptr)
        , m_body(body)
    {
    }

    std::optional<QUrl> requestUrl() const override { return m_url; }

    QString httpMethod() const override { return m_method; }

    std::optional<QByteArray> httpBody() const override
    {
        // Keeps a request without a body apart from one with an empty body: nullptr gives nullopt,
        // "" gives an empty array.
        if (!m_hasBody)
            return std::nullopt;
        return m_body;
    }

    void didReceiveResponse(int status, const AppRESTHeaders &headers) override
    {
        // Must come before the guard. raiseWhenStopped locks m_lock itself, and std::mutex cannot
        // be locked twice by one thread. As it throws before anything is stored, a stopped task
        // keeps no trace of the call.
        raiseWhenStopped();
        std::lock_guard guard(m_lock);
        m_status = status;
        m_headers = headers;
        m_calls.push_back("response");
    }

    void didReceiveData(const QByteArray &data) override
    {
        raiseWhenStopped();
        std::lock_guard guard(m_lock);
        // Appended, so an answer sent in parts can be read as one body; the number of parts is the
        // number of "data" entries in m_calls.
        m_data += data;
        m_calls.push_back("data");
    }

    void didFinish() override
    {
        raiseWhenStopped();
        std::lock_guard guard(m_lock);
        m_calls.push_back("finish");
    }

    void didFail(const QString &domain, int code, const QString &message) override
    {
        raiseWhenStopped();
        std::lock_guard guard(m_lock);
        // Code 404 with the message "Missing id" reads as the domain, then "404 Missing id".
        m_failure = domain + u' ' + QString::number(code) + u' ' + message;
        m_calls.push_back("fail");
    }

    // Affects the answering calls that start after it; what was recorded before stays.
    void setStopped(bool stopped)
    {
        std::lock_guard guard(m_lock);
        m_stopped = stopped;
    }

    // Returns a copy made under the lock, so a test can compare it while another thread still
    // answers. The getters below do the same.
    std::vector<std::string> calls() const
    {
        std::lock_guard guard(m_lock);
        return m_calls;
    }

    int status() const
    {
        std::lock_guard guard(m_lock);
        return m_status;
    }

    AppRESTHeaders headers() const
    {
        std::lock_guard guard(m_lock);
        return m_headers;
    }

    QByteArray data() const
    {
        std::lock_guard guard(m_lock);
        return m_data;
    }

    QString failure() const
    {
        std::lock_guard guard(m_lock);
        return m_failure;
    }

private:
    // Throws with the guard held; unwinding releases it, so the task can still be read afterwards.
    void raiseWhenStopped()
    {
        std::lock_guard guard(m_lock);
        if (m_stopped)
            throw ZqPlatformException(QStringLiteral("RequestStopped"),
                                      QStringLiteral("This task has already been stopped"));
    }

    std::optional<QUrl> m_url;
    QString m_method;
    // Needed beside m_body, since a byte array made from nullptr is empty just like one made from
    // "".
    bool m_hasBody;
    QByteArray m_body;
    // Guards the members below it. Those above are set in the constructor and never change, so
    // they are read without it. Mutable so that the const getters can lock it.
    mutable std::mutex m_lock;
    bool m_stopped = false;
    std::vector<std::string> m_calls;
    // Stays 0 until a response is recorded.
    int m_status = 0;
    AppRESTHeaders m_headers;
    QByteArray m_data;
    QString m_failure;
};
