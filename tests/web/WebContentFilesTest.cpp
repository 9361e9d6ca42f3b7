// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebContentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks how a page's URL becomes a path below the web content folder and how a file name becomes
// a MIME type. Host, port, query and fragment have no influence on the path. A URL that would
// leave the folder gives no path, whether it climbs out with dot segments or follows a symbolic
// link. The first test creates no files, while the link test needs a real folder on disk.
TEST(WebContentFilesTest, PathComesFromTheDecodedUrlPathAlone)
{
    const WebContentFiles files(u"/srv/WebContent"_s);

    struct Case {
        const char *url;
        std::optional<QString> path;
    };

    // Dot segments are fine while they stay inside: assets/../index.html becomes index.html.
    // Percent escapes count after decoding, so %2E%2E climbs as well. The WebContent2 case ends at
    // /srv/WebContent2/x, which starts with the folder's own name, so comparing prefixes without
    // the closing slash would let it through. %5C is a backslash.
    for (const Case &c :
         {Case{"app-http://localhost:8080/index.html", u"/srv/WebContent/index.html"_s},
          Case{"app-http://other:1/index.html", u"/srv/WebContent/index.html"_s},
          Case{"app-http://localhost/assets/app.js?v=2#top", u"/srv/WebContent/assets/app.js"_s},
          Case{"app-http://localhost/my%20file.css", u"/srv/WebContent/my file.css"_s},
          Case{"app-http://localhost/", u"/srv/WebContent"_s},
          Case{"app-http://localhost/assets/../index.html", u"/srv/WebContent/index.html"_s},
          Case{"app-http://localhost/%2E%2E/secret.txt", std::nullopt},
          Case{"app-http://localhost/assets/%2e%2e/%2e%2e/WebContent2/x", std::nullopt},
          Case{"app-http://localhost/..%5Csecret", std::nullopt}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(files.filePath(QUrl(QString::fromLatin1(c.url))), c.path);
    }
}

TEST(WebContentFilesTest, LinkLeadingOutOfTheFolderIsNotFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"WebContent"_s));
    QFile secret(dir.filePath(u"secret.txt"_s));
    // Opening for writing creates the file, so the link has an existing target and is not refused
    // just for being broken.
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(secret.fileName(), dir.filePath(u"WebContent/link.txt"_s)));
    const WebContentFiles files(dir.filePath(u"WebContent"_s));
    EXPECT_EQ(files.filePath(QUrl(u"app-http://localhost/link.txt"_s)), std::nullopt);
}

TEST(WebContentFilesTest, ContentTypeByExtension)
{
    struct Case {
        const char *file;
        const char *type;
    };

    // Upper-case extensions count like lower-case ones, and a missing or unknown extension falls
    // back to application/octet-stream.
    for (const Case &c : {Case{"index.html", "text/html"},
                          Case{"INDEX.HTM", "text/html"},
                          Case{"style.css", "text/css"},
                          Case{"logo.PNG", "image/png"},
                          Case{"photo.jpeg", "image/jpeg"},
                          Case{"icon.svg", "image/svg+xml"},
                          Case{"data.json", "application/json"},
                          Case{"noextension", "application/octet-stream"},
                          Case{"archive.zzzunknown", "application/octet-stream"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(WebContentFiles::contentType(QString::fromLatin1(c.file)), QString::fromLatin1(c.type));
    }
    // Checked apart from the table because MIME databases name JavaScript differently; either name
    // is accepted.
    const QString script = WebContentFiles::contentType(u"assets/app.js"_s);
    EXPECT_TRUE(script == "application/javascript"_L1 || script == "text/javascript"_L1)
        << script.toStdString();
}
