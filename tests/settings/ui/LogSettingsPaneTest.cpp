// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/LogSettingsPane.h"

#include "LibraryFixture.h"
#include "library/UserLogStore.h"
#include "settings/ui/SettingsChoice.h"
#include "settings/ui/SupportFormRoute.h"
#include "settings/ui/UserLogListModel.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// An import module that keeps the library operations queued on it.
class QueueingImport : public RecordingImport
{
public:
    // Reports the operation as accepted without running it, so a test can look at the state
    // between queueing and running.
    bool addLibraryOperation(std::function<void()> block) override
    {
        queued.push_back(std::move(block));
        return true;
    }

    std::vector<std::function<void()>> queued;
};

struct LogLibrary {
    LibraryFixture fixture;
    // The test keeps its own pointer to the import that the library receives, to reach the queue
    // later.
    std::shared_ptr<QueueingImport> import = std::make_shared<QueueingImport>();
    int verifications = 0;
    // Declared last and so destroyed first: the services refer to the members above through this
    // object.
    std::shared_ptr<ZRDorvaneLibrary> library;

    LogLibrary()
    {
        ZRLibraryServices services = fixture.services();
        // The lambdas capture this object's address, so a LogLibrary must stay where it was made
        // and not be copied or moved.
        services.makeImport = [this](ZRDorvaneLibrary &) -> std::shared_ptr<ZqLibraryImport> {
            return import;
        };
        // Counting takes the place of a real check of the storage.
        services.verifyLibrary = [this](ZqStorage *) { ++verifications; };
        library = std::make_shared<ZRDorvaneLibrary>(services);
        library->setFileURL(fixture.folderUrl());
        library->read(fixture.folderUrl(), u"de.quellard.dorvane.library"_s);
        // A constructor cannot use ASSERT, which returns from the function; EXPECT records the
        // failure and goes on.
        EXPECT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    }

    ~LogLibrary() { library->close(); }
};

TEST(LogSettingsPaneTest, VerifyIsQueuedOnTheImportQueue)
{
    LogLibrary log;
    LogSettingsPane pane(log.library);
    pane.verifyButton()->click();
    // The size is asserted because front() on an empty vector is undefined.
    ASSERT_EQ(log.import->queued.size(), 1u);
    // The click alone verifies nothing; the count rises to 1 once the queued block is run below.
    EXPECT_EQ(log.verifications, 0);
    log.import->queued.front()();
    EXPECT_EQ(log.verifications, 1);
}

TEST(LogSettingsPaneTest, FilterAndClearFollowTheStore)
{
    LogLibrary log;
    UserLogStore *store = log.library->userLog();
    store->clear();
    store->info(u"an info"_s);
    store->warn(u"a warning"_s);
    LogSettingsPane pane(log.library);
    EXPECT_FALSE(pane.list()->isHidden());
    EXPECT_EQ(pane.model()->rowCount(), 2);

    pane.filterPicker()->choose(static_cast<int>(UserLogFilter::errorOnly));
    // The log holds an info and a warning but no error, so the filter leaves 0 of 2 rows and the
    // note replaces the list.
    EXPECT_EQ(pane.model()->rowCount(), 0);
    EXPECT_TRUE(pane.list()->isHidden());
    EXPECT_FALSE(pane.emptyNote()->isHidden());

    // The filter is opened again first, so the empty note afterwards is owed to the cleared store
    // and not to the filter.
    pane.filterPicker()->choose(static_cast<int>(UserLogFilter::all));
    pane.clearButton()->click();
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_FALSE(store->hasWarningsOrErrors());
    EXPECT_FALSE(pane.emptyNote()->isHidden());
}

TEST(LogSettingsPaneTest, SupportAsksTheRegisteredFormWithTheLogsAttached)
{
    LogLibrary log;
    {
        LogSettingsPane pane(log.library);
        // Without a registered form there is nothing to open. The pane below is built after the
        // registration and has its button enabled.
        EXPECT_FALSE(pane.supportButton()->isEnabled());
    }
    QVariantMap asked;
    zrRegisterSupportForm([&asked](const QVariantMap &context) { asked = context; });
    LogSettingsPane pane(log.library);
    EXPECT_TRUE(pane.supportButton()->isEnabled());
    pane.supportButton()->click();
    EXPECT_EQ(asked, (QVariantMap{{u"attachLogs"_s, true}}));
    // The form's lambda refers to a local variable, so the registration is withdrawn before that
    // variable goes.
    zrRegisterSupportForm({});
}

} // namespace
