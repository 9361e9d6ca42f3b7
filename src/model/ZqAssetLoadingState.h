// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

// Where the loading of one asset stands; the document detail view shows nothing, a progress indicator or
// a retry notice. The raw values are part of what views bind to.
enum class ZqAssetLoadingState { ready = 0, downloading = 1, failed = 2 };

std::optional<ZqAssetLoadingState> zqAssetLoadingStateFromRaw(qint64 raw);
