// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class LocalWebServerPrivate;

// A small HTTP server on the loopback interface that hands one library's document files to local tools
// by document uid: GET /asset/<uid>?token=<token> answers the PDF, with "original" in the query the
// originally imported file. Every URL it hands out carries a random token of this run; a request without
// it, with a Host header that names another host, or with a method other than GET and HEAD is refused,
// and nothing of a request is ever echoed. What any local process can hold of it is bounded (a few dozen
// connections, a request head of 16 KB read within seconds, at most a few byte ranges of one file), so
// that no client can take the application's descriptors, memory or threads. Requests are served on the
// server's own threads. Made, started and stopped on one thread (the main one in the application).
class LocalWebServer
{
public:
    struct Asset {
        QByteArray bytes;
        QString mimeType;
    };

    // Why a request found no file; each is answered 404 and logged with its reason.
    enum class Missing { libraryGone, documentNotFound, assetNotFound };

    using Lookup = std::variant<Asset, Missing>;
    // Called on a server thread, once per asset request, with a uid of letters, digits, "-" and "_" only.
    // It may read the disk; it must never wait for the thread that stops the server.
    using AssetSource = std::function<Lookup(const QString &uid, bool original)>;

    // How long stop() waits for requests still being served; a client that sends nothing is cut off sooner.
    static constexpr std::chrono::milliseconds stopBound{10000};

    explicit LocalWebServer(AssetSource source);
    // Stops, as stop() does.
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer &) = delete;
    LocalWebServer &operator=(const LocalWebServer &) = delete;

    // Listens on 127.0.0.1 on a port the system chooses, and on ::1 on the same port where the system has
    // IPv6. False, logged, when nothing listens; port() is then -1.
    bool start();
    // Stops listening and waits at most bound for the requests being served; a request that outlives the
    // bound is left to end on its own (logged) and touches nothing of this object. Idempotent.
    void stop(std::chrono::milliseconds bound = stopBound);

    bool isListening() const;
    // The port listened on; 0 before start, -1 after a failed start.
    int port() const;
    // The run's token, 32 hexadecimal digits (128 random bits).
    const QByteArray &token() const;

    // The address of a document's file while the server listens; none otherwise.
    std::optional<QUrl> assetUrl(const QString &uid, bool original) const;
    // The same address on the server of the welcome page and token given; none for an implausible uid.
    static std::optional<QUrl> assetUrlAt(const QUrl &welcome,
                                          const QByteArray &token,
                                          const QString &uid,
                                          bool original);
    // The address without the run's token, for a copy kept where others may read it: it no longer opens
    // the file.
    static QUrl withoutToken(const QUrl &assetUrl);
    // The welcome page's address while the server listens; none otherwise.
    std::optional<QUrl> welcomeUrl() const;

private:
    std::unique_ptr<LocalWebServerPrivate> d;
};
