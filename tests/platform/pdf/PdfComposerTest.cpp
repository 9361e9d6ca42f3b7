// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfComposer.h"

#include "platform/pdf/PdfDocument.h"
#include "support/MinimalPdf.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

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
