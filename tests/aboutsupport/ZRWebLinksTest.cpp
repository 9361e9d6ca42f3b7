// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRWebLinks.h"

#include "foundation/ZqUserDefaults.h"
#include "support/HelpSourcesScope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks which address each help action opens for what the settings hold. The parameterised test
// stores one case's address under its key and compares the result as text; an empty QUrl gives
// empty text, so the same comparison covers pages that open and pages that are not offered. The
// plain tests cover help, whose address comes from the help sources, and the maker's pages, which
// are built from one site address.
struct LinkCase {
    const char *action;
    const char *key;
    const char *address;
    const char *expected; // empty: the page is not offered
};

// Needs no members: each case makes its own folder and settings inside the test, so no address
// carries over to the next.
class ZRWebLinksTest : public testing::TestWithParam<LinkCase>
{
};

} // namespace

TEST_P(ZRWebLinksTest, ActionOpensItsConfiguredPage)
{
    const LinkCase &c = GetParam();
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    // Stored even when the address is empty, so the Mastodon case covers a key that holds empty
    // text, not one that is missing.
    defaults.setValue(QString::fromLatin1(c.key), QString::fromUtf8(c.address));
    EXPECT_EQ(ZRWebLinks::address(QString::fromLatin1(c.action), defaults).toString(),
              QString::fromUtf8(c.expected));
}

// The ref value depends on the page, app or dorvane-kestrum, and the videos page gets none. An
// address that already has a query is extended with an ampersand: ?a=1 becomes
// ?a=1&ref=dorvane-kestrum. The last four cases give no page, for an empty address, for text that
// is no address, and for the javascript and file schemes.
INSTANTIATE_TEST_SUITE_P(
    Pages,
    ZRWebLinksTest,
    testing::Values(LinkCase{"doShowNewsletter:",
                             ZRWebLinks::newsletterKey,
                             "https://news.example/",
                             "https://news.example/?ref=app"},
                    LinkCase{"doShowVideos:",
                             ZRWebLinks::videosKey,
                             "https://videos.example/kestrum",
                             "https://videos.example/kestrum"},
                    LinkCase{"doShowTrellane:",
                             ZRWebLinks::trellaneSiteKey,
                             "https://trellane.example",
                             "https://trellane.example?ref=dorvane-kestrum"},
                    LinkCase{"doShowFolvex:",
                             ZRWebLinks::folvexSiteKey,
                             "https://folvex.example/?a=1",
                             "https://folvex.example/?a=1&ref=dorvane-kestrum"},
                    LinkCase{"doShowMastodon:", ZRWebLinks::fediverseProfileKey, "", ""},
                    LinkCase{"doShowFacebook:", ZRWebLinks::socialPageKey, "not an address", ""},
                    LinkCase{"doShowTwitter:", ZRWebLinks::socialProfileKey, "javascript:alert(1)", ""},
                    LinkCase{"doShowTwitter:", ZRWebLinks::socialProfileKey, "file:///etc/passwd", ""}));

TEST(ZRWebLinksHelpTest, HelpAndRevisionHelpOpenTheHelpSite)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    HelpSourcesScope help(HelpSourcesScope::site());
    const QUrl page = ZRWebLinks::address(u"doShowHelp:"_s, defaults);
    EXPECT_EQ(page.toString(), u"https://help.example.net/help?ref=app"_s);
    // Both actions have to lead to the same page, so the first result serves as the expected one.
    EXPECT_EQ(ZRWebLinks::address(u"doShowRevisionHelp:"_s, defaults), page);
}

TEST(ZRWebLinksHelpTest, MakerPagesNeedTheMakerSite)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    // Without a maker site there is nothing to build on, and both pages are empty instead of a
    // bare path.
    EXPECT_TRUE(ZRWebLinks::privacyPolicy(defaults).isEmpty());
    EXPECT_TRUE(ZRWebLinks::termsOfService(defaults).isEmpty());
    // The stored address ends in a slash and the pages still have just one before their name. The
    // terms are found under license, not under a name of their own.
    defaults.setValue(QString::fromLatin1(ZRWebLinks::makerSiteKey), u"https://maker.example/"_s);
    EXPECT_EQ(ZRWebLinks::privacyPolicy(defaults).toString(), u"https://maker.example/privacy?ref=app"_s);
    EXPECT_EQ(ZRWebLinks::termsOfService(defaults).toString(), u"https://maker.example/license?ref=app"_s);
}
