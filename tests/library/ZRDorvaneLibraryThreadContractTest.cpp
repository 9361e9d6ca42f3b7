// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "library/ZRDorvaneLibrary.h"
#include "support/BrokenThreadContracts.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Checks which ZRDorvaneLibrary calls belong to the main thread and which are open to workers. One
// table of named calls feeds two tests: run on the main thread, the calls may record no broken
// contract; run on another thread, each must record exactly one that contains its name. A third
// test makes a separate set of reads on another thread and expects no record. The fixture opens a
// ready library before each test and closes it afterwards.
struct MainThreadAccessor {
    // Searched for in the recorded line, so it has to be spelled as the contract report spells it.
    const char *name;
    std::function<void(ZRDorvaneLibrary &)> call;
};

// Built on the first call and shared by both table tests, so an entry added here is checked on the
// main thread and on a worker.
const std::vector<MainThreadAccessor> &mainThreadAccessors()
{
    static const std::vector<MainThreadAccessor> accessors{
        {"moc", [](ZRDorvaneLibrary &library) { library.moc(); }},
        {"safeMOC", [](ZRDorvaneLibrary &library) { library.safeMOC(); }},
        {"core", [](ZRDorvaneLibrary &library) { library.core(); }},
        {"settingsShare", [](ZRDorvaneLibrary &library) { library.settingsShare(); }},
        {"settingsLocal", [](ZRDorvaneLibrary &library) { library.settingsLocal(); }},
        {"currency", [](ZRDorvaneLibrary &library) { library.currency(); }},
        {"usedCurrencies", [](ZRDorvaneLibrary &library) { library.usedCurrencies(); }},
        {"supportedCurrencies", [](ZRDorvaneLibrary &library) { library.supportedCurrencies(); }},
        {"viewState", [](ZRDorvaneLibrary &library) { library.viewState(); }},
        {"setViewState", [](ZRDorvaneLibrary &library) { library.setViewState(nullptr); }},
        {"searchString", [](ZRDorvaneLibrary &library) { library.searchString(); }},
        {"setSearchString", [](ZRDorvaneLibrary &library) { library.setSearchString(QStringLiteral("x")); }},
        {"doAddSearchTerm", [](ZRDorvaneLibrary &library) { library.doAddSearchTerm(QStringLiteral("x")); }},
        {"documentEvents", [](ZRDorvaneLibrary &library) { library.documentEvents(); }},
        {"nextReferenceNumber", [](ZRDorvaneLibrary &library) { library.nextReferenceNumber(); }},
        {"updateNextReferenceNumber", [](ZRDorvaneLibrary &library) { library.updateNextReferenceNumber(); }},
        {"sendersArrayController", [](ZRDorvaneLibrary &library) { library.sendersArrayController(); }},
        {"categoriesArrayController", [](ZRDorvaneLibrary &library) { library.categoriesArrayController(); }},
        {"tagsArrayController", [](ZRDorvaneLibrary &library) { library.tagsArrayController(); }},
        {"storage", [](ZRDorvaneLibrary &library) { library.storage(); }},
        {"syncEngine", [](ZRDorvaneLibrary &library) { library.syncEngine(); }},
        {"importModule", [](ZRDorvaneLibrary &library) { library.importModule(); }},
    };
    return accessors;
}

class ZRDorvaneLibraryThreadContractTest : public testing::Test
{
protected:
    void SetUp() override { library = fixture.openReady(); }

    void TearDown() override { library->close(); }

    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library;
};

} // namespace

TEST_F(ZRDorvaneLibraryThreadContractTest, MainThreadAccessorsHoldOnTheMainThread)
{
    const BrokenThreadContracts broken;
    for (const MainThreadAccessor &accessor : mainThreadAccessors())
        accessor.call(*library);
    EXPECT_TRUE(broken.lines().isEmpty()) << broken.lines().join(u'\n').toStdString();
}

TEST_F(ZRDorvaneLibraryThreadContractTest, MainThreadAccessorsFireOnAWorker)
{
    // GTEST_SKIP returns from the test body. Without it, a build that records nothing would fail
    // the count of one below.
    if constexpr (!zqThreadContractsChecked)
        GTEST_SKIP() << "release builds do not check thread contracts";
    for (const MainThreadAccessor &accessor : mainThreadAccessors()) {
        // A new recorder for each accessor keeps the count its own: with a shared one the second
        // accessor would already see two lines.
        const BrokenThreadContracts broken;
        BrokenThreadContracts::runOnOtherThread([&] { accessor.call(*library); });
        // Ends the test on a wrong count, so first() below is not called on an empty list.
        ASSERT_EQ(broken.lines().size(), 1) << accessor.name;
        // The search is case-sensitive, so a line naming only setSearchString does not pass for
        // searchString.
        EXPECT_TRUE(broken.lines().first().contains(QLatin1String(accessor.name))) << accessor.name;
    }
}

TEST_F(ZRDorvaneLibraryThreadContractTest, StateAndSnapshotsStayReadableFromAnyThread)
{
    const BrokenThreadContracts broken;
    BrokenThreadContracts::runOnOtherThread([&] {
        // The results are dropped: only whether the reads record a broken contract matters.
        library->libraryState();
        library->settingsShareSnapshot();
        library->settingsLocalSnapshot();
        library->exportFileNameTemplate();
        // The library's own reads of its folder, which workers reach through the assets and files.
        library->hasStorage();
        library->storageFileExtension();
        library->storageFilePath({QStringLiteral("info.json")});
    });
    EXPECT_TRUE(broken.lines().isEmpty()) << broken.lines().join(u'\n').toStdString();
}
