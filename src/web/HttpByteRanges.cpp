// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/HttpByteRanges.h"

#include "web/HttpRequestHead.h"

#include <algorithm>
#include <optional>

namespace
{

// A byte position: 1 to 18 digits, so that no sum of two overflows.
std::optional<int64_t> position(std::string_view digits)
{
    // Only digits pass, so a sign or an inner space makes the whole header unread. An empty text
    // fails too, which is how a lone "-" is turned away.
    if (digits.empty() || digits.size() > 18)
        return std::nullopt;
    int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

HttpRangeRequest zqReadRangeHeader(std::string_view header, int64_t size)
{
    HttpRangeRequest whole;
    const size_t equals = header.find('=');
    // An empty file has no last byte, and size - 1 below would be -1, so it is answered whole.
    if (equals == std::string_view::npos || !zqHttpSameName(zqHttpTrimmed(header.substr(0, equals)), "bytes")
        || size <= 0)
        return whole;

    std::vector<HttpByteRange> runs;
    int asked = 0;
    std::string_view rest = header.substr(equals + 1);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view spec = zqHttpTrimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // A list may hold empty elements; they ask for nothing.
        if (spec.empty())
            continue;
        // Counted before merging: nine runs are refused even if they would join into one.
        if (++asked > maxHttpRanges)
            return {HttpRangeRequest::Kind::unsatisfiable, {}};
        const size_t dash = spec.find('-');
        if (dash == std::string_view::npos)
            return whole;
        const std::string_view from = spec.substr(0, dash);
        const std::string_view to = spec.substr(dash + 1);
        if (from.empty()) {
            // The last n bytes.
            const std::optional<int64_t> suffix = position(to);
            if (!suffix)
                return whole;
            // "-500" of 1200 bytes gives 700-1199, and of 300 bytes 0-299. "-0" counts as asked
            // but adds no run, so alone it ends as unsatisfiable.
            if (*suffix > 0)
                runs.push_back({std::max<int64_t>(0, size - *suffix), size - 1});
            continue;
        }
        // "first-last", or "first-" for the rest of the file.
        const std::optional<int64_t> first = position(from);
        const std::optional<int64_t> last = to.empty() ? std::optional<int64_t>(size - 1) : position(to);
        // The order is checked only for a written end: "2000-" of 1000 bytes has last 999, yet it
        // is well formed and merely lies past the end.
        if (!first || !last || (!to.empty() && *last < *first))
            return whole;
        if (*first < size)
            runs.push_back({*first, std::min(*last, size - 1)});
    }
    // Reached by "bytes=" or a list of nothing but commas.
    if (asked == 0)
        return whole;
    if (runs.empty())
        return {HttpRangeRequest::Kind::unsatisfiable, {}};

    // Sorted by start, a run can only join the last merged one, so one pass is enough.
    std::sort(runs.begin(), runs.end(), [](const HttpByteRange &a, const HttpByteRange &b) {
        return a.first < b.first || (a.first == b.first && a.last < b.last);
    });
    std::vector<HttpByteRange> merged;
    for (const HttpByteRange &run : runs) {
        // The + 1 joins runs that touch: 0-99, 100-199 and 150-300 become 0-300, while 0-99 and
        // 101-199 stay apart.
        if (!merged.empty() && run.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, run.last);
        else
            merged.push_back(run);
    }
    // Runs that add up to the whole file get the plain 200 answer rather than a 206.
    if (merged.size() == 1 && merged.front().first == 0 && merged.front().last == size - 1)
        return whole;
    return {HttpRangeRequest::Kind::partial, std::move(merged)};
}
