// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportRows.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ExportTestSupport.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRReportBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

class ZRReportRowsTest : public ExportFixture
{
protected:
    QPPrintPaper paper = [] {
        QPPrintPaper a4;
        a4.setSize(QSizeF(595, 842));
        return a4;
    }();
};

} // namespace

// Rows made a few documents at a time are the rows made at once: every document once and in its order,
// the sums over all of them last, and every amount left unconverted counted once.
TEST_F(ZRReportRowsTest, RowsMadeInSlicesAreTheRowsMadeAtOnce)
{
    QList<DocumentSchema> documents;
    for (int i = 0; i < 7; ++i) {
        DocumentSchema document = receipt(i % 2 ? "119.00" : "11.90", i % 2 ? "19.00" : "1.90");
        document.setTitle(u"Receipt %1"_s.arg(i));
        if (i % 3 == 0)
            document.setCurrencyCode(u"USD"_s);
        documents.append(document);
    }
    const QList<ColumnConfig> columns = ColumnsConfigViewModel::defaultColumns(u"EUR"_s, {});
    const ZRReportOptions options{.showSum = true};
    const auto whole = ZRReportBuilder::section(documents, columns, options, {}, paper);
    ASSERT_EQ(whole->values.size(), documents.size() + 1);
    EXPECT_EQ(whole->values[1].value(u"amount"_s), u"119.00"_s);
    EXPECT_EQ(whole->values[2].value(u"amount"_s), u"11.90"_s);
    EXPECT_TRUE(ZRPrintDocumentSectionDefault::isSummary(whole->values.last()));

    for (const qsizetype slice : {1, 2, 3, 7, 100}) {
        ZRReportRows rows(documents, columns, options, {}, paper);
        qsizetype calls = 1;
        while (!rows.make(slice))
            ++calls;
        EXPECT_EQ(calls, std::max<qsizetype>(1, (documents.size() + slice - 1) / slice)) << slice;
        EXPECT_TRUE(rows.isDone());
        EXPECT_EQ(rows.section()->values, whole->values) << slice;
        EXPECT_EQ(rows.unconvertedAmounts(), 3) << slice;
        EXPECT_TRUE(rows.make(slice)) << "a finished section takes no more rows";
        EXPECT_EQ(rows.section()->values.size(), documents.size() + 1);
        // The fixed columns are fitted apart, as the layout's worker does: as the whole section has them.
        ZRReportBuilder::fitColumns(*rows.section());
        ASSERT_EQ(rows.section()->columns().size(), whole->columns().size());
        for (qsizetype i = 0; i < whole->columns().size(); ++i)
            EXPECT_EQ(rows.section()->columns()[i].width, whole->columns()[i].width) << i;
    }
}

TEST_F(ZRReportRowsTest, NoDocumentsMakeOnlyTheSums)
{
    ZRReportRows rows({}, ColumnsConfigViewModel::defaultColumns(u"EUR"_s, {}), {.showSum = true}, {}, paper);
    EXPECT_TRUE(rows.isDone());
    ASSERT_EQ(rows.section()->values.size(), 1);
    EXPECT_TRUE(ZRPrintDocumentSectionDefault::isSummary(rows.section()->values.first()));
    EXPECT_TRUE(rows.makeFor(20));
}

// The records change between two slices, their notice not yet out: the rows made before are dropped and the
// section is made again from the records as they are now, the deleted documents left out, the sums over
// exactly the rows shown.
TEST_F(ZRReportRowsTest, RowsAreOfOneStateWhenTheRecordsChangeBetweenSlices)
{
    struct Case {
        const char *name;
        std::function<void(QList<DocumentSchema> &)> change;
    };

    const QList<Case> cases{
        {"an edit", [](QList<DocumentSchema> &shown) { shown[0].setGross(Decimal::fromString(u"50.00"_s)); }},
        {"a deletion, saved",
         [this](QList<DocumentSchema> &shown) {
             main->deleteObject(shown.takeAt(1).object());
             save();
         }},
        {"a contact renamed",
         [this](QList<DocumentSchema> &shown) {
             for (ManagedObject *object : main->fetch(ContactSchema::fetchRequest()))
                 if (ContactSchema(object).uid() == shown[0].contact())
                     ContactSchema(object).setTitle(u"Baker's"_s);
         }},
    };
    const QList<ColumnConfig> columns = ColumnsConfigViewModel::defaultColumns(u"EUR"_s, {});
    const ZRReportOptions options{.showSum = true};
    for (const Case &item : cases) {
        QList<DocumentSchema> shown;
        for (int i = 0; i < 5; ++i)
            shown.append(receipt(i % 2 ? "119.00" : "11.90", nullptr, u"Shop %1"_s.arg(i)));
        save();
        ZRReportRows rows(shown, columns, options, {}, paper);
        EXPECT_FALSE(rows.make(2));
        // The change's notice is still queued when the next slice begins.
        item.change(shown);
        while (!rows.make(2)) {
        }
        const auto now = ZRReportBuilder::section(shown, columns, options, {}, paper);
        EXPECT_EQ(rows.section()->values, now->values) << item.name;
        EXPECT_EQ(rows.documents().size(), shown.size()) << item.name;
        EXPECT_EQ(rows.section()->values.size(), shown.size() + 1) << item.name;
    }
}

