// SPDX-License-Identifier: AGPL-3.0-or-later
// Random bytes as a request head arriving in pieces (one byte at a time for a slow client) and repeated
// (a huge head): the reader must end in the same state however the bytes are cut, never hold more than
// its bound, and a head it takes must be a path with fields of clean text.
#include "web/HttpRequestHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void check(bool holds)
{
    if (!holds)
        std::abort();
}

HttpRequestHeadReader::State read(HttpRequestHeadReader &reader, std::string_view bytes, size_t piece)
{
    HttpRequestHeadReader::State state = HttpRequestHeadReader::State::reading;
    for (size_t at = 0; at < bytes.size(); at += piece)
        state = reader.feed(bytes.substr(at, piece));
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const int repeats = 1 + data[1] % 32;
    std::string bytes;
    for (int i = 0; i < repeats; ++i)
        bytes.append(reinterpret_cast<const char *>(data + 2), size - 2);

    HttpRequestHeadReader whole;
    HttpRequestHeadReader pieces;
    HttpRequestHeadReader slow;
    const HttpRequestHeadReader::State state = whole.feed(bytes);
    check(read(pieces, bytes, piece) == state);
    check(read(slow, bytes, 1) == state);
    if (state == HttpRequestHeadReader::State::reading)
        check(bytes.size() < HttpRequestHeadReader::maxBytes + 4);
    if (state != HttpRequestHeadReader::State::complete)
        return 0;
    const HttpRequestHead &head = whole.head();
    check(head.method == pieces.head().method && head.path == pieces.head().path);
    check(!head.path.empty() && head.path.front() == '/');
    check(head.headers.size() <= HttpRequestHeadReader::maxHeaderFields);
    for (const auto &[name, value] : head.headers) {
        check(!name.empty());
        for (const char c : value)
            check(c == '\t' || static_cast<unsigned char>(c) >= 0x20);
    }
    return 0;
}
