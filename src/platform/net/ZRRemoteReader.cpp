// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/net/ZRRemoteReader.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

bool ZRRemoteReader::isReadableScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http"_L1 || scheme == "https"_L1);
}

ZRRemoteReader::Result ZRRemoteReader::read(const QUrl &url) const
{
    Result result;
    if (!isReadableScheme(url)) {
        result.outcome = Outcome::refused;
        result.description = u"only http and https addresses are read"_s;
        return result;
    }

    // Declared before the reply so that it is destroyed after it: the reply is the manager's
    // child, and a manager that went first would delete it under the unique_ptr.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QEventLoop loop;
    bool connected = false;
    // Until something cuts the transfer short this stays at read, which the checks below take to
    // mean "still going".
    Outcome ending = Outcome::read;
    // The first reason wins. It is stored before abort(), because abort() itself makes the reply
    // emit finished, which quits the loop, and later signals must find the reason already set.
    auto end = [&](Outcome outcome, const QString &why) {
        if (ending != Outcome::read)
            return;
        ending = outcome;
        result.description = why;
        reply->abort();
    };

    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
        // The timer is never stopped; once headers or bytes have arrived, its firing has no
        // effect.
        if (!connected)
            end(Outcome::timedOut, u"no answer within the connect time-out"_s);
    });
    QTimer totalTimer;
    totalTimer.setSingleShot(true);
    QObject::connect(&totalTimer, &QTimer::timeout, &loop, [&] {
        end(Outcome::timedOut, u"the answer did not end within the time-out"_s);
    });
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        // Polled every 100 ms on the reading thread, so a cancel takes effect at the next tick,
        // not at once.
        if (isCancelled && isCancelled())
            end(Outcome::cancelled, u"cancelled"_s);
    });

    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        if (!isReadableScheme(target))
            end(Outcome::refused, u"redirected to an address that is not http(s)"_s);
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        connected = true;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length ends the read before the body is fetched. Without one, the count in
        // readyRead enforces the cap.
        if (length.isValid() && length.toLongLong() > sizeCap)
            end(Outcome::tooLarge, u"the answer is larger than the size cap"_s);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        connected = true;
        if (ending != Outcome::read)
            return;
        result.bytes += reply->readAll();
        if (result.bytes.size() > sizeCap) {
            result.bytes.clear();
            end(Outcome::tooLarge, u"the answer is larger than the size cap"_s);
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    connectTimer.start(connectTimeout);
    totalTimer.start(totalTimeout);
    cancelPoll.start(100);
    // A reply that has already finished will not emit the signal again, so nothing would quit the
    // loop.
    if (!reply->isFinished())
        loop.exec();

    // Checked before the reply's own error: an aborted reply reports a cancelled operation, which
    // would hide a time-out or a refusal behind failed. Partial bytes are dropped.
    if (ending != Outcome::read) {
        result.outcome = ending;
        result.bytes.clear();
        return result;
    }
    // Takes what no readyRead handler has collected, so the cap has to be checked once more.
    result.bytes += reply->readAll();
    if (result.bytes.size() > sizeCap) {
        result.outcome = Outcome::tooLarge;
        result.bytes.clear();
        result.description = u"the answer is larger than the size cap"_s;
        return result;
    }
    if (reply->error() != QNetworkReply::NoError) {
        result.outcome = Outcome::failed;
        result.bytes.clear();
        result.description = reply->errorString();
        return result;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        result.outcome = Outcome::failed;
        result.bytes.clear();
        result.description = u"HTTP status "_s + QString::number(status);
        return result;
    }
    result.outcome = Outcome::read;
    return result;
}
