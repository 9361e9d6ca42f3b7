// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

class StoreRecord;

// The changes of one save, written to the store in one transaction: records to insert (whole), changed
// attributes of stored records, and rows to delete. The caller keeps the records alive during the save.
struct StoreChanges {
    struct Update {
        const StoreRecord *record = nullptr;
        std::vector<int> changedAttributes; // attribute indexes of the record's entity
    };

    std::vector<const StoreRecord *> inserted;
    std::vector<Update> updated;
    std::vector<std::int64_t> deleted; // primary keys
};
