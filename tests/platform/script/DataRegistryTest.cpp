// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/DataRegistry.h"

#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

// Checks the registry that keeps bytes under an identifier and hands them out as Base64 chunks.
// The tests all use the one shared instance, so each takes identifiers of its own and removes them
// at the end.
TEST(DataRegistryTest, StoringAgainReplacesAndRemovingTwiceIsHarmless)
{
    DataRegistry &registry = DataRegistry::shared();
    registry.store("first", u"replace-test"_s);
    registry.store("second!", u"replace-test"_s);
    // The size counts raw bytes, 7 for the second value, not the longer Base64 text.
    EXPECT_EQ(registry.dataSize(u"replace-test"_s), 7);
    EXPECT_EQ(registry.getChunk(u"replace-test"_s, 0, 100),
              QString::fromLatin1(QByteArray("second!").toBase64()));
    registry.remove(u"replace-test"_s);
    registry.remove(u"replace-test"_s);
    EXPECT_FALSE(registry.dataSize(u"replace-test"_s).has_value());
}

TEST(DataRegistryTest, RequestsThatCouldOverflowAreRefused)
{
    DataRegistry &registry = DataRegistry::shared();
    registry.store("0123456789", u"range-test"_s);
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Started after storing, so the four warnings counted below come from the four refused
    // requests alone.
    const ZqLogRecorder log;
    // 1 plus the largest value would overflow when the end of the range is computed.
    EXPECT_FALSE(registry.getChunk(u"range-test"_s, 1, largest).has_value());
    EXPECT_FALSE(registry.getChunk(u"range-test"_s, largest, 1).has_value());
    EXPECT_FALSE(registry.getChunk(u"range-test"_s, 0, -1).has_value());
    EXPECT_FALSE(registry.getChunk(u"absent-test"_s, 0, 1).has_value());
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#js Invalid chunk request for '"_s).size(), 4);
    // From offset 0 the same length does not overflow, so it is valid and cut down to the 10 bytes
    // there are.
    EXPECT_EQ(registry.getChunk(u"range-test"_s, 0, largest),
              QString::fromLatin1(QByteArray("0123456789").toBase64()));
    registry.remove(u"range-test"_s);
}

TEST(DataRegistryTest, ReadersAndWritersOnManyThreads)
{
    DataRegistry &registry = DataRegistry::shared();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&registry, t] {
            // With an identifier per thread the expected values are certain; only the registry
            // itself is contended.
            const QString identifier = u"thread-test-%1"_s.arg(t);
            for (int i = 0; i < 200; ++i) {
                // Each round is one byte longer, so an outdated value would show in the size.
                const QByteArray bytes(i + 1, char('a' + t));
                registry.store(bytes, identifier);
                EXPECT_EQ(registry.dataSize(identifier), i + 1);
                EXPECT_EQ(registry.getChunk(identifier, 0, i + 1), QString::fromLatin1(bytes.toBase64()));
            }
            registry.remove(identifier);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}
