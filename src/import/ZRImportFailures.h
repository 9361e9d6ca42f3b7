// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ZqOperation;
class ZRImportSession;

// What the user reads about the items of a batch that could not be imported: one alert per batch, with
// every failed item's line, once the batch's last operation has ended.

// The lines of an alert at most: more would not fit on the screen; the count still says how many.
constexpr int zqShownImportFailures = 10;

// Shows the session's failed items and the number of duplicates it skipped in one alert and empties
// both, so that a later batch of the same session does not show them again. Nothing for a session
// without either, and nothing for a batch of an observed folder (sourceID set), whose failures only reach
// the log. Main thread.
void zqShowImportFailures(ZRImportSession &session);

// Arranges for zqShowImportFailures() to run on the main queue once every one of the operations has
// finished (run, failed or cancelled). Before they are queued; it takes their completion blocks.
void zqReportImportFailuresWhenFinished(const std::vector<std::shared_ptr<ZqOperation>> &operations,
                                        const std::shared_ptr<ZRImportSession> &session);

// Runs done once every one of the operations has finished (run, failed or cancelled), on the thread of the
// last one; at once when there are none. Before they are queued; it takes their completion blocks.
void zqWhenImportsFinished(const std::vector<std::shared_ptr<ZqOperation>> &operations,
                           std::function<void()> done);
