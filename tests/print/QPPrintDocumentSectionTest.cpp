// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintDocumentSection.h"

#include "print/QPPrintDocument.h"
#include "print/ZRPrintError.h"
#include "support/PdfTextOf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The lists are turned from columns into rows, and the longest list sets the number of rows. A
// shorter list leaves its key out of the later rows instead of adding a null, and a value that is
// not a list, such as the one under c, is dropped.
TEST(QPPrintDocumentSectionTest, ValuesDictionaryBecomesRows)
{
    QPPrintDocumentSection section;
    section.setValuesDictionary(
        {{u"a"_s, QVariantList{1, 2, 3}}, {u"b"_s, QVariantList{u"x"_s}}, {u"c"_s, u"plain"_s}});
    ASSERT_EQ(section.values.size(), 3);
    EXPECT_EQ(section.values[0], (QVariantMap{{u"a"_s, 1}, {u"b"_s, u"x"_s}}));
    EXPECT_EQ(section.values[1], (QVariantMap{{u"a"_s, 2}}));
    EXPECT_EQ(section.values[2], (QVariantMap{{u"a"_s, 3}}));
}

TEST(QPPrintDocumentSectionTest, ColumnsWithoutMarginsGetTheColumnMargins)
{
    QPPrintDocumentSection section;
    QPPrintColumn own = QPPrintColumn::columnWithIdentifier(u"own"_s, 0, QPPrintMargins::margins(7));
    section.setColumns({QPPrintColumn::columnWithIdentifier(u"plain"_s), own});
    // Two points are the default for a column without margins of its own. A column that brings its
    // own keeps them.
    EXPECT_EQ(section.columns()[0].margins, QPPrintMargins::margins(2));
    EXPECT_EQ(section.columns()[1].margins, QPPrintMargins::margins(7));

    // The margins are set before the columns are set again. What a change does to columns already
    // in place is not covered here.
    section.setColumnMargins(QPPrintMargins::margins(5));
    section.setColumns({QPPrintColumn::columnWithIdentifier(u"plain"_s)});
    EXPECT_EQ(section.columns()[0].margins, QPPrintMargins::margins(5));
}

// The rectangle starts at the left and top margins, 40 and 20. Its width is 595 - 40 - 20 = 535
// and its height 842 - 20 - 40 = 782.
TEST(QPPrintDocumentSectionTest, InnerRectLeavesTheMargins)
{
    QPPrintDocumentSection section;
    section.pageSize = QSizeF(595, 842);
    section.pageMargins = QPPrintMargins::marginsWithTop(20, 20, 40, 40);
    EXPECT_EQ(section.innerRect(), QRectF(40, 20, 535, 782));
}

TEST(QPPrintDocumentTest, SectionWithoutRowsMakesNoPageAndWritesNothing)
{
    QPPrintDocument document;
    document.setSections({std::make_shared<QPPrintDocumentSection>()});
    document.render();
    // Completed means that rendering ran to its end, not that there is something to print. Callers
    // have to ask hasPages as well.
    EXPECT_TRUE(document.completed());
    EXPECT_FALSE(document.hasPages());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"empty.pdf"_s);
    // A document without pages is an error when written, and the attempt must not leave an empty
    // file behind.
    EXPECT_THROW(document.writePdf(path), ZRPrintError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(QPPrintDocumentTest, CancelledRenderingStaysIncomplete)
{
    auto section = std::make_shared<QPPrintDocumentSection>();
    section->setColumns({QPPrintColumn::columnWithIdentifier(u"a"_s)});
    // The rows have to fill more than two pages, otherwise rendering would end by itself before
    // the cancel flag could matter.
    for (int i = 0; i < 500; ++i)
        section->values.append({{u"a"_s, i}});
    QPPrintDocument document;
    document.setSections({section});
    std::atomic<bool> cancel = false;
    // The callback gets the number of finished pages. Setting the flag at two must stop the work
    // before a third page is added, and the two finished pages stay in the document.
    document.render(&cancel, [&cancel](int pagesDone) {
        if (pagesDone == 2)
            cancel = true;
    });
    EXPECT_FALSE(document.completed());
    EXPECT_EQ(document.pages().size(), 2);
}

TEST(QPPrintDocumentTest, PagesOfSectionsOfTwoSizesGoToOnePdf)
{
    QList<std::shared_ptr<QPPrintDocumentSection>> sections;
    for (const QSizeF size : {QSizeF(595, 842), QSizeF(842, 595)}) {
        auto section = std::make_shared<QPPrintDocumentSection>();
        section->pageSize = size;
        section->setColumns({QPPrintColumn::columnWithIdentifier(u"a"_s)});
        // The text holds the page width, so the cell of the landscape section can be recognised in
        // the finished PDF.
        section->values = {{{u"a"_s, u"Cell of %1"_s.arg(size.width())}}};
        sections.append(section);
    }
    QPPrintDocument document;
    document.setSections(sections);
    document.render();
    // With sections of different sizes the document reports 842 here, the larger of the two
    // widths.
    EXPECT_DOUBLE_EQ(document.pageWidth(), 842);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"two.pdf"_s);
    document.writePdf(path);
    PdfDocument pdf(path);
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_NEAR(pdf.page(0)->mediaBox().width(), 595, 0.5);
    const QRectF landscape = pdf.page(1)->mediaBox();
    // A PDF can store a landscape page as a portrait box with a rotation of 90 or 270 degrees. The
    // height of the box is then the width the reader sees, so both forms are accepted.
    const bool turned = pdf.page(1)->rotation() % 180 != 0;
    EXPECT_NEAR(turned ? landscape.height() : landscape.width(), 842, 0.5);
    EXPECT_TRUE(pdfTextOf(pdf.dataRepresentation()).contains(u"Cell of 842"_s));
}

} // namespace
