// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ColumnsConfigViewModel.h"

#include "ExportTestSupport.h"
#include "foundation/ZqJsonParser.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how the list of export columns is put together from a stored JSON list, the built-in
// defaults and the library's tax rates, and how edits to it are announced. The loading tests set
// the rates first and then call load, which runs a short-lived model and returns its columns for
// comparison by position. The stored list decides order, titles and visibility, while layout
// values come from the defaults. The edit test keeps one model alive and counts its signals, each
// of which carries the complete list.
class ColumnsConfigViewModelTest : public ExportFixture
{
protected:
    QList<ColumnConfig> load(const char *storedJson)
    {
        ColumnsConfigViewModel model(library);
        // A null pointer stands for nothing stored; any other text is parsed, and what the parser
        // answers is passed on as it is.
        model.loadColumns(storedJson ? ZqJsonParser::parse(QByteArray(storedJson)) : std::nullopt);
        return model.columns();
    }

    static QStringList ids(const QList<ColumnConfig> &columns)
    {
        QStringList out;
        for (const ColumnConfig &column : columns)
            out.append(column.id);
        return out;
    }
};

TEST_F(ColumnsConfigViewModelTest, DefaultsAreNineteenColumnsAndOnePerTaxRate)
{
    // The rates are set in descending order, yet the columns come out ascending, 7 before 19. They
    // follow the fixed columns 0 to 18, so they sit at 19 and 20.
    setTaxRates({19, 7});
    const QList<ColumnConfig> columns = load(nullptr);
    ASSERT_EQ(columns.size(), 21);
    EXPECT_EQ(ids(columns).mid(0, 5),
              (QStringList{u"id"_s, u"reference"_s, u"date"_s, u"paid"_s, u"provider"_s}));
    EXPECT_EQ(columns[18].id, u"credit"_s);
    for (int i : {19, 20}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(columns[i].hidden);
        EXPECT_TRUE(columns[i].fixed);
        EXPECT_EQ(columns[i].align, 1);
        EXPECT_EQ(columns[i].sum, true);
        EXPECT_FALSE(columns[i].col);
    }
    EXPECT_EQ(columns[19].id, u"tax7"_s);
    EXPECT_EQ(columns[19].title, u"Tax 7%"_s);
    EXPECT_EQ(columns[20].id, u"tax19"_s);
    EXPECT_EQ(columns[13].title, u"Tax in EUR"_s);
    EXPECT_EQ(columns[14].title, u"Net in EUR"_s);
    EXPECT_EQ(columns[15].title, u"Amount in EUR"_s);
    EXPECT_EQ(columns[9].wrapped, true);
    EXPECT_EQ(columns[9].col, 3);
    EXPECT_FALSE(columns[0].fixed);
    EXPECT_TRUE(columns[0].hidden);
}

TEST_F(ColumnsConfigViewModelTest, StoredOrderTitlesAndVisibilitySurviveLayoutComesFromDefaults)
{
    setTaxRates({7, 19});
    // Only two columns are stored. They lead the list in stored order, and the defaults not named
    // follow in their own order, which puts "reference" at 2 and the last rate at 20. The stored
    // "fixed" and "col" of the note are there to be overridden.
    const QList<ColumnConfig> columns = load(R"([
        {"id": "note", "title": "Memo", "hidden": false, "fixed": true, "col": 5},
        {"id": "id", "title": "ID", "hidden": false, "fixed": false}])");
    ASSERT_EQ(columns.size(), 21);
    EXPECT_EQ(columns[0].id, u"note"_s);
    EXPECT_EQ(columns[0].title, u"Memo"_s);
    EXPECT_EQ(columns[0].col, 3);
    EXPECT_EQ(columns[0].wrapped, true);
    EXPECT_FALSE(columns[0].fixed);
    EXPECT_EQ(columns[1].id, u"id"_s);
    EXPECT_FALSE(columns[1].hidden);
    EXPECT_EQ(columns[2].id, u"reference"_s);
    EXPECT_EQ(columns[20].id, u"tax19"_s);
}

