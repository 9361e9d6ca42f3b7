// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebRestSchemeHandler.h"

#include "foundation/ZqLogger.h"
#include "web/ui/WebRestAnswerBody.h"
#include "web/ui/WebRestBodyDevice.h"

#include <QRandomGenerator>
#include <QWebEngineUrlRequestJob>

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Hands each REST answer's body to the page over an address that works once. offer files the body
// in m_offered under a random key; from there either requestStarted takes it and streams it
// through a WebRestBodyDevice, or withdraw and withdrawAll remove it and drop its reader.
// m_offered has no lock, so all of this must stay on the handler's own thread.
const QString answerPath = u"/answer/"_s;

} // namespace

WebRestSchemeHandler::WebRestSchemeHandler(OriginCheck isOwnOrigin, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_isOwnOrigin(std::move(isOwnOrigin))
{
}

WebRestSchemeHandler::~WebRestSchemeHandler()
{
    withdrawAll();
}

QUrl WebRestSchemeHandler::offer(std::shared_ptr<WebRestAnswerBody> body)
{
    // Unguessable: from the system's secure generator, which never fails.
    std::array<quint32, 4> words{};
    // Four words of 32 bits make a key of 128 bits, written as 32 hex digits.
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QString key =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)).toHex());
    m_offered.insert(key, std::move(body));
    QUrl address;
    address.setScheme(QString::fromLatin1(schemeName));
    address.setHost(u"localhost"_s);
    address.setPath(answerPath + key);
    return address;
}

// Looking a body up also removes it, which is what makes an address work once. An unknown key
// gives null, as does a path without the prefix.
std::shared_ptr<WebRestAnswerBody> WebRestSchemeHandler::take(const QString &path)
{
    return path.startsWith(answerPath) ? m_offered.take(path.sliced(answerPath.size())) : nullptr;
}

bool WebRestSchemeHandler::withdraw(const QUrl &address)
{
    const std::shared_ptr<WebRestAnswerBody> body = take(address.path());
    if (!body)
        return false;
    // An answering thread may still hold the body and go on appending; from here on those bytes
    // are dropped.
    body->dropReader();
    return true;
}

void WebRestSchemeHandler::withdrawAll()
{
    for (const std::shared_ptr<WebRestAnswerBody> &body : std::as_const(m_offered))
        body->dropReader();
    m_offered.clear();
}

void WebRestSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const QString path = url.path();
    if (job->requestMethod() != "GET" || url.host() != "localhost"_L1 || !path.startsWith(answerPath)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Another origin learns nothing, not even whether the key is offered: its request takes nothing away.
    if (!m_isOwnOrigin(job->initiator())) {
        zqLogWarning(u"#web Refused an answer's body to a request of another origin"_s);
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const std::shared_ptr<WebRestAnswerBody> body = take(path);
    // The key was never offered, was withdrawn, or an earlier request has already taken its body.
    if (!body) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job reads the device after this returns; it lives as long as the job.
    job->reply("application/octet-stream", new WebRestBodyDevice(body, job));
}
