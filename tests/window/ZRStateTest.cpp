// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRState.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Equality looks at the uid of the tree node and ignores the filter: a and b hold separate node
// objects with uid c-1, and only a has a predicate, yet they are equal. A state without a node
// equals another such state and differs from a filled one, whichever side it stands on.
TEST(ZRStateTest, StatesAreEqualByTheirNodeAlone)
{
    const auto node = [](const QString &uid) {
        auto item = std::make_shared<ZRTreeObject>(u"Title"_s);
        item->setUid(uid);
        return item;
    };
    ZRState a{node(u"c-1"_s), Predicate::fromFormat(u"star == TRUE"_s)};
    const ZRState b{node(u"c-1"_s), std::nullopt};
    const ZRState other{node(u"c-2"_s), std::nullopt};
    const ZRState none;
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(other));
    EXPECT_FALSE(a.isEqual(none));
    EXPECT_FALSE(none.isEqual(a));
    EXPECT_TRUE(none.isEqual(ZRState{}));
    EXPECT_EQ(a.description(), u"<ZRState: currentTreeObject=<ZRTreeObject: uid=c-1>>"_s);
}

} // namespace
