// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibrarySearchText.h"

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks that setText and addTerm return true only when the text really changes, that terms are
// joined with a space, and that cancelAnnouncement stops the delayed notification those changes
// scheduled.
TEST(LibrarySearchTextTest, ChangesAreToldApartAndACancelledAnnouncementNeverComes)
{
    int announced = 0;
    // Only the address matters: it identifies the observer when it is added and removed.
    const int observer = 0;
    ZqNotificationCenter::defaultCenter().addObserver(&observer,
                                                      zq_didChangeSearchString,
                                                      nullptr,
                                                      [&announced](const ZqNotification &) { ++announced; });
    {
        LibrarySearchText search;
        EXPECT_FALSE(search.setText(QString())); // already empty
        EXPECT_FALSE(search.addTerm(QString()));
        EXPECT_TRUE(search.addTerm(u"rent"_s));
        EXPECT_FALSE(search.setText(u"rent"_s));
        EXPECT_TRUE(search.addTerm(u"paid"_s));
        EXPECT_EQ(search.text(), u"rent paid"_s);
        search.cancelAnnouncement();
        QTest::qWait(300); // three times the delay
        EXPECT_EQ(announced, 0);
    }
    // The callback refers to the local counter, so it must not stay registered after this test.
    ZqNotificationCenter::defaultCenter().removeObserver(&observer);
}

} // namespace
