// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqDocumentLibrary.h"

#include "FakeDocumentLibrary.h"
#include "foundation/ZqThrowException.h"
#include "model/AssetInfo.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

namespace
{

// Checks how the model finds the open library and how an asset's file path is built from its
// index. OpenLibraryScope sets the open library for a block, and both accessors return it if it is
// a document library. Without one, zqCurrentDocumentLibrary() gives null, while
// zqSafeDocumentLibrary() logs an error and throws.
TEST(ZqDocumentLibraryTest, SeesTheOpenLibraryOnlyWhenItIsADocumentLibrary)
{
    auto library = std::make_shared<FakeDocumentLibrary>();
    {
        const OpenLibraryScope open(library);
        EXPECT_EQ(zqCurrentDocumentLibrary(), library);
        EXPECT_EQ(zqSafeDocumentLibrary(), library);
    }
    EXPECT_EQ(zqCurrentDocumentLibrary(), nullptr);
    // An open library that is no document library (an interface test's stand-in) is none to the model.
    const OpenLibraryScope other(std::make_shared<ZqOpenLibrary>());
    EXPECT_EQ(zqCurrentDocumentLibrary(), nullptr);
}

TEST(ZqDocumentLibraryTest, SafeLibraryThrowsWithoutLibrary)
{
    zqSetTestOpenLibrary(nullptr);
    ZqLogRecorder log;
    try {
        zqSafeDocumentLibrary();
        FAIL() << "no exception";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No current library available"));
    }
    EXPECT_EQ(log.messages(ZqLogLevel_error), QStringList{QStringLiteral("No current library available")});
    EXPECT_EQ(zqCurrentDocumentLibrary(), nullptr);
    // Still one line, so the null answer just above logged nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ZqDocumentLibraryTest, AssetFileComponentsFollowTheDistributedPath)
{
    AssetInfo info;
    info.clientId = QStringLiteral("client");
    // The index is split into thousands and rest, and the first number matches the count of parts:
    // 0 is one part and gives 1/0, 1234 is two and gives 2/1/234.
    for (const auto &[index, expected] :
         {std::pair{qint64(0), QStringLiteral("assets/client/1/0.dat")},
          std::pair{qint64(1234), QStringLiteral("assets/client/2/1/234.dat")}}) {
        info.index = index;
        EXPECT_EQ(zqAssetFileComponents(info, QStringLiteral(".dat")).join(QLatin1Char('/')), expected);
    }
    // A negative index has no path and yields an empty list.
    info.index = -1;
    ZqLogRecorder log;
    EXPECT_TRUE(zqAssetFileComponents(info, QStringLiteral(".dat")).isEmpty());
}

} // namespace
