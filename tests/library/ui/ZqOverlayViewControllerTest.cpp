// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqOverlayViewController.h"

#include "support/HelpSourcesScope.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{

// Builds the overlay once without and once with a help site and expects the link label only in the
// second pass. The help scope is set before the overlay is created and, being declared first, is
// destroyed after it at the end of the pass.
TEST(ZqOverlayViewControllerTest, ShowsTheSlowOpeningLinkOnlyWithAHelpPage)
{
    for (bool hasSite : {false, true}) {
        SCOPED_TRACE(hasSite);
        std::optional<HelpSourcesScope> help;
        if (hasSite)
            help.emplace(HelpSourcesScope::site());
        auto overlay = std::make_unique<ZqOverlayViewController>();
        auto *link = overlay->view()->findChild<QLabel *>(QStringLiteral("moreInfoLink"));
        EXPECT_EQ(link != nullptr, hasSite);
        if (link) {
            EXPECT_TRUE(
                link->text().contains(QStringLiteral("https://help.example.net/help?ref=app#faqload")));
        }
    }
}

} // namespace
