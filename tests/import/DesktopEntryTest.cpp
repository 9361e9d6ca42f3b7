// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZROpenedItems.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace
{

QByteArray readDataFile(const char *name)
{
    QFile file(QStringLiteral(DK_DATA_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(DesktopEntryTest, HandsFilesAndTheApplicationSchemesToTheApplication)
{
    const QString entry = QString::fromUtf8(readDataFile("dorvane-kestrum.desktop"));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=dorvane-kestrum %U\n")));
    const qsizetype at = entry.indexOf(QStringLiteral("\nMimeType="));
    ASSERT_GE(at, 0);
    const QStringList types = entry.mid(at + 10, entry.indexOf(QLatin1Char('\n'), at + 1) - at - 10)
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const char *type : {"x-scheme-handler/dorvane",
                             "x-scheme-handler/dorvane-kestrum",
                             "x-scheme-handler/dorvane2",
                             "x-scheme-handler/dorvane-sync",
                             "application/x-dorvane-library",
                             "application/x-dorvane-import-package",
                             "application/x-dorvane-import-json",
                             "application/pdf",
                             "message/rfc822"})
        EXPECT_TRUE(types.contains(QString::fromLatin1(type))) << type;
}

TEST(DesktopEntryTest, DeclaredGlobsAreTheNamesTheSortingKnows)
{
    QXmlStreamReader reader(readDataFile("dorvane-kestrum.xml"));
    QStringList globs;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == QLatin1String("glob"))
            globs.append(reader.attributes().value(QLatin1String("pattern")).toString());
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(globs,
              (QStringList{QStringLiteral("*.dorvane-kestrum"),
                           QStringLiteral("*.dorvane-package"),
                           QStringLiteral("*.dorvane-import")}));
    EXPECT_TRUE(isImportPackage(QUrl::fromLocalFile(QStringLiteral("/s/a.dorvane-package"))));
    EXPECT_TRUE(isImportJson(QUrl::fromLocalFile(QStringLiteral("/s/a.dorvane-import"))));
}

} // namespace
