// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebNavigationPolicy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using Decision = WebNavigationPolicy::Decision;

struct PolicyCase {
    const char *name;
    const char *url;
    bool mainFrame;
    bool debugServer;
    Decision expected;
};

class WebNavigationPolicyTest : public testing::TestWithParam<PolicyCase>
{
};

} // namespace

TEST_P(WebNavigationPolicyTest, Decides)
{
    const PolicyCase &c = GetParam();
    EXPECT_EQ(WebNavigationPolicy::decide(QUrl(QString::fromLatin1(c.url)), c.mainFrame, c.debugServer),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    WebNavigationPolicyTest,
    testing::Values(
        PolicyCase{"OwnScheme", "app-http://localhost:8080/index.html", true, false, Decision::allow},
        PolicyCase{"OwnSchemeOtherHost", "app-http://elsewhere/index.html", true, false, Decision::allow},
        PolicyCase{"Blank", "about:blank", true, false, Decision::allow},
        PolicyCase{"HttpsOpensOutside", "https://example.com/help", true, false, Decision::openOutside},
        PolicyCase{"HttpOpensOutside", "http://example.com/", true, false, Decision::openOutside},
        PolicyCase{"MailOpensOutside", "mailto:office@example.com", true, false, Decision::openOutside},
        PolicyCase{"LocalhostRefusedWithoutDebug",
                   "http://localhost:8080/index.html",
                   true,
                   false,
                   Decision::refuse},
        PolicyCase{"LocalhostWithDebug", "http://localhost:8080/index.html", true, true, Decision::allow},
        PolicyCase{"FileRefused", "file:///etc/passwd", true, false, Decision::refuse},
        PolicyCase{"FileRefusedWithDebug", "file:///etc/passwd", true, true, Decision::refuse},
        PolicyCase{"DataRefused", "data:text/html,<h1>x</h1>", true, false, Decision::refuse},
        PolicyCase{"JavascriptRefused", "javascript:alert(1)", true, false, Decision::refuse},
        PolicyCase{"OtherSchemeRefused", "ftp://example.com/", true, false, Decision::refuse},
        PolicyCase{"RestIsNoPage", "app-rest://localhost/env", true, false, Decision::refuse},
        PolicyCase{"NoSchemeRefused", "index.html", true, false, Decision::refuse},
        PolicyCase{"FrameNeverOpensOutside", "https://example.com/", false, false, Decision::refuse},
        PolicyCase{"FrameOfOwnScheme", "app-http://localhost/frame.html", false, false, Decision::allow}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WebNavigationPolicyOriginTest, OnlyTheWebAppsOwnPagesAreOwnOrigins)
{
    EXPECT_TRUE(WebNavigationPolicy::isOwnOrigin(QUrl(u"app-http://localhost:8080/index.html"_s), false));
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"http://localhost:8080/index.html"_s), false));
    EXPECT_TRUE(WebNavigationPolicy::isOwnOrigin(QUrl(u"http://localhost:8080/index.html"_s), true));
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"https://localhost/"_s), true));
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"data:text/html,x"_s), true));
}
