// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfComposer.h"

#include "platform/pdf/PdfDocument.h"
#include "support/MinimalPdf.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Pages that all draw with the source's one font object.
QByteArray sourceWithSharedFont(int pages)
{
    QList<MinimalPdf::Page> list;
    for (int i = 0; i < pages; ++i) {
        MinimalPdf::Page page;
        page.content = MinimalPdf::text(72, 700, 12, "Page " + QByteArray::number(i + 1));
        list.append(page);
    }
    return MinimalPdf::build(list);
}

qsizetype fontObjects(const QByteArray &pdf)
{
    static const QRegularExpression font(QStringLiteral("/Type\\s*/Font\\b"));
    return QString::fromLatin1(pdf).count(font);
}

void addPages(PdfComposer &composer, PdfDocument &source)
{
    for (int i = 0; i < source.pageCount(); ++i)
        composer.addPage(&source, i, QSizeF(595, 842), QRectF(20, 20, 555, 802), std::nullopt, {});
}

} // namespace

TEST(PdfComposerTest, SourceFontsAreCopiedOncePerSource)
{
    PdfDocument first(sourceWithSharedFont(3));
    PdfDocument second(sourceWithSharedFont(2));
    PdfComposer composer;
    addPages(composer, first);
    addPages(composer, second);
    // Back to a source drawn before: its objects are in the output already.
    composer.addPage(&first, 0, QSizeF(595, 842), QRectF(20, 20, 555, 802), std::nullopt, {});
    const QByteArray out = composer.data(QStringLiteral("Report"), QStringLiteral("Tests"));

    PdfDocument composed(out);
    EXPECT_EQ(composed.pageCount(), 6);
    EXPECT_EQ(fontObjects(out), 2);
}

// Composing many documents one after another keeps only those in hand: a source its caller has let go
// goes once the composer moves on to another, and a later document, perhaps at its address, gets its own
// objects copied.
TEST(PdfComposerTest, ASourceLetGoIsReleasedWhenTheComposerMovesOn)
{
    PdfComposer composer;
    std::vector<std::weak_ptr<PdfDocumentCore>> letGo;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto source = std::make_unique<PdfDocument>(sourceWithSharedFont(2));
        addPages(composer, *source);
        if (!letGo.empty()) {
            EXPECT_TRUE(letGo.back().expired()) << "the source before this one";
        }
        letGo.push_back(source->core());
        source.reset();
        EXPECT_FALSE(letGo.back().expired()) << "kept while it is the one drawn last";
    }
    const QByteArray out = composer.data(QStringLiteral("Report"), QStringLiteral("Tests"));
    EXPECT_EQ(PdfDocument(out).pageCount(), 6);
    EXPECT_EQ(fontObjects(out), 3);
}
