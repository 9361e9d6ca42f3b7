// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

// Reads the whole answer of an http or https address on the calling thread, which it blocks (with its
// own event loop) until the answer is complete. Every read is bounded: a connection must answer within
// the connect time-out, the whole read must end within the total time-out, the answer may not exceed the
// size cap, and only a few redirects are followed, never to another scheme than http(s) nor from https to
// http. Not for the main thread.
class ZRRemoteReader
{
public:
    enum class Outcome { read, refused, timedOut, tooLarge, failed, cancelled };

    struct Result {
        Outcome outcome = Outcome::failed;
        QByteArray bytes;
        // For logs: what went wrong, in plain words.
        QString description;
    };

    static constexpr std::chrono::milliseconds defaultConnectTimeout{30'000};
    static constexpr std::chrono::milliseconds defaultTotalTimeout{120'000};
    static constexpr qint64 defaultSizeCap = 200 * 1024 * 1024;
    static constexpr int defaultMaxRedirects = 5;

    std::chrono::milliseconds connectTimeout = defaultConnectTimeout;
    std::chrono::milliseconds totalTimeout = defaultTotalTimeout;
    qint64 sizeCap = defaultSizeCap;
    int maxRedirects = defaultMaxRedirects;
    // Asked now and then while reading; true ends the read as cancelled.
    std::function<bool()> isCancelled;

    // Only http and https addresses are read; anything else is refused without a request.
    Result read(const QUrl &url) const;

    static bool isReadableScheme(const QUrl &url);
};
