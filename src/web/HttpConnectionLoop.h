// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/HttpRequestHead.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct HttpConnectionLoopState;

// Accepts connections on listening sockets and reads each one's request head, then hands the connection to
// one of a few answering threads; every connection carries one request and is closed after its answer.
// What a client can hold is bounded: at most maxConnections are open at once (a new one closes the oldest
// that is still being read; while all are being answered, new ones wait in the system's queue, not as
// descriptors of this process), a connection that sends nothing is closed after idleLimit, and a head must
// be complete within headDeadline of its first byte however slowly its bytes come. Made, started and
// stopped on one thread; the answering runs on the loop's own threads.
class HttpConnectionLoop
{
public:
    struct Limits {
        int maxConnections = 32;
        int answeringThreads = 4;
        std::chrono::milliseconds idleLimit{2000};
        std::chrono::milliseconds headDeadline{5000};
    };

    // Called on an answering thread with the connected socket (blocking) and the reader of its head, whose
    // state is complete, malformed or tooLarge. It writes the answer; the loop closes the socket after.
    using Responder = std::function<void(int socket, const HttpRequestHeadReader &reader)>;

    HttpConnectionLoop(Responder responder, Limits limits);
    // Stops as stop() does with no wait.
    ~HttpConnectionLoop();
    HttpConnectionLoop(const HttpConnectionLoop &) = delete;
    HttpConnectionLoop &operator=(const HttpConnectionLoop &) = delete;

    // Serves these listening sockets, which it owns from now on (closed when the loop ends).
    void start(std::vector<int> listeners);
    // Stops accepting and reading, closes every connection not being answered, and waits at most bound for
    // the answers under way. True when every thread of the loop has ended; a thread still answering ends on
    // its own and touches nothing but the loop's shared state. Idempotent.
    bool stop(std::chrono::milliseconds bound);

private:
    std::shared_ptr<HttpConnectionLoopState> m_state;
    bool m_started = false;
};
