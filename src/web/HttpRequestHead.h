// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Without the spaces and tabs HTTP allows around a field value or a list element.
std::string_view zqHttpTrimmed(std::string_view text);
// Whether two names are the same but for the case of their ASCII letters, as HTTP compares names.
bool zqHttpSameName(std::string_view a, std::string_view b);

// One HTTP/1.x request head as the local web server reads it: the request line and the header fields,
// nothing of a body. Plain data; any thread.
struct HttpRequestHead {
    std::string method;
    // The path with its percent escapes decoded once; a target that is not a path is refused earlier.
    std::string path;
    // The query's name and value pairs in their order, each decoded once ("+" is a space).
    std::vector<std::pair<std::string, std::string>> query;
    // The header fields in their order, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;

    // How many fields carry this name (compared without case).
    int headerCount(std::string_view name) const;
    // The first field of this name; none when there is none.
    std::optional<std::string> header(std::string_view name) const;
    int queryCount(std::string_view name) const;
    std::optional<std::string> queryValue(std::string_view name) const;
};

// Reads a request head from bytes as they arrive, bounded in size: a head longer than maxBytes is refused
// before its end is seen, so a client cannot make the server hold more than that for it. Bytes after the
// head are not looked at. One connection's reader; not shared between threads.
class HttpRequestHeadReader
{
public:
    enum class State { reading, complete, malformed, tooLarge };

    // Large enough for every URL the server hands out and the headers of any browser or tool.
    static constexpr size_t maxBytes = 16 * 1024;
    static constexpr size_t maxHeaderFields = 100;

    // Takes the next bytes of the connection; returns the state after them. Once the state is no longer
    // reading, further bytes change nothing.
    State feed(std::string_view bytes);

    State state() const { return m_state; }

    // Whether any byte has come yet.
    bool started() const { return !m_buffer.empty() || m_state != State::reading; }

    // The head read, once the state is complete.
    const HttpRequestHead &head() const { return m_head; }

private:
    State parse(std::string_view text);

    std::string m_buffer;
    size_t m_searchedUpTo = 0;
    State m_state = State::reading;
    HttpRequestHead m_head;
};
