// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"
#include "web/PluginBridge.h"

#include <memory>
#include <vector>

class AllRecordsStream;
class AppRESTOperation;
class ManagedObjectContext;

// The parts in which GET /all reads a library, each read and written at once in a worker context of its
// own: a library's uids are drawn at random from an alphabet whose characters sort as they stand ("0" to
// "9", then "a" to "z"), so bounds on their first character give parts of about the same size. A uid of
// any other form falls in exactly one part all the same (SQL and the in-memory judge both order texts by
// code point); a record without a uid is in none, as the answer leaves it out anyway. The answer holds
// the parts one after the other, each in the store's order.
constexpr size_t allRecordsPartCount = 4;

// Bytes of records a part writes before it hands them on: small enough that the page has the first of them
// at once, large enough that handing them on costs nothing beside writing them.
constexpr qsizetype allRecordsHandOnBytes = 512 * 1024;

struct AllRecordsPart {
    Predicate predicate;
    std::shared_ptr<ManagedObjectContext> snapshot;
    bool failed = false;
};

// The records of part `index` (below allRecordsPartCount) that are not deleted.
Predicate allRecordsPartPredicate(size_t index);

// Fetches and writes every part in its snapshot, each on a thread of its own (the first on the caller's),
// and hands the records to the stream as they are written; a part whose fetch fails is marked failed.
// Writing stops once the operation is cancelled. Every part is finished in the stream on return.
void readAllRecordsParts(std::vector<AllRecordsPart> &parts,
                         AllRecordsStream &stream,
                         const PluginBridge::RecordFetch &fetch,
                         const AppRESTOperation &operation);
