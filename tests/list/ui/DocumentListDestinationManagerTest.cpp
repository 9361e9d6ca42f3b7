// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/DocumentListDestinationManager.h"

#include "ListTestSupport.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "list/ui/ZRDocumentTableViewController.h"

using namespace Qt::StringLiterals;

namespace
{

using DocumentListDestinationManagerTest = ListFixture;

TEST_F(DocumentListDestinationManagerTest, AMissingPartIsLoggedAndNothingIsKept)
{
    ZqView pane;
    ZRDocumentArrayController documents;

    struct Case {
        const char *name;
        bool library;
        bool arrayController;
        bool pane;
        const char *message;
    };

    for (const Case &c :
         {Case{"NoLibrary", false, true, true, "#lm DocumentListDestinationManager.init: Library is nil"},
          Case{"NoArrayController",
               true,
               false,
               true,
               "#lm DocumentListDestinationManager.init: arrayController is nil"},
          Case{"NoPane",
               true,
               true,
               false,
               "#lm DocumentListDestinationManager.init: destinationView is nil"}}) {
        SCOPED_TRACE(c.name);
        ZqLogRecorder log;
        DocumentListDestinationManager manager(c.pane ? &pane : nullptr,
                                               c.library ? library : nullptr,
                                               c.arrayController ? &documents : nullptr);
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#lm"_s), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(manager.destinationView(), nullptr);
        EXPECT_EQ(manager.arrayController(), nullptr);
        manager.setupManager();
        EXPECT_EQ(manager.detailViewController(), nullptr);
        EXPECT_EQ(pane.viewController(), nullptr);
    }
}

TEST_F(DocumentListDestinationManagerTest, AnEmptyListShowsThePlaceholderAndCleanupEmptiesThePane)
{
    ZqView pane;
    ZRDocumentArrayController documents;
    documents.setDelegate([this] { return moc; });
    documents.awakeFromNib();
    documents.safeFetch();
    DocumentListDestinationManager manager(&pane, library, &documents);
    manager.setupManager();
    EXPECT_EQ(pane.viewController(), manager.placeholderViewController());
    EXPECT_EQ(manager.dashboardViewController()->arrayController(), &documents);
    manager.cleanup();
    EXPECT_EQ(pane.viewController(), nullptr);
    EXPECT_EQ(manager.placeholderViewController(), nullptr);
}

TEST_F(DocumentListDestinationManagerTest, TheViewModeChoosesTheTableVariant)
{
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        settings.setValue(u"ViewMode"_s, mode);
        std::unique_ptr<ZRDocumentListViewController> list(zrMakeDocumentListController(library, &settings));
        EXPECT_EQ(dynamic_cast<ZRDocumentTableViewController *>(list.get()) != nullptr, mode == 1);
        EXPECT_EQ(list->dorvaneLibrary(), library);
        EXPECT_EQ(list->settings(), &settings);
    }
}

} // namespace
