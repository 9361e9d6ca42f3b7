// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class QWebEngineProfile;

// A profile that keeps nothing on disk: no storage name (off the record), its cache in memory, no
// persistent cookies, no spell checking. Each page user owns one; its pages must go before it. Main thread.
std::unique_ptr<QWebEngineProfile> zqNewOffTheRecordProfile();
