// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <string>

// What the server checks of every request before a route sees it, kept apart from the HTTP component so
// that each rule can be tried on its own. Stateless; any thread.

// Only GET and HEAD read; every other method is refused.
bool zqIsReadingMethod(const std::string &method);

// The Host header must name the loopback host on the server's port, so that a page of another site that
// renamed itself to 127.0.0.1 (DNS rebinding) cannot read the answers.
bool zqIsLoopbackHost(const std::string &host, int port);

// A document uid as the library writes them: 1 to 64 letters, digits, "-" or "_". Nothing else reaches a
// lookup or a log line.
bool zqIsPlausibleUid(const std::string &uid);
