// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/Nim.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Checks how a MIME type is found for a file on disk, and how type names are normalised and turned
// into filename extensions. The first test writes small files into a temporary folder and asks by
// URL; the second needs only names. An answer that cannot be given is an empty optional, not an
// empty string.
TEST(NimTest, MimeForFilesByNameAndContent)
{
    QTemporaryDir dir;

    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<QString> expected;
    };

    for (const Case &c : {Case{"scan.pdf", "%PDF-1.7\n", QStringLiteral("application/pdf")},
                          Case{"no-extension", "%PDF-1.7\n", QStringLiteral("application/pdf")},
                          Case{"photo.png", QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("image/png")},
                          Case{"blob.zzqq", QByteArray("\x00\x01\x02\xff", 4), std::nullopt}}) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the buffered bytes, so the lookup by content finds them on disk.
        file.close();
        EXPECT_EQ(Nim::mimeForURL(QUrl::fromLocalFile(file.fileName())), c.expected);
    }
    // Only local files are looked up: the path ends in .pdf, yet there is no answer.
    EXPECT_FALSE(Nim::mimeForURL(QUrl(QStringLiteral("https://example.com/a.pdf"))));
}

TEST(NimTest, TypeIdentifiersAndExtensions)
{
    EXPECT_EQ(Nim::utiForMIME(QStringLiteral("application/pdf")), QStringLiteral("application/pdf"));
    // An alias is answered with the main name of its type.
    EXPECT_EQ(Nim::utiForMIME(QStringLiteral("application/x-pdf")), QStringLiteral("application/pdf"));
    EXPECT_FALSE(Nim::utiForMIME(QStringLiteral("application/x-not-a-type-we-know")));
    EXPECT_EQ(Nim::filenameExtensionForUTI(QStringLiteral("application/pdf")), QStringLiteral("pdf"));
    EXPECT_EQ(Nim::filenameExtensionForUTI(QStringLiteral("image/jpeg")), QStringLiteral("jpg"));
    EXPECT_FALSE(Nim::filenameExtensionForUTI(QStringLiteral("application/x-not-a-type-we-know")));
}

} // namespace
