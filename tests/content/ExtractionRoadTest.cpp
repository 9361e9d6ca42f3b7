// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ExtractionRoad.h"

#include "support/MinimalPdf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(ExtractionRoadTest, EveryDocumentOfABatchEndsInItsOwnOutcome)
{
    QTemporaryDir folder;
    MinimalPdf::Page poster;
    poster.mediaBox = QRectF(0, 0, 1684, 2384); // A1, no text: recognised at a size the engine can take
    MinimalPdf::Page receipt;
    // Nine letters and more: the text layer is read, as the import reads it.
    receipt.content = MinimalPdf::text(72, 720, 12, "Receipt Total 12.50 EUR");
    const QStringList batch = {
        writeFile(folder, u"poster.pdf"_s, MinimalPdf::build({poster})),
        writeFile(folder, u"notes.pdf"_s, "only a text file with the wrong name"),
        writeFile(folder, u"receipt.pdf"_s, MinimalPdf::build({receipt})),
    };

    JavascriptFeaturesAPI api;
    QList<ExtractionOutcome> outcomes;
    for (const QString &file : batch)
        ASSERT_NO_THROW(outcomes.append(extractFile(file, api, std::nullopt))) << file.toStdString();

    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_TRUE(outcomes[0].recognised);
    EXPECT_FALSE(outcomes[1].read);
    EXPECT_FALSE(outcomes[1].error.isEmpty());
    EXPECT_TRUE(outcomes[2].read);
    EXPECT_FALSE(outcomes[2].recognised);
    ASSERT_TRUE(outcomes[2].info.has_value());
}

TEST(ExtractionRoadTest, TheTextOfRecognisedWordsKeepsTheLinesTheyWereReadIn)
{
    const auto page = [](std::initializer_list<std::pair<const char *, double>> words) {
        SmartFoundPage found;
        QList<SmartFoundItem> items;
        for (const auto &[text, left] : words)
            items.append(SmartFoundItem::make(QString::fromUtf8(text), QRectF(left, 0, 20, 10)));
        found.items = items;
        return found;
    };
    SmartFoundDocument recognised;
    recognised.pages = QList<SmartFoundPage>{page({{"TOTAL", 10}, {"9.90", 80}, {"CASH", 10}, {"10.00", 80}}),
                                             page({{"Thank", 10}, {"you", 40}})};
    EXPECT_EQ(textOfFoundDocument(recognised), u"TOTAL 9.90\nCASH 10.00\nThank you\n"_s);
    SmartFoundDocument layer = recognised;
    layer.text = u"Receipt Total 12.50 EUR"_s;
    EXPECT_EQ(textOfFoundDocument(layer), u"Receipt Total 12.50 EUR"_s);
}
