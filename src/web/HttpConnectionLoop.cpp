// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/HttpConnectionLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// A connection whose head is still being read, owned by the loop's reading thread.
struct ReadingConnection {
    int socket = -1;
    Clock::time_point acceptedAt;
    // Means something only once the reader has started; headDeadline counts from here.
    Clock::time_point firstByteAt;
    HttpRequestHeadReader reader;
};

// A connection whose head has been read, waiting for an answering thread.
struct WaitingConnection {
    int socket = -1;
    HttpRequestHeadReader reader;
};

} // namespace

// Shared by the HttpConnectionLoop and each of its detached threads through a shared_ptr, so it
// lives until the last of them lets go.
struct HttpConnectionLoopState {
    HttpConnectionLoopState(HttpConnectionLoop::Responder answer, HttpConnectionLoop::Limits given)
        : responder(std::move(answer))
        , limits(given)
        , wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }

    // Runs when no thread holds the state any more, so the queue needs no lock. Connections still
    // queued at a stop are closed here, unanswered.
    ~HttpConnectionLoopState()
    {
        for (const WaitingConnection &waiting : queue)
            ::close(waiting.socket);
        if (wake >= 0)
            ::close(wake);
    }

    // Adds one to the eventfd, which stays readable until the reading thread drains it, so a wake
    // sent while that thread is busy is not lost. Several wakes merge into one.
    void wakeReader() const
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }

    void readConnections(std::vector<int> listeners);
    void answerConnections();

    const HttpConnectionLoop::Responder responder;
    const HttpConnectionLoop::Limits limits;
    const int wake;
    std::atomic<bool> stopping{false};
    // Connections handed to the answering threads and not yet closed by them.
    std::atomic<int> answering{0};

    // Guards queue and threadsRunning. stopping is atomic but is also set under this lock, for the
    // sake of threads about to wait on queued.
    std::mutex lock;
    std::condition_variable queued;
    std::condition_variable threadEnded;
    std::deque<WaitingConnection> queue;
    int threadsRunning = 0;
};

