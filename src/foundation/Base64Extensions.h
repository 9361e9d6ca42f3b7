// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

// The Base64 forms the application writes and the lenient reading it accepts. Stateless; any thread.

// URL-safe Base64 without padding: the form of binary data in JSON and of checksum texts.
QByteArray zqBase64UrlText(const QByteArray &bytes);

// The bytes of Base64 text in either alphabet (standard or URL-safe), with or without padding; none for
// text that does not decode.
std::optional<QByteArray> zqDecodeLenientBase64(QStringView text);
