// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/LocalWebServerRequest.h"

#include <gtest/gtest.h>

// Checks the three request predicates directly, without a running server, pairing accepted inputs
// with near misses so that a host match loosened to a prefix or a method match that ignores case
// fails here.
TEST(LocalWebServerRequestTest, TakesOnlyTheLoopbackHostOnItsPort)
{
    struct Case {
        const char *host;
        bool accepted;
    };

    for (const Case &c : {Case{"127.0.0.1:8123", true},
                          Case{"[::1]:8123", true},
                          Case{"localhost:8123", true},
                          Case{"127.0.0.1", false},
                          Case{"127.0.0.1:8124", false},
                          Case{"evil.example:8123", false},
                          Case{"localhost.evil.example:8123", false},
                          Case{"127.0.0.1:8123.evil.example", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(zqIsLoopbackHost(c.host, 8123), c.accepted);
    }
}

TEST(LocalWebServerRequestTest, ReadsOnlyWithGetAndHead)
{
    EXPECT_TRUE(zqIsReadingMethod("GET"));
    EXPECT_TRUE(zqIsReadingMethod("HEAD"));
    for (const char *method : {"POST", "PUT", "DELETE", "OPTIONS", "get", "CONNECT", ""})
        EXPECT_FALSE(zqIsReadingMethod(method)) << method;
}

TEST(LocalWebServerRequestTest, TakesOnlyUidsOfPlainCharacters)
{
    EXPECT_TRUE(zqIsPlausibleUid("AbC-12_xyz"));
    // The 65 letters are allowed characters, so that entry fails on length alone. "a%2f" arrives
    // still encoded, and the percent sign itself has to be refused.
    for (const std::string &uid : {std::string(),
                                   std::string(65, 'a'),
                                   std::string(".."),
                                   std::string("a/b"),
                                   std::string("a%2f"),
                                   std::string("a b"),
                                   std::string("a\nb")})
        EXPECT_FALSE(zqIsPlausibleUid(uid)) << uid;
}