namespace
{

// The list must not be empty, as the element found is used without a check. A silent connection
// accepted 1 s ago goes before one accepted 4 s ago that has begun its head.
void closeOldest(std::vector<ReadingConnection> &reading)
{
    // A connection that has sent nothing yet goes first: it is the cheapest for an honest client to lose.
    const auto silentFirst = [](const ReadingConnection &a, const ReadingConnection &b) {
        const bool aSilent = !a.reader.started();
        const bool bSilent = !b.reader.started();
        return aSilent != bSilent ? aSilent : a.acceptedAt < b.acceptedAt;
    };
    const auto oldest = std::min_element(reading.begin(), reading.end(), silentFirst);
    ::close(oldest->socket);
    reading.erase(oldest);
}

// A short answer written without waiting, for a connection closed by the loop itself.
void sendWithoutWaiting(int socket, std::string_view answer)
{
    // The result is ignored: the socket is closed next, whether or not the client got the text.
    [[maybe_unused]] const ssize_t sent =
        ::send(socket, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

} // namespace

// The list of connections belongs to this thread alone and needs no lock. Each round polls, reads,
// hands finished heads to the answering threads, closes the late ones and then accepts.
void HttpConnectionLoopState::readConnections(std::vector<int> listeners)
{
    std::vector<ReadingConnection> connections;
    Clock::time_point acceptPausedUntil;
    std::vector<pollfd> polled;
    while (!stopping.load()) {
        const Clock::time_point now = Clock::now();
        const int open = int(connections.size()) + answering.load();
        // While every connection allowed is being answered, new ones wait in the system's queue.
        const bool accepting = open < limits.maxConnections || !connections.empty();
        polled.clear();
        // The order in polled is fixed: the wake descriptor at 0, then the listeners, then the
        // connections. The index sums below depend on it.
        polled.push_back({wake, POLLIN, 0});
        // A listener not to be served now keeps its place with no events asked for. Asking for
        // POLLIN would make poll return at once, again and again, while clients wait in its queue.
        for (const int listener : listeners)
            polled.push_back({listener, short(accepting && now >= acceptPausedUntil ? POLLIN : 0), 0});
        // The earliest moment something falls due, at most a second away.
        Clock::time_point next = now + std::chrono::seconds(1);
        for (const ReadingConnection &connection : connections) {
            polled.push_back({connection.socket, POLLIN, 0});
            next = std::min(next,
                            connection.reader.started() ? connection.firstByteAt + limits.headDeadline
                                                        : connection.acceptedAt + limits.idleLimit);
        }
        if (acceptPausedUntil > now)
            next = std::min(next, acceptPausedUntil);
        // The cast cuts off fractions, so 1 is added: with 1.4 ms left poll waits 2 ms instead of
        // waking too early and spinning until the limit.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        // A negative timeout would make poll wait without limit, so a moment already past becomes
        // 0.
        if (::poll(polled.data(), polled.size(), int(std::max<int64_t>(wait, 0))) < 0 && errno != EINTR)
            break;
        if (stopping.load())
            break;
        // Reading sets the counter back to zero; left undrained, it would end each later poll at
        // once.
        if (polled[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t drained = ::read(wake, &count, sizeof count);
        }

        // The connections first, so that a slot freed by a head read in full goes to a new one.
        std::vector<ReadingConnection> stillReading;
        stillReading.reserve(connections.size());
        const Clock::time_point afterPoll = Clock::now();
        for (size_t i = 0; i < connections.size(); ++i) {
            ReadingConnection &connection = connections[i];
            const short events = polled[1 + listeners.size() + i].revents;
            bool closed = false;
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                // At most 8 reads of 4096 bytes, 32 KiB, per connection and round, so a fast
                // sender cannot keep the others waiting. What is left makes the next poll return.
                for (int reads = 0; reads < 8; ++reads) {
                    const ssize_t n = ::recv(connection.socket, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                        break;
                    // The client went away, or ended its sending before its head did: nothing to answer.
                    if (n <= 0) {
                        closed = true;
                        break;
                    }
                    // Not moved once the head has begun, so a client sending byte by byte cannot
                    // push its deadline back.
                    if (!connection.reader.started())
                        connection.firstByteAt = afterPoll;
                    if (connection.reader.feed(std::string_view(buffer, size_t(n)))
                        != HttpRequestHeadReader::State::reading)
                        break;
                }
            }
            if (closed) {
                ::close(connection.socket);
                continue;
            }
            // Malformed and too large heads are handed over as well; the responder tells them
            // apart by the reader's state.
            if (connection.reader.state() != HttpRequestHeadReader::State::reading) {
                // Counted before it is queued: an answering thread could otherwise finish and
                // subtract first, and the count of open connections would be too low.
                answering.fetch_add(1);
                {
                    std::lock_guard guard(lock);
                    queue.push_back({connection.socket, std::move(connection.reader)});
                }
                queued.notify_one();
                continue;
            }
            // With an idleLimit of 2 s and a headDeadline of 5 s, a connection accepted at 0 s
            // whose first byte comes at 1.5 s has until 6.5 s.
            const bool late = connection.reader.started()
                                  ? afterPoll >= connection.firstByteAt + limits.headDeadline
                                  : afterPoll >= connection.acceptedAt + limits.idleLimit;
            if (late) {
                // A client that sent nothing made no request, so it is closed without a 408.
                if (connection.reader.started())
                    sendWithoutWaiting(connection.socket,
                                       "HTTP/1.1 408 Request Timeout\r\nContent-Length: "
                                       "0\r\nConnection: close\r\n\r\n");
                ::close(connection.socket);
                continue;
            }
            stillReading.push_back(std::move(connection));
        }
        // From here the list no longer lines up with polled; only the listeners' entries may still
        // be used.
        connections = std::move(stillReading);

        for (size_t l = 0; l < listeners.size(); ++l) {
            if (!(polled[1 + l].revents & POLLIN))
                continue;
            // Accepts until the queue is empty, so the listeners must be non-blocking or this
            // thread would hang here. The bound of 64 lets the open connections have their turn.
            for (int accepted = 0; accepted < 64; ++accepted) {
                const int socket = ::accept4(listeners[l], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (socket < 0) {
                    if (errno == EMFILE || errno == ENFILE) {
                        // Out of descriptors for now (others of this process hold them): give one of ours
                        // back and let the system queue the rest for a moment.
                        if (!connections.empty())
                            closeOldest(connections);
                        acceptPausedUntil = Clock::now() + std::chrono::milliseconds(100);
                    }
                    break;
                }
                // With a limit of 32, 28 being read and 4 being answered, the oldest of the 28
                // makes room. If every connection was handed over in this round, none can give way
                // and the new one is closed.
                if (int(connections.size()) + answering.load() >= limits.maxConnections) {
                    if (connections.empty()) {
                        ::close(socket);
                        break;
                    }
                    closeOldest(connections);
                }
                connections.push_back({socket, Clock::now(), {}, {}});
            }
        }
    }
    // Closes only what this thread owns; sockets already handed over are closed by an answering
    // thread or with the state.
    for (const ReadingConnection &connection : connections)
        ::close(connection.socket);
    for (const int listener : listeners)
        ::close(listener);
}

void HttpConnectionLoopState::answerConnections()
{
    for (;;) {
        WaitingConnection connection;
        {
            std::unique_lock guard(lock);
            // The condition is checked before sleeping, so a connection queued while all threads
            // were busy is still found.
            queued.wait(guard, [this] { return stopping.load() || !queue.empty(); });
            // A stop wins over a filled queue: no further answer is begun.
            if (stopping.load() || queue.empty())
                return;
            connection = std::move(queue.front());
            queue.pop_front();
        }
        // Sockets are accepted non-blocking for the reading thread, but the responder is promised
        // a blocking one. On a non-blocking socket the retry after EAGAIN in sendAll would spin
        // instead of waiting.
        const int flags = ::fcntl(connection.socket, F_GETFL);
        ::fcntl(connection.socket, F_SETFL, flags & ~O_NONBLOCK);
        // Called without the lock, so a slow answer holds up neither the reading thread nor the
        // other answers.
        responder(connection.socket, connection.reader);
        ::close(connection.socket);
        // After the close, so the count covers the descriptor while it is open, and before the
        // wake, so the reading thread sees the free place.
        answering.fetch_sub(1);
        // The reading thread may be holding new connections back until one is free.
        wakeReader();
    }
}

HttpConnectionLoop::HttpConnectionLoop(Responder responder, Limits limits)
    : m_state(std::make_shared<HttpConnectionLoopState>(std::move(responder), limits))
{
}

HttpConnectionLoop::~HttpConnectionLoop()
{
    stop(std::chrono::milliseconds(0));
}

void HttpConnectionLoop::start(std::vector<int> listeners)
{
    if (m_started)
        return;
    m_started = true;
    // The thread is counted before it is started; counted from inside, it could be missed by a
    // stop() that then reports every thread ended.
    const auto run = [](std::shared_ptr<HttpConnectionLoopState> state, auto work) {
        {
            std::lock_guard guard(state->lock);
            ++state->threadsRunning;
        }
        // The copy of the pointer keeps the state alive in the detached thread, even when the loop
        // object is gone before an answer ends.
        std::thread([state, work] {
            work(*state);
            {
                std::lock_guard guard(state->lock);
                --state->threadsRunning;
            }
            state->threadEnded.notify_all();
        }).detach();
    };
    run(m_state, [listeners](HttpConnectionLoopState &state) { state.readConnections(listeners); });
    for (int i = 0; i < m_state->limits.answeringThreads; ++i)
        run(m_state, [](HttpConnectionLoopState &state) { state.answerConnections(); });
}

bool HttpConnectionLoop::stop(std::chrono::milliseconds bound)
{
    if (!m_started)
        return true;
    {
        // Without the lock, a thread that had just found nothing to do but was not yet asleep
        // would miss the notification and wait on.
        std::lock_guard guard(m_state->lock);
        m_state->stopping.store(true);
    }
    m_state->queued.notify_all();
    // The reading thread sleeps in poll, not on the condition variable, so it needs a wake of its
    // own.
    m_state->wakeReader();
    std::unique_lock guard(m_state->lock);
    // Waiting releases the lock, which the ending threads need to count themselves down. With a
    // bound of 0 this only reports whether all have ended already.
    return m_state->threadEnded.wait_for(guard, bound, [this] { return m_state->threadsRunning == 0; });
}
