// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqView.h"
#include "library/ZRDorvaneLibrary.h"
#include "settings/ui/LibrarySettingsViewController.h"
#include "window/ui/DestinationViewManager.h"
#include "window/ui/ZRPlaceholderViewController.h"

#include <gtest/gtest.h>

namespace
{

// The window names its library by the records role; the lookup stands in for the application's, which
// hands over the library document behind it, or none.
struct LookupCase {
    // This also becomes the last part of the test's name, so it may hold letters, digits and
    // underscores only and must differ between cases.
    const char *name;
    bool answers;
};

class LibrarySettingsDestinationTest : public testing::TestWithParam<LookupCase>
{
protected:
    void TearDown() override
    {
        // The registration outlives a test, and the registered lambda refers to locals of the test
        // body; an empty function replaces it before another test can call it.
        DestinationViewManager::registerDestination(DestinationViewManager::Destination::settings, {});
    }
};

} // namespace

TEST_P(LibrarySettingsDestinationTest, TheSettingsNodeShowsTheSettingsOfTheDocumentTheLookupAnswers)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = std::make_shared<ZRDorvaneLibrary>();
    std::vector<const ZRLibraryRecords *> asked;
    LibrarySettingsViewController::registerDestination(
        [&, answers = GetParam().answers](const std::shared_ptr<ZRLibraryRecords> &records) {
            // Noting the pointer shows whether the lookup was handed the window's own library and
            // how often it was asked.
            asked.push_back(records.get());
            return answers ? library : nullptr;
        });
    ZqView destination;
    DestinationViewManager manager(&destination, library, nullptr);
    manager.setupManager();

    // Exactly one entry is expected: setting up the manager asks once, with the library given to
    // it.
    EXPECT_EQ(asked, std::vector<const ZRLibraryRecords *>{library.get()});
    ZqViewControllerBase *settings = manager.settingsViewController();
    // Even without a document the settings node gets a controller, so null is wrong in both cases.
    ASSERT_NE(settings, nullptr);
    if (GetParam().answers) {
        EXPECT_NE(qobject_cast<LibrarySettingsViewController *>(settings), nullptr);
    } else {
        EXPECT_NE(qobject_cast<ZRPlaceholderViewController *>(settings), nullptr)
            << "a stand-in, no settings";
    }
    // The manager is cleaned up while the destination view and the library still exist.
    manager.cleanup();
}

INSTANTIATE_TEST_SUITE_P(Lookups,
                         LibrarySettingsDestinationTest,
                         testing::Values(LookupCase{"document", true}, LookupCase{"none", false}),
                         [](const testing::TestParamInfo<LookupCase> &info) { return info.param.name; });
