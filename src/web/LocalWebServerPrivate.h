// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/LocalWebServer.h"

#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace httplib
{
class Server;
}

// One listening socket: its server and the thread that serves it. The thread holds the server too, so a
// thread left running past the stop bound still has what it uses.
struct LocalWebServerListener {
    std::shared_ptr<httplib::Server> server;
    std::shared_future<void> ended;
};

class LocalWebServerPrivate
{
public:
    explicit LocalWebServerPrivate(LocalWebServer::AssetSource source);

    // Builds a server with the routes and limits; the route handlers own copies of what they use.
    std::shared_ptr<httplib::Server> makeServer() const;
    // Serves the bound server on a thread of its own.
    void serve(std::shared_ptr<httplib::Server> server);

    std::shared_ptr<const LocalWebServer::AssetSource> source;
    QByteArray token;
    int port = 0;
    // The port the Host header must name, shared with the handlers of both sockets.
    std::shared_ptr<std::atomic<int>> boundPort = std::make_shared<std::atomic<int>>(0);
    std::vector<LocalWebServerListener> listeners;
};
