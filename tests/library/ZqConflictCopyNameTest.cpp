// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqConflictCopyName.h"

#include <gtest/gtest.h>

namespace
{

// Runs a table of file names through zqConflictCopyOriginalName and compares each result with the
// name the copy was made from. A row with an original must return exactly that name, and a row
// with nullptr must return no value. The loop in the single test does both checks and adds the
// tried name to a failure, since the rows have no names of their own.
struct NameCase {
    const char *name;
    const char *original; // nullptr: not a conflict copy
};

// The mark sits before the last extension only: "a.tar" + mark + ".gz" gives back "a.tar.gz". Near
// misses are listed too, such as a short date, a lower-case device part, a leading dot or nothing
// before the mark.
const NameCase nameCases[] = {
    {"info.sync-conflict-20261227-031500-ABCDEFG.json", "info.json"},
    {"5.sync-conflict-20261227-031500-7QX2M4P.dat", "5.dat"},
    {"README.sync-conflict-20261227-031500-ABCDEFG", "README"},
    {"a.tar.sync-conflict-20261227-031500-ABCDEFG.gz", "a.tar.gz"},
    {"info (conflicted copy 2026-12-27 031500).json", "info.json"},
    {"info (Someone's conflicted copy 2026-12-27).json", "info.json"},
    {"info (Someone's Conflicted Copy 2026-12-27).json", "info.json"},
    {"info_conflict-20261227-031500.json", "info.json"},
    {"info.json", nullptr},
    {"0.dat", nullptr},
    {".info.sync-conflict-20261227-031500-ABCDEFG.json", nullptr},
    {".syncthing.info.json.tmp", nullptr},
    {"info.sync-conflict-2026-ABCDEFG.json", nullptr},
    {"info.sync-conflict-20261227-031500-abcdefg.json", nullptr},
    {"info (copy 2026-12-27).json", nullptr},
    {".sync-conflict-20261227-031500-ABCDEFG.json", nullptr},
    {"", nullptr},
};

} // namespace

TEST(ZqConflictCopyNameTest, RecognisesTheSyncToolsMarks)
{
    for (const NameCase &c : nameCases) {
        const std::optional<QString> original = zqConflictCopyOriginalName(QString::fromUtf8(c.name));
        if (c.original) {
            // Has to be an ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(original) << c.name;
            EXPECT_EQ(*original, QString::fromUtf8(c.original)) << c.name;
        } else {
            // The streamed part is evaluated only when the check fails, so original holds a value
            // whenever it is dereferenced here.
            EXPECT_FALSE(original) << c.name << " -> " << original->toStdString();
        }
    }
}
