// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/HttpRequestHead.h"

#include <QByteArray>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

// An answer of the local web server before it is written: status, header fields and the whole body.
struct HttpAnswer {
    int status = 200;
    // None is sent when empty.
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    QByteArray body;
};

// Writes an answer to a blocking connected socket and ends it ("Connection: close"). For a request with
// a Range header a 200 answer becomes 206 with only the runs asked for (several as multipart/byteranges),
// or 416 when none lies in the body or too many were asked for; the runs are written from the body as it
// is, never copied into a larger answer. A HEAD request gets the header fields only. Writing stops at
// deadline: a client that reads slowly cannot hold the thread longer. False when the client did not take
// the whole answer. Any thread.
bool zqWriteHttpAnswer(int socket,
                       const HttpAnswer &answer,
                       const HttpRequestHead *request,
                       std::chrono::steady_clock::time_point deadline);
