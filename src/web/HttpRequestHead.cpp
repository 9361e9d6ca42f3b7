// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/HttpRequestHead.h"

#include <QByteArray>

#include <algorithm>

namespace
{

// The characters of a method or a header name (RFC 9110 "tchar").
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// A field value may hold visible characters, spaces, tabs and bytes above 127; no control character.
bool isFieldValue(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
    });
}

// Decodes percent escapes once, as Qt reads them.
std::string percentDecoded(std::string_view text, bool plusIsSpace)
{
    QByteArray bytes(text.data(), qsizetype(text.size()));
    if (plusIsSpace)
        bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes).toStdString();
}

std::vector<std::pair<std::string, std::string>> queryPairs(std::string_view query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty())
            continue;
        const size_t equals = item.find('=');
        pairs.emplace_back(percentDecoded(item.substr(0, equals), true),
                           equals == std::string_view::npos ? std::string()
                                                            : percentDecoded(item.substr(equals + 1), true));
    }
    return pairs;
}

} // namespace

std::string_view zqHttpTrimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool zqHttpSameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

int HttpRequestHead::headerCount(std::string_view name) const
{
    return int(std::count_if(headers.begin(), headers.end(), [name](const auto &field) {
        return zqHttpSameName(field.first, name);
    }));
}

std::optional<std::string> HttpRequestHead::header(std::string_view name) const
{
    for (const auto &[fieldName, value] : headers) {
        if (zqHttpSameName(fieldName, name))
            return value;
    }
    return std::nullopt;
}

int HttpRequestHead::queryCount(std::string_view name) const
{
    return int(
        std::count_if(query.begin(), query.end(), [name](const auto &item) { return item.first == name; }));
}

std::optional<std::string> HttpRequestHead::queryValue(std::string_view name) const
{
    for (const auto &[itemName, value] : query) {
        if (itemName == name)
            return value;
    }
    return std::nullopt;
}

HttpRequestHeadReader::State HttpRequestHeadReader::feed(std::string_view bytes)
{
    if (m_state != State::reading)
        return m_state;
    // Empty lines before the request line are skipped, as HTTP asks of a server.
    while (m_buffer.empty() && !bytes.empty() && (bytes.front() == '\r' || bytes.front() == '\n'))
        bytes.remove_prefix(1);
    const size_t room = maxBytes - m_buffer.size();
    m_buffer.append(bytes.substr(0, room));
    // The head ends at the first empty line: "\n" then "\n", with an optional "\r" before each.
    for (; m_searchedUpTo < m_buffer.size(); ++m_searchedUpTo) {
        if (m_buffer[m_searchedUpTo] != '\n' || m_searchedUpTo == 0)
            continue;
        size_t before = m_searchedUpTo - 1;
        if (m_buffer[before] == '\r') {
            if (before == 0)
                continue;
            --before;
        }
        if (m_buffer[before] == '\n') {
            m_state = parse(std::string_view(m_buffer).substr(0, before + 1));
            m_buffer.clear();
            m_buffer.shrink_to_fit();
            return m_state;
        }
    }
    if (m_buffer.size() >= maxBytes || bytes.size() > room)
        m_state = State::tooLarge;
    return m_state;
}

HttpRequestHeadReader::State HttpRequestHeadReader::parse(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    if (lines.empty() || lines.size() - 1 > maxHeaderFields)
        return lines.empty() ? State::malformed : State::tooLarge;

    // The request line: method, target and version, each separated by one space.
    const std::string_view requestLine = lines.front();
    const size_t firstSpace = requestLine.find(' ');
    const size_t lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
        return State::malformed;
    const std::string_view method = requestLine.substr(0, firstSpace);
    const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(lastSpace + 1);
    if (!isToken(method) || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return State::malformed;
    // Only a path with an optional query is a target this server answers; no control, space or byte
    // above 127 may be in it.
    if (target.empty() || target.front() != '/'
        || !std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; }))
        return State::malformed;

    HttpRequestHead head;
    head.method = std::string(method);
    const size_t question = target.find('?');
    head.path = percentDecoded(target.substr(0, question), false);
    if (question != std::string_view::npos)
        head.query = queryPairs(target.substr(question + 1));

    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A line that continues the one before (obsolete folding) could hide a field from one reader
        // and show it to another; it is refused, as is a name with a space before its colon.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return State::malformed;
        const std::string_view value = zqHttpTrimmed(line.substr(colon + 1));
        if (!isFieldValue(value))
            return State::malformed;
        head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    m_head = std::move(head);
    return State::complete;
}
