// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqHelpLink.h"

#include "support/HelpSourcesScope.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how help and support links are built and that the project's own help page can answer
// them. One parameterised test goes through a table of sources and compares the link with the
// expected text. Further tests use sources installed for a scope, or passed in directly. The last
// ones read the source tree under DK_SOURCE_DIR, which must be there at run time, collect the
// anchors used in the code and look for their sections in the page.
struct LinkCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    const char *siteAddress;
    // Decides whether the test writes an index.html; the folder is passed to the link either way,
    // so false means a folder without the page.
    bool installedPage;
    const char *anchor;
    const char *expected; // "PAGE" stands for the installed page's file URL
};

class ZqHelpLinkTest : public testing::TestWithParam<LinkCase>
{
};

TEST_P(ZqHelpLinkTest, ComesFromTheSetAddressElseTheInstalledPageElseIsEmpty)
{
    const LinkCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString page = folder.filePath(u"index.html"_s);
    if (c.installedPage) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    // The middle field, the support address, stays empty because a help link does not use it.
    const ZqHelpSources sources{QString::fromUtf8(c.siteAddress), {}, folder.path()};
    const QUrl link = zqHelpLink(QString::fromLatin1(c.anchor), sources);
    QString expected = QString::fromUtf8(c.expected);
    // The temporary path is known only at run time, so "PAGE#import" turns into the file URL of
    // index.html followed by #import.
    expected.replace(u"PAGE"_s, QUrl::fromLocalFile(page).toString());
    EXPECT_EQ(link.toString(), expected);
    EXPECT_EQ(link.isEmpty(), expected.isEmpty());
    // An empty QUrl counts as invalid, so validity can be asked only of a link that exists.
    if (!link.isEmpty()) {
        EXPECT_TRUE(link.isValid());
    }
}

// The table fixes the order of choice: a web address wins even if the page is installed, then
// comes the page, then an empty link. Spaces around the address and a slash at its end make no
// difference. An address without a scheme, or with the file scheme, does not count as a site.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZqHelpLinkTest,
    testing::Values(
        LinkCase{"AddressAndPage",
                 "https://help.example.net",
                 true,
                 "repair",
                 "https://help.example.net/help?ref=app#repair"},
        LinkCase{"AddressOnly",
                 "https://help.example.net",
                 false,
                 "sync",
                 "https://help.example.net/help?ref=app#sync"},
        LinkCase{"AddressWithSlashAndSpace",
                 " https://help.example.net/ ",
                 false,
                 "sync",
                 "https://help.example.net/help?ref=app#sync"},
        LinkCase{"AddressWithoutAnchorIsThePage",
                 "https://help.example.net",
                 false,
                 "",
                 "https://help.example.net/help?ref=app"},
        LinkCase{"PageOnly", "", true, "errchecksum", "PAGE#errchecksum"},
        LinkCase{"PageWithoutAnchor", "", true, "", "PAGE"},
        LinkCase{"NotAWebAddressFallsBackToThePage", "help.example.net", true, "import", "PAGE#import"},
        LinkCase{"FileAddressIsNoSite", "file:///etc", false, "import", ""},
        LinkCase{"Neither", "", false, "import", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The first three checks need a state in which no sources are installed; the scope object sets
// them for the rest of the test.
TEST(ZqHelpLinkSourcesTest, WithoutInstalledSourcesEveryLinkIsEmpty)
{
    EXPECT_TRUE(zqHelpLink(u"repair"_s).isEmpty());
    EXPECT_FALSE(zqHelpLinkUserInfo(u"repair"_s).isValid());
    EXPECT_TRUE(zqSupportLink(u"Domain: X"_s).isEmpty());

    const HelpSourcesScope help({u"https://help.example.net"_s, u"https://support.example.net"_s, {}});
    EXPECT_EQ(zqHelpLinkUserInfo(u"repair"_s).toUrl(),
              QUrl(u"https://help.example.net/help?ref=app#repair"_s));
    // The error text becomes a single query value, so its separators are percent-encoded: the
    // colon as %3A, the space as %20, the comma as %2C and the line break as %0A.
    EXPECT_EQ(zqSupportLink(u"Domain: X, Code: 0\nfailed"_s),
              QUrl(u"https://support.example.net/support?error=Domain%3A%20X%2C%20Code%3A%200%0Afailed"_s));
}

TEST(ZqHelpLinkSourcesTest, SupportLinkNeedsItsOwnAddress)
{
    // Only the help address is set, and the support link does not fall back to it.
    const ZqHelpSources helpOnly{u"https://help.example.net"_s, {}, {}};
    EXPECT_TRUE(zqSupportLink(u"details"_s, helpOnly).isEmpty());
}

// The anchors the code links to: those built with a literal, and the creation form's labels.
QSet<QString> anchorsInTheCode()
{
    // Listed by hand because the pattern below finds only literals written directly in a call;
    // another anchor passed in some other way has to be added here.
    QSet<QString> anchors{u"folder"_s,
                          u"setcurrency"_s,
                          u"settaxrates"_s,
                          u"copy"_s,
                          u"repair"_s,
                          u"encrypt"_s};
    // Accepts both function names and both literal forms, so zqHelpLink(u"repair"_s) yields
    // repair. The literal must follow the bracket directly and consist of lower-case letters, so
    // an anchor with a digit, a hyphen or a capital is not collected.
    const QRegularExpression call(uR"re(zqHelpLink(?:UserInfo)?\((?:QStringLiteral\(|u)"([a-z]+)")re"_s);
    QDirIterator files(QStringLiteral(DK_SOURCE_DIR "/src"),
                       {u"*.cpp"_s},
                       QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : call.globalMatch(text))
            anchors.insert(match.captured(1));
    }
    return anchors;
}

TEST(ZqHelpLinkPageTest, InstalledPageHasASectionForEveryAnchorTheCodeUses)
{
    QFile page(QStringLiteral(DK_SOURCE_DIR "/resources/help/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The search ignores case because HTML tag names do.
    EXPECT_FALSE(html.contains(u"<script"_s, Qt::CaseInsensitive));
    const QSet<QString> anchors = anchorsInTheCode();
    // This anchor is not in the hand-written list, so it can come only from the scan. Without the
    // check, a scan that matched nothing would pass on the listed anchors alone.
    EXPECT_TRUE(anchors.contains(u"errnotfound"_s)); // the scan found the calls
    // Looks for the exact text, so in the page id must be the first attribute of the section,
    // after one space and in double quotes.
    for (const QString &anchor : anchors)
        EXPECT_TRUE(html.contains(u"<section id=\""_s + anchor + u'"')) << qPrintable(anchor);
}

TEST(ZqHelpLinkPageTest, NoFileOfTheProjectNamesAWebSiteItDoesNotRun)
{
    // Split, so that this file does not name it either.
    const QByteArray unowned = QByteArray("dorvane-kestrum") + ".org";
    for (const char *folder : {"src", "tests", "resources", "data", "scripts", "bench", "docs"}) {
        QDirIterator files(QStringLiteral(DK_SOURCE_DIR "/") + QLatin1String(folder),
                           QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // An unreadable file ends the test with a failure, whereas anchorsInTheCode() passes
            // over it.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
            EXPECT_FALSE(file.readAll().contains(unowned)) << qPrintable(file.fileName());
        }
    }
    QFile readme(QStringLiteral(DK_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_FALSE(readme.readAll().contains(unowned));
}

} // namespace