TEST_F(ColumnsConfigViewModelTest, RemovedRatesGoAddedRatesComeAtTheEnd)
{
    setTaxRates({19});
    // With 19 as the only rate, the stored "tax7" is dropped and "tax19" is added at the end: 19
    // columns and one rate make 20.
    const QList<ColumnConfig> columns = load(R"([
        {"id": "tax7", "title": "Tax 7%", "hidden": false, "fixed": true},
        {"id": "amount", "title": "Amount in USD", "hidden": false, "fixed": true}])");
    EXPECT_FALSE(ids(columns).contains(u"tax7"_s));
    EXPECT_EQ(columns.first().title, u"Amount in USD"_s); // a stored title wins after a currency change
    EXPECT_EQ(columns.last().id, u"tax19"_s);
    EXPECT_EQ(columns.size(), 20);
}

TEST_F(ColumnsConfigViewModelTest, UnreadableStoredListsGiveTheDefaults)
{
    // An object instead of a list, an empty list, and a list in which no entry has both a textual
    // id and a title: each leaves nothing usable, so the defaults apply.
    for (const char *stored : {"{}", "[]", R"([1, "x", {"id": 3, "title": "T"}, {"title": "no id"}])"}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(load(stored), load(nullptr));
    }
}

TEST_F(ColumnsConfigViewModelTest, DictionaryFormKeepsOptionalKeysOnlyWhenSet)
{
    const QList<ColumnConfig> columns = load(nullptr);
    const ZqJsonValue::Object date = columns[2].dictionary();
    EXPECT_EQ(date.size(), 4u);
    const ZqJsonValue::Object note = columns[9].dictionary();
    EXPECT_EQ(note.at(u"wrapped"_s), ZqJsonValue(true));
    EXPECT_EQ(note.at(u"col"_s).toInt64(), 3);
    // Reading back what was written must give an equal column, including which optional values are
    // unset.
    for (const ColumnConfig &column : columns)
        EXPECT_EQ(ColumnConfig::fromDictionary(ZqJsonValue(column.dictionary())), column);
}

TEST_F(ColumnsConfigViewModelTest, WithoutLibraryLoadingChangesNothing)
{
    // An empty weak pointer acts like a library that is already gone; the list then stays empty
    // instead of being filled with defaults.
    ColumnsConfigViewModel model{std::weak_ptr<ZRExportLibrary>()};
    model.loadColumns(std::nullopt);
    EXPECT_TRUE(model.columns().isEmpty());
}

TEST_F(ColumnsConfigViewModelTest, EachEditHandsOnTheWholeListOnceAndUnknownColumnsChangeNothing)
{
    ColumnsConfigViewModel model(library);
    model.loadColumns(std::nullopt);
    QSignalSpy edits(&model, &ColumnsConfigViewModel::columnsEdited);
    // Needs at least one recorded signal, which is why the counts are asserted before this is
    // used.
    const auto handed = [&edits] { return edits.last().first().value<ZqJsonValue::Array>(); };

    model.updateTitle(u"date"_s, u"Booked"_s);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(ColumnConfig::fromDictionary(handed().at(2))->title, u"Booked"_s);
    // Setting the title it already has is still announced, so the count rises to 2.
    model.updateTitle(u"date"_s, u"Booked"_s);
    EXPECT_EQ(edits.count(), 2);
    model.setHidden(u"provider"_s, true);
    ASSERT_EQ(edits.count(), 3);
    EXPECT_TRUE(ColumnConfig::fromDictionary(handed().at(4))->hidden);
    model.moveColumn(4, 0);
    ASSERT_EQ(edits.count(), 4);
    EXPECT_EQ(ColumnConfig::fromDictionary(handed().at(0))->id, u"provider"_s);
    EXPECT_EQ(handed().size(), model.columnDictionaries().size());

    // Neither an unknown id nor an index outside the list may change or announce anything. The
    // list's size is one past the last valid index, and -1 lies before the first, so the count
    // stays 4.
    model.updateTitle(u"nothing"_s, u"x"_s);
    model.setHidden(u"nothing"_s, true);
    model.moveColumn(0, model.columns().size());
    model.moveColumn(-1, 0);
    EXPECT_EQ(edits.count(), 4);

    model.resetColumns();
    ASSERT_EQ(edits.count(), 5);
    // After the reset, the new title, the hidden flag and the move are all undone: the list equals
    // that of a fresh load.
    EXPECT_EQ(model.columns(), load(nullptr));
}

} // namespace
