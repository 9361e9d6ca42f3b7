// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/HttpAnswer.h"
#include "web/HttpConnectionLoop.h"
#include "web/LocalWebServer.h"

#include <memory>

// What the answering threads read: the source, the token and the port a Host header must name. Shared
// with the loop's threads, so one left running past the stop bound still has what it uses.
struct LocalWebServerRoutes {
    std::weak_ptr<const LocalWebServer::AssetSource> source;
    QByteArray token;
    int port = 0;

    // The answer to one request head.
    HttpAnswer answer(const HttpRequestHead &request) const;
};

class LocalWebServerPrivate
{
public:
    explicit LocalWebServerPrivate(LocalWebServer::AssetSource source);

    std::shared_ptr<const LocalWebServer::AssetSource> source;
    QByteArray token;
    int port = 0;
    std::unique_ptr<HttpConnectionLoop> loop;
};
