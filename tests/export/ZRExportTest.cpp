// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExport.h"

#include "ExportTestSupport.h"
#include "foundation/ZqJsonParser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using ZRExportTest = ExportFixture;

// Checks how the exporter turns a stored column list into header titles and into a row of values
// for a document. The tests put the column list in place through local() before they ask the
// exporter for anything. Titles and values come from separate calls and are matched by position,
// so both must leave out the same hidden columns.
TEST_F(ZRExportTest, StoredListIsUsedWithoutMerging)
{
    local().setZqExportColumns(ZqJsonParser::parse(QByteArray(R"([
        {"id": "note", "title": "Memo", "hidden": false, "fixed": false},
        {"id": "id", "title": "ID", "hidden": false, "fixed": false}])")));
    DocumentSchema document = receipt("10", nullptr);
    document.setNotes(u"lunch"_s);
    EXPECT_EQ(exporter.visibleColumnTitles(), (QStringList{u"Memo"_s, u"ID"_s}));
    EXPECT_EQ(exporter.rowValues(document), (QVariantList{u"lunch"_s, document.uid()}));
}

TEST_F(ZRExportTest, EmptyOrMissingListGivesTheDefaults)
{
    setTaxRates({7, 19});
    for (const char *stored : {"", "[]"}) {
        SCOPED_TRACE(stored);
        local().setLExportColumns(QString::fromLatin1(stored));
        // Of the 21 default columns ten are visible. The last two titles come from the tax rates
        // set above, one for 7 and one for 19.
        EXPECT_EQ(exporter.exportColumns().size(), 21u);
        EXPECT_EQ(exporter.visibleColumnTitles(),
                  (QStringList{u"Date"_s,
                               u"Contact"_s,
                               u"Category"_s,
                               u"Tags"_s,
                               u"Note"_s,
                               u"Tax in EUR"_s,
                               u"Net in EUR"_s,
                               u"Amount in EUR"_s,
                               u"Tax 7%"_s,
                               u"Tax 19%"_s}));
    }
}

TEST_F(ZRExportTest, RowsMatchTheHeaderAndCarryDatesAsText)
{
    local().setZqExportColumns(ZqJsonParser::parse(QByteArray(R"([
        {"id": "paid", "title": "Paid", "hidden": false, "fixed": false},
        {"id": "gross", "title": "Amount", "hidden": true, "fixed": false},
        {"id": "nosuch", "title": "Nothing", "hidden": false, "fixed": false}])")));
    DocumentSchema document = receipt("10", nullptr);
    document.setPaymentDate(QDateTime(QDate(2024, 4, 2), QTime(0, 0)));
    const std::optional<QVariantList> row = exporter.rowValues(document);
    ASSERT_TRUE(row);
    EXPECT_EQ(exporter.visibleColumnTitles().size(), row->size());
    // The date is text with the month first: 2 April 2024 gives 4/2/24.
    EXPECT_EQ(row->at(0), QVariant(u"4/2/24"_s));
    // The hidden gross column takes no place, so index 1 belongs to the unknown id. It yields an
    // invalid QVariant instead of being dropped, which keeps the row as long as the header.
    EXPECT_FALSE(row->at(1).isValid());
}

TEST_F(ZRExportTest, NothingOnceTheLibraryHasGone)
{
    const DocumentSchema document = receipt("10", nullptr);
    ZRExport orphan{std::weak_ptr<ZRExportLibrary>()};
    EXPECT_TRUE(orphan.exportColumns().empty());
    EXPECT_TRUE(orphan.visibleColumnTitles().isEmpty());
    EXPECT_FALSE(orphan.rowValues(document));
    // The library still exists here, but without settings the row is nullopt as well.
    library->hasSettings = false;
    EXPECT_FALSE(exporter.rowValues(document));
}

} // namespace
