// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibraryCommandAvailability.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Crosses each library state with the command's own answer, the third argument of isEnabled.
// Commands in readyOnlyActions need both a ready library and a true answer, while doShowLog:
// follows its own answer in all four states.
TEST(LibraryCommandAvailabilityTest, ReadyOnlyCommandsWaitForAReadyLibraryOthersKeepTheirOwnAnswer)
{
    for (const LibraryState state :
         {LibraryState::initializing, LibraryState::ready, LibraryState::closing, LibraryState::closed}) {
        SCOPED_TRACE(libraryStateDescription(state).toStdString());
        const bool ready = state == LibraryState::ready;
        for (const QString &action : LibraryCommandAvailability::readyOnlyActions()) {
            EXPECT_EQ(LibraryCommandAvailability::isEnabled(action, state, true), ready)
                << action.toStdString();
            EXPECT_FALSE(LibraryCommandAvailability::isEnabled(action, state, false)) << action.toStdString();
        }
        EXPECT_TRUE(LibraryCommandAvailability::isEnabled(u"doShowLog:"_s, state, true));
        EXPECT_FALSE(LibraryCommandAvailability::isEnabled(u"doShowLog:"_s, state, false));
    }
    // Pins the length of the list, since the loop above would also pass for an empty one.
    EXPECT_EQ(LibraryCommandAvailability::readyOnlyActions().size(), 13);
}

} // namespace
