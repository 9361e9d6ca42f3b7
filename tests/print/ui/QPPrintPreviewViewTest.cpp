// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/QPPrintPreviewView.h"

#include "print/QPPrintDocument.h"
#include "print/QPPrintDocumentSection.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Lays out a document of two sections, one A4 upright and one A4 on its side, and checks where the
// preview puts the pages and how it paints them. The document is rendered before a view gets it,
// so both tests start from finished pages.
std::shared_ptr<QPPrintDocument> twoSizes()
{
    QList<std::shared_ptr<QPPrintDocumentSection>> sections;
    for (const QSizeF size : {QSizeF(595, 842), QSizeF(842, 595)}) {
        auto section = std::make_shared<QPPrintDocumentSection>();
        section->pageSize = size;
        section->setColumns({QPPrintColumn::columnWithIdentifier(u"a"_s)});
        section->values = {{{u"a"_s, u"Text"_s}}};
        sections.append(section);
    }
    auto document = std::make_shared<QPPrintDocument>();
    document->setSections(sections);
    document->render();
    return document;
}

TEST(QPPrintPreviewViewTest, NarrowerPagesAreCentredBelowEachOther)
{
    QPPrintPreviewView view;
    view.resize(882 / 2 + 20, 600);
    view.setDocument(twoSizes());
    const QRectF portrait = view.pageRect(0);
    const QRectF landscape = view.pageRect(1);
    // Equal centres with unequal widths rule out pages aligned at their left edges; the tolerance
    // of 1 leaves room for rounding.
    EXPECT_NEAR(portrait.center().x(), landscape.center().x(), 1);
    EXPECT_LT(portrait.width(), landscape.width());
    EXPECT_GT(landscape.top(), portrait.bottom());
}

TEST(QPPrintPreviewViewTest, PaintsTheVisiblePagesWhite)
{
    QPPrintPreviewView view;
    view.resize(500, 400);
    view.setDocument(twoSizes());
    view.show();
    const QImage shot = view.viewport()->grab().toImage();
    const QRectF page = view.pageRect(0);
    EXPECT_EQ(shot.pixelColor(page.center().toPoint() + QPoint(0, 100)), QColor(Qt::white));
    // The corner lies outside the page, so a viewport painted white all over would pass the check
    // above but fail here.
    EXPECT_NE(shot.pixelColor(2, 2), QColor(Qt::white));
}

} // namespace
