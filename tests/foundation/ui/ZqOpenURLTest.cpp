// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqOpenURL.h"

#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Stands in for the desktop's handlers of every scheme the cases use, so that nothing really opens and
// a link that slipped through is seen.
class RecordingOpener : public QObject
{
    Q_OBJECT
public:
    // The handlers are global to the application and call the slot "open" by name, so one of these
    // objects should exist at a time.
    RecordingOpener()
    {
        for (const char *scheme :
             {"http", "https", "mailto", "file", "javascript", "ftp", "smb", "data", "x-custom"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }

    // The handlers point to this object, so they are removed before it goes. The list must match
    // the constructor's.
    ~RecordingOpener() override
    {
        for (const char *scheme :
             {"http", "https", "mailto", "file", "javascript", "ftp", "smb", "data", "x-custom"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> opened;

public Q_SLOTS:

    void open(const QUrl &url) { opened.append(url); }
};

// Returns the path of the new file, or an empty string if it could not be opened for writing.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content, bool executable)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    file.close();
    // The permissions are set outright, so the execute bit depends on the argument and not on the
    // defaults for new files.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    file.setPermissions(permissions);
    return path;
}

// The start of a 64-bit little-endian ELF executable: enough for the content sniffing.
QByteArray elfProgramHeader()
{
    QByteArray header = QByteArray::fromHex("7f454c46020101000000000000000000"
                                            "02003e00010000000000000000000000");
    // 32 bytes from the text and 32 zeros make 64, the full length of such a header.
    header.append(32, '\0');
    return header;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct OpenCase {
    const char *name;
    const char *text;
    bool opens;
};

class ZqOpenURLTextTest : public testing::TestWithParam<OpenCase>
{
};

} // namespace

TEST_P(ZqOpenURLTextTest, OpensOnlyWebAndMailLinks)
{
    const OpenCase &c = GetParam();
    // Must be in place before the call, or an accepted link would reach the real desktop.
    RecordingOpener opener;
    EXPECT_EQ(zqOpenURL(QString::fromUtf8(c.text)), c.opens);
    // Checked besides the return value, so that a refused link is also known not to have been
    // passed on.
    EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0);
}

// An accepted scheme is not enough: http without a host and mailto without an address are refused.
// The upper-case HTTP passes because QUrl turns the scheme to lower case.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZqOpenURLTextTest,
    testing::Values(OpenCase{"Empty", "", false},
                    OpenCase{"NotAUrl", "http://exa mple.com/a b", false},
                    OpenCase{"NoScheme", "example.com/page", false},
                    OpenCase{"Https", "https://example.com/help?topic=sync", true},
                    OpenCase{"HttpUpperCaseScheme", "HTTP://example.com/", true},
                    OpenCase{"HttpWithoutHost", "http:/just/a/path", false},
                    OpenCase{"Mailto", "mailto:support@example.com?subject=Hello", true},
                    OpenCase{"MailtoWithoutAddress", "mailto:", false},
                    OpenCase{"Javascript", "javascript:alert(1)", false},
                    OpenCase{"Ftp", "ftp://example.com/file", false},
                    OpenCase{"Smb", "smb://server/share", false},
                    OpenCase{"Data", "data:text/html,<b>x</b>", false},
                    OpenCase{"CustomScheme", "x-custom://run", false},
                    OpenCase{"RemoteFile", "file://server/share/a.pdf", false},
                    OpenCase{"MissingLocalFile", "file:///nonexistent/dorvane/a.pdf", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZqOpenURLTest, OpensDocumentsAndFoldersButNothingThatRuns)
{
    QTemporaryDir dir;

    struct FileCase {
        const char *name;
        QByteArray content;
        bool executable;
        bool opens;
    };

    // A file is refused for any one sign that it runs. "notes.txt" holds plain text but has the
    // execute bit, while "tool" lacks the bit and an ending but starts like a program. The first
    // two have none of these signs and open.
    const FileCase cases[] = {
        {"receipt.pdf", "%PDF-1.4\n%%EOF\n", false, true},
        {"help.html", "<html><body>help</body></html>", false, true},
        {"notes.txt", "just text", true, false},              // the execute bit alone
        {"tool", elfProgramHeader(), false, false},           // a program by its content
        {"install.sh", "#!/bin/sh\necho hi\n", false, false}, // a script by its name and content
        {"launch.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", false, false},
        {"run.py", "#!/usr/bin/env python3\nprint(1)\n", false, false},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QString::fromLatin1(c.name), c.content, c.executable);
        ASSERT_FALSE(path.isEmpty());
        // New for each file, so the count starts at zero; the previous one has already removed its
        // handlers.
        RecordingOpener opener;
        // Passes the address as text, as a link would be; the folder below goes in as a QUrl.
        EXPECT_EQ(zqOpenURL(QUrl::fromLocalFile(path).toString()), c.opens);
        EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0);
    }

    RecordingOpener opener;
    // A folder opens although directories normally carry execute bits.
    EXPECT_TRUE(zqOpenURL(QUrl::fromLocalFile(dir.path())));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
}

TEST(ZqOpenURLTest, ALinkIsJudgedByWhatItPointsAt)
{
    QTemporaryDir dir;
    // A script with the execute bit, refused on its own account.
    const QString program = writeFile(dir, u"program"_s, "#!/bin/sh\n", true);
    const QString link = dir.filePath(u"harmless.pdf"_s);
    // The link's name ends in .pdf, so a check of the name alone would let it through.
    ASSERT_TRUE(QFile::link(program, link));
    RecordingOpener opener;
    EXPECT_FALSE(zqOpenURL(QUrl::fromLocalFile(link)));
    EXPECT_TRUE(opener.opened.isEmpty());
}

#include "ZqOpenURLTest.moc"
