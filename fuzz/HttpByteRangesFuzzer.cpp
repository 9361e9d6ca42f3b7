// SPDX-License-Identifier: AGPL-3.0-or-later
// Random Range headers against a file size taken from the input: the runs answered must be sorted, apart,
// inside the file and few, so that no answer is larger than the file.
#include "web/HttpByteRanges.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t fileSize = 0;
    std::memcpy(&fileSize, data, sizeof fileSize);
    const std::string_view header(reinterpret_cast<const char *>(data + 4), size - 4);
    const HttpRangeRequest read = zqReadRangeHeader(header, int64_t(fileSize));
    if (read.kind != HttpRangeRequest::Kind::partial) {
        if (!read.ranges.empty())
            std::abort();
        return 0;
    }
    if (read.ranges.empty() || read.ranges.size() > size_t(maxHttpRanges))
        std::abort();
    int64_t total = 0;
    int64_t previousLast = -2;
    for (const HttpByteRange &run : read.ranges) {
        if (run.first <= previousLast + 1 || run.last < run.first || run.first < 0
            || run.last >= int64_t(fileSize))
            std::abort();
        previousLast = run.last;
        total += run.length();
    }
    if (total > int64_t(fileSize))
        std::abort();
    return 0;
}
