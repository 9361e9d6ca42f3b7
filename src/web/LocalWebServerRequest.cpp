// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/LocalWebServerRequest.h"

#include <QString>

#include <algorithm>

// Compared exactly, since HTTP method names are case-sensitive: "get" is refused.
bool zqIsReadingMethod(const std::string &method)
{
    return method == "GET" || method == "HEAD";
}

// The whole text must match, port included: for port 8080, "localhost:8080" passes, "localhost"
// alone does not.
bool zqIsLoopbackHost(const std::string &host, int port)
{
    const std::string suffix = ":" + std::to_string(port);
    for (const char *name : {"127.0.0.1", "[::1]", "localhost"}) {
        if (host == std::string(name) + suffix)
            return true;
    }
    return false;
}

bool zqIsPlausibleUid(const std::string &uid)
{
    if (uid.empty() || uid.size() > 64)
        return false;
    // The ranges are spelled out in ASCII, so the result does not depend on the locale.
    return std::all_of(uid.begin(), uid.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
               || c == '_';
    });
}
