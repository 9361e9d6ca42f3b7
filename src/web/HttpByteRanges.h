// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A run of bytes of a file, first and last byte included.
struct HttpByteRange {
    int64_t first = 0;
    int64_t last = 0;

    int64_t length() const { return last - first + 1; }

    bool operator==(const HttpByteRange &) const = default;
};

// What a Range header asks of a file of a given size.
struct HttpRangeRequest {
    enum class Kind {
        // Answer the whole file: no Range header, one this server does not read, or one that asks for
        // all of it.
        whole,
        // Answer these runs, sorted, none overlapping or touching another.
        partial,
        // Answer 416: no run lies in the file, or more runs were asked for than a client needs.
        unsatisfiable
    };
    Kind kind = Kind::whole;
    std::vector<HttpByteRange> ranges;
};

// Reads a Range header ("bytes=0-99,200-", "bytes=-500") against a file of size bytes. Runs that
// overlap or touch are merged, so no answer holds a byte twice; more than maxHttpRanges runs are refused,
// so a short request cannot ask for an answer many times the file's size. A header that does not parse is
// not read at all (the whole file is answered), as HTTP allows. Stateless; any thread.
constexpr int maxHttpRanges = 8;
HttpRangeRequest zqReadRangeHeader(std::string_view header, int64_t size);
