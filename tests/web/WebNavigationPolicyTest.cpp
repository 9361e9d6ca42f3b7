// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebNavigationPolicy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using Decision = WebNavigationPolicy::Decision;

#ifdef NDEBUG
// Checks which page loads the web view carries out itself, which it hands to the outside and which
// it refuses. A table of URLs goes through decide one row at a time, each with the frame kind and
// the debug-server switch it is asked under. A separate test asks isOwnOrigin directly about
// hosts, ports and schemes. The table's results are the same in debug and release builds; only the
// checks of the development server's own address depend on debugBuild.
constexpr bool debugBuild = false;
#else
constexpr bool debugBuild = true;
#endif

// One row of the table. The name becomes the last part of the test's name, so it has to be unique
// and made of letters and digits.
struct PolicyCase {
    const char *name;
    const char *url;
    // The same https address opens outside when this is true and is refused when it is false, so a
    // frame inside the page cannot start an outside program.
    bool mainFrame;
    // Switching this on does not widen anything in the table: other ports, a URL without a port
    // and local files stay refused.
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
        PolicyCase{"OwnSchemeDefaultPort", "app-http://localhost/index.html", true, false, Decision::allow},
        PolicyCase{"OwnSchemeOtherHost", "app-http://elsewhere/index.html", true, false, Decision::refuse},
        PolicyCase{"OwnSchemeOtherPort",
                   "app-http://localhost:9000/index.html",
                   true,
                   false,
                   Decision::refuse},
        PolicyCase{"FrameOfOwnSchemeOtherHost",
                   "app-http://elsewhere:8080/x.html",
                   false,
                   false,
                   Decision::refuse},
        PolicyCase{"Blank", "about:blank", true, false, Decision::allow},
        PolicyCase{"HttpsOpensOutside", "https://example.com/help", true, false, Decision::openOutside},
        PolicyCase{"HttpOpensOutside", "http://example.com/", true, false, Decision::openOutside},
        PolicyCase{"MailOpensOutside", "mailto:office@example.com", true, false, Decision::openOutside},
        PolicyCase{"LocalhostRefusedWithoutDebug",
                   "http://localhost:8080/index.html",
                   true,
                   false,
                   Decision::refuse},
        PolicyCase{"LocalhostOtherPortWithDebug", "http://localhost:9000/", true, true, Decision::refuse},
        PolicyCase{"LocalhostNoPortWithDebug", "http://localhost/index.html", true, true, Decision::refuse},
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
    // Same host, port and path as the line before; only the scheme makes it foreign.
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"http://localhost:8080/index.html"_s), false));
    // The development server counts only in a debug build, and only on its own port.
    EXPECT_EQ(WebNavigationPolicy::isOwnOrigin(QUrl(u"http://localhost:8080/index.html"_s), true),
              debugBuild);
    // decide has to agree with isOwnOrigin. In a release build the result is refuse and not
    // openOutside, although other http pages do open outside.
    EXPECT_EQ(WebNavigationPolicy::decide(QUrl(u"http://localhost:8080/index.html"_s), true, true),
              debugBuild ? Decision::allow : Decision::refuse);
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"http://localhost:3000/index.html"_s), true));
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"http://127.0.0.1:8080/index.html"_s), true));
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"app-http://localhost:8081/index.html"_s), false));
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"https://localhost/"_s), true));
    EXPECT_FALSE(WebNavigationPolicy::isOwnOrigin(QUrl(u"data:text/html,x"_s), true));
}