// The records change between two slices in what no row made so far has read: those rows stay, and the rest
// are made from the records as they are now.
TEST_F(ZRReportRowsTest, RowsMadeStayWhenAChangeTouchesNoneOfThem)
{
    struct Case {
        const char *name;
        std::function<void(QList<DocumentSchema> &shown, ContactSchema &unnamed)> change;
    };

    const QList<Case> cases{
        {"a contact no document names, renamed",
         [](QList<DocumentSchema> &, ContactSchema &unnamed) { unnamed.setTitle(u"Nobody's"_s); }},
        {"a contact no document names, deleted and saved",
         [this](QList<DocumentSchema> &, ContactSchema &unnamed) {
             main->deleteObject(unnamed.object());
             save();
         }},
        {"the contact of a row still to make, renamed",
         [this](QList<DocumentSchema> &shown, ContactSchema &) {
             for (ManagedObject *object : main->fetch(ContactSchema::fetchRequest()))
                 if (ContactSchema(object).uid() == shown.last().contact())
                     ContactSchema(object).setTitle(u"Baker's"_s);
         }},
        {"a document still to make, edited",
         [](QList<DocumentSchema> &shown, ContactSchema &) {
             shown.last().setGross(Decimal::fromString(u"50.00"_s));
         }},
        {"a document still to make, deleted and saved",
         [this](QList<DocumentSchema> &shown, ContactSchema &) {
             main->deleteObject(shown.takeLast().object());
             save();
         }},
    };
    const QList<ColumnConfig> columns = ColumnsConfigViewModel::defaultColumns(u"EUR"_s, {});
    const ZRReportOptions options{.showSum = true};
    // More rows in the first slice than titles are looked up one by one: the rest come in one fetch.
    constexpr qsizetype firstSlice = 20;
    for (const Case &item : cases) {
        QList<DocumentSchema> shown;
        for (int i = 0; i < firstSlice + 4; ++i)
            shown.append(receipt("11.90", nullptr, u"Shop %1"_s.arg(i)));
        ContactSchema unnamed = record<ContactSchema>(u"Nobody"_s);
        save();
        ZRReportRows rows(shown, columns, options, {}, paper);
        EXPECT_FALSE(rows.make(firstSlice));
        // The change's notice is still queued when the next slice begins.
        item.change(shown, unnamed);
        EXPECT_TRUE(rows.make(firstSlice)) << item.name << ": the rows were made again";
        const auto now = ZRReportBuilder::section(shown, columns, options, {}, paper);
        EXPECT_EQ(rows.section()->values, now->values) << item.name;
        EXPECT_EQ(rows.documents().size(), shown.size()) << item.name;
    }
}

// The library's context resets between two slices: the documents are let go unread and no more rows are
// made; the rows made so far stay.
TEST_F(ZRReportRowsTest, RowsStopWhenTheContextResets)
{
    QList<DocumentSchema> shown;
    for (int i = 0; i < 5; ++i)
        shown.append(receipt("11.90", "1.90"));
    save();
    ZRReportRows rows(shown,
                      ColumnsConfigViewModel::defaultColumns(u"EUR"_s, {}),
                      {.showSum = true},
                      {},
                      paper);
    EXPECT_FALSE(rows.make(2));
    shown.clear();
    main->reset();
    EXPECT_TRUE(rows.isStopped());
    EXPECT_FALSE(rows.make(2));
    EXPECT_FALSE(rows.makeFor(20));
    EXPECT_FALSE(rows.isDone());
    EXPECT_TRUE(rows.documents().isEmpty());
    EXPECT_EQ(rows.section()->values.size(), 2);
}
