#include "model/ZqDocumentLibrary.h"

#include "FakeDocumentLibrary.h"
#include "foundation/ZqThrowException.h"
#include "model/AssetInfo.h"
#include "support/ZqLogRecorder.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

TEST(ZqDocumentLibraryTest, CurrentLibraryIsHeldWeakly)
{
    auto library = std::make_shared<FakeDocumentLibrary>();
    zqSetCurrentLibrary(library);
    EXPECT_EQ(currentLibrary(), library);
    EXPECT_EQ(safeLibrary(), library);
    library.reset();
    EXPECT_EQ(currentLibrary(), nullptr); // released, not kept alive by the registry
    zqSetCurrentLibrary(nullptr);
}

TEST(ZqDocumentLibraryTest, SafeLibraryThrowsWithoutLibrary)
{
    zqSetCurrentLibrary(nullptr);
    ZqLogRecorder log;
    try {
        safeLibrary();
        FAIL() << "no exception";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No current library available"));
    }
    EXPECT_EQ(log.messages(ZqLogLevel_error), QStringList{QStringLiteral("No current library available")});
    // Outside debug runs the quiet lookup leaves no line.
    EXPECT_EQ(currentLibrary(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ZqDocumentLibraryTest, RegistryIsSafeAcrossThreads)
{
    auto library = std::make_shared<FakeDocumentLibrary>();
    std::atomic<int> foreign = 0;
    QThread *reader = QThread::create([&] {
        for (int n = 0; n < 5000; ++n) {
            const std::shared_ptr<ZqDocumentLibrary> seen = currentLibrary();
            if (seen && seen != library)
                ++foreign;
        }
    });
    reader->start();
    for (int n = 0; n < 5000; ++n)
        zqSetCurrentLibrary(n % 2 ? library : nullptr);
    reader->wait();
    delete reader;
    zqSetCurrentLibrary(nullptr);
    EXPECT_EQ(foreign, 0);
}

TEST(ZqDocumentLibraryTest, AssetFileComponentsFollowTheDistributedPath)
{
    AssetInfo info;
    info.clientId = QStringLiteral("client");
    for (const auto &[index, expected] :
         {std::pair{qint64(0), QStringLiteral("assets/client/1/0.dat")},
          std::pair{qint64(1234), QStringLiteral("assets/client/2/1/234.dat")}}) {
        info.index = index;
        EXPECT_EQ(zqAssetFileComponents(info, QStringLiteral(".dat")).join(QLatin1Char('/')), expected);
    }
    info.index = -1;
    ZqLogRecorder log;
    EXPECT_TRUE(zqAssetFileComponents(info, QStringLiteral(".dat")).isEmpty());
}

} // namespace
