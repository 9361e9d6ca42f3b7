// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqNotificationNames.h"

#include "foundation/ZqPasteboardTypes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

// Scans the project's own sources, relative to the fixtures directory fixed at build time, and
// compares them with the header that declares the notification names. The header is parsed into a
// map from name to text, then the identifiers with the same prefix in the source tree are looked
// up in it. A second test pins the pasteboard type texts.
const QString sourceRoot = QStringLiteral(DK_FIXTURES_DIR "/../../src");

// A file that cannot be opened reads as empty. For the header the assertion below catches that; a
// scanned source would just yield no matches.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// A notification is posted and observed by name in different places: a name used anywhere in the sources
// must be declared, once, with a text of its own, or a post would reach no observer.
TEST(ZqNotificationNamesTest, EveryNameUsedInTheSourcesIsDeclaredOnceWithItsOwnText)
{
    const QString header = readAll(sourceRoot + QStringLiteral("/foundation/ZqNotificationNames.h"));
    ASSERT_FALSE(header.isEmpty());
    // Captures the name and then the text. It matches declarations written exactly in this form on
    // one line; one wrapped after the equals sign would not be found and its uses would fail.
    const QRegularExpression declaration(
        QStringLiteral(R"re(inline const QString (zq_\w+) = QStringLiteral\("([^"]*)"\);)re"));
    QMap<QString, QString> declared;
    QSet<QString> texts;
    for (const QRegularExpressionMatch &match : declaration.globalMatch(header)) {
        EXPECT_FALSE(declared.contains(match.captured(1))) << match.captured(1).toStdString();
        EXPECT_FALSE(texts.contains(match.captured(2))) << match.captured(2).toStdString();
        declared.insert(match.captured(1), match.captured(2));
        texts.insert(match.captured(2));
    }
    // Compares a parsed text with the compiled constant, which shows that the pattern reads the
    // header correctly.
    EXPECT_EQ(declared.value(QStringLiteral("zq_didImportItem")), zq_didImportItem);
    // Has to be changed along with the header when a name is added or removed.
    EXPECT_EQ(declared.size(), 28);

    const QRegularExpression use(QStringLiteral(R"(\bzq_[A-Za-z]\w*)"));
    QDirIterator files(sourceRoot,
                       {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files,
                       QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        ++scanned;
        // The pattern also matches inside string literals, so a hit may be a declared name or a
        // declared text.
        for (const QRegularExpressionMatch &match : use.globalMatch(readAll(path)))
            EXPECT_TRUE(declared.contains(match.captured()) || texts.contains(match.captured()))
                << match.captured().toStdString() << " in " << path.toStdString();
    }
    EXPECT_GT(scanned, 100) << "the sources were found";
}

TEST(ZqNotificationNamesTest, PasteboardTypesKeepTheirTexts)
{
    // The texts are spelled out again here, so changing a constant fails the test.
    EXPECT_EQ(zqPasteboardType, QStringLiteral("com.larkmoor.dorvane.pasteboard"));
    EXPECT_EQ(zqPasteboardType2, QStringLiteral("com.larkmoor.dorvane.pasteboard.2"));
    EXPECT_EQ(zqPasteboardType3, QStringLiteral("com.larkmoor.dorvane.pasteboard.3"));
    EXPECT_EQ(zqGrandTotalPasteboardType, QStringLiteral("com.mediaatelier.GrandTotal.interchangeRecords"));
    EXPECT_EQ(zqMoneyMoneyPasteboardType, QStringLiteral("com.moneymoney-app.pasteboard"));
    EXPECT_EQ(zqPrivatePasteboardTypes.back(), zqPasteboardType3);
}
