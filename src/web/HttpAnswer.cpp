// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/HttpAnswer.h"

#include "web/HttpByteRanges.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace
{

using Clock = std::chrono::steady_clock;

// Between the parts of a multipart answer; the parts are bytes of a stored file, which could hold any
// text, so the boundary is checked against them.
constexpr std::string_view boundaryBase = "dorvane-kestrum-byteranges-7c1e4a";

// A new status needs its own case here: the default gives any number not listed the phrase of a
// 500, while the number itself is sent as it is.
const char *reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Internal Server Error";
    }
}

// Returns true once the kernel has taken every byte, and false at the deadline or on a send error.
// Empty text counts as sent, whatever the time.
bool sendAll(int socket, std::string_view bytes, Clock::time_point deadline)
{
    // Little more than a socket buffer at a time, so that the deadline is looked at often.
    constexpr size_t chunk = 256 * 1024;
    while (!bytes.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        // Must come before the timeout is set: a SO_SNDTIMEO of zero means waiting without limit,
        // not returning at once.
        if (left.count() <= 0)
            return false;
        // With 7.2 s left the first send may block for 5 s; if it took nothing, the next gets the
        // remaining 2.2 s, as {2, 200000}.
        const auto wait = std::min<std::chrono::microseconds>(left, std::chrono::seconds(5));
        const timeval timeout{time_t(wait.count() / 1000000), suseconds_t(wait.count() % 1000000)};
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t sent = ::send(socket, bytes.data(), std::min(bytes.size(), chunk), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // On a blocking socket this means the timeout passed with nothing taken, so the loop goes
        // round to look at the deadline again.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return false;
        // send may take less than it was offered; the rest goes in the next round.
        bytes.remove_prefix(size_t(sent));
    }
    return true;
}

// Ends for any body, since a boundary longer than the body cannot occur in it. The whole body is
// searched, not just the runs asked for.
std::string boundaryFor(const QByteArray &body)
{
    std::string boundary(boundaryBase);
    while (body.contains(QByteArrayView(boundary.data(), qsizetype(boundary.size()))))
        boundary += 'x';
    return boundary;
}

} // namespace

// Plans the whole answer before sending, because Content-Length goes out ahead of the body. The
// pieces are views into answer.body and partHeads, so both must stay unchanged until the last
// send.
bool zqWriteHttpAnswer(int socket,
                       const HttpAnswer &answer,
                       const HttpRequestHead *request,
                       std::chrono::steady_clock::time_point deadline)
{
    const std::string_view body(answer.body.constData(), size_t(answer.body.size()));
    int status = answer.status;
    std::string contentType = answer.contentType;
    std::vector<std::string> partHeads;
    // The body as the pieces written after the head: a part head, then the bytes it names.
    std::vector<std::string_view> pieces;
    std::vector<std::pair<std::string, std::string>> fields = answer.headers;

    // Keeps its default kind, whole, unless a Range header is read below; an answer other than
    // 200, or one with a null request, goes out uncut.
    HttpRangeRequest ranges;
    if (status == 200 && request) {
        fields.emplace_back("Accept-Ranges", "bytes");
        // No validator is ever sent, so a conditional range can never match: the whole body goes.
        if (const std::optional<std::string> range = request->header("Range");
            range && request->headerCount("Range") == 1 && !request->header("If-Range"))
            ranges = zqReadRangeHeader(*range, int64_t(body.size()));
    }
    const std::string size = std::to_string(body.size());
    switch (ranges.kind) {
    case HttpRangeRequest::Kind::whole:
        pieces.push_back(body);
        break;
    case HttpRangeRequest::Kind::unsatisfiable:
        status = 416;
        contentType.clear();
        fields.emplace_back("Content-Range", "bytes */" + size);
        break;
    case HttpRangeRequest::Kind::partial:
        status = 206;
        // One run needs no multipart wrapping and keeps the body's own type: 200-299 of 1000 bytes
        // gives "bytes 200-299/1000" and a length of 100.
        if (ranges.ranges.size() == 1) {
            const HttpByteRange &run = ranges.ranges.front();
            fields.emplace_back("Content-Range",
                                "bytes " + std::to_string(run.first) + "-" + std::to_string(run.last) + "/"
                                    + size);
            pieces.push_back(body.substr(size_t(run.first), size_t(run.length())));
            break;
        }
        const std::string boundary = boundaryFor(answer.body);
        // Room for every part head and the closing line at once: pieces holds views into these
        // strings, and a vector that grew would move them and could leave the views dangling.
        partHeads.reserve(ranges.ranges.size() + 1);
        for (const HttpByteRange &run : ranges.ranges) {
            // The leading line break ends the bytes of the part before, which carry none of their
            // own.
            partHeads.push_back(
                "\r\n--" + boundary + "\r\n"
                + (contentType.empty() ? std::string() : "Content-Type: " + contentType + "\r\n")
                + "Content-Range: bytes " + std::to_string(run.first) + "-" + std::to_string(run.last) + "/"
                + size + "\r\n\r\n");
            pieces.push_back(partHeads.back());
            pieces.push_back(body.substr(size_t(run.first), size_t(run.length())));
        }
        partHeads.push_back("\r\n--" + boundary + "--\r\n");
        pieces.push_back(partHeads.back());
        // Replaced only after the loop, as each part head names the type of the stored body.
        contentType = "multipart/byteranges; boundary=" + boundary;
        break;
    }

    size_t length = 0;
    for (const std::string_view piece : pieces)
        length += piece.size();
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    if (!contentType.empty())
        head += "Content-Type: " + contentType + "\r\n";
    for (const auto &[name, value] : fields)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    if (!sendAll(socket, head, deadline))
        return false;
    // The head above still states the length that a GET would be sent.
    if (request && request->method == "HEAD")
        return true;
    // Stops at the first piece that fails. The pieces share one deadline with the head, so many
    // parts get no extra time.
    return std::all_of(pieces.begin(), pieces.end(), [&](std::string_view piece) {
        return sendAll(socket, piece, deadline);
    });
}
