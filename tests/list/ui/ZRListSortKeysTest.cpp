// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRListSortKeys.h"

#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/ModelTestSupport.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks that the list's field names turn into sort descriptors the store can run, and that a
// title sort then orders real records. The first test is a pure mapping from field to key,
// direction and comparison. The second goes through SQLite: records are inserted and saved, the
// context is prepared for the title field, and only then does a fetch use the descriptor.
TEST(ZRListSortKeysTest, FieldsMapToStoreKeysAndComparisons)
{
    struct Case {
        const char *field;
        const char *key;
        bool localized;
    };

    for (const Case &c : {Case{"date", "date", false},
                          Case{"gross", "gross", false},
                          Case{"dateUpdated", "dateUpdated", false},
                          Case{"currencyCode", "currencyCode", true},
                          Case{"zqContact.title", "zqContactTitle", true},
                          Case{"zqCategory.title", "zqCategoryTitle", true}}) {
        SCOPED_TRACE(c.field);
        const SortDescriptor descriptor = zrSortDescriptor(QString::fromLatin1(c.field), false);
        EXPECT_EQ(descriptor.key, QString::fromLatin1(c.key));
        EXPECT_FALSE(descriptor.ascending);
        EXPECT_EQ(descriptor.comparison == SortDescriptor::Comparison::localizedCaseInsensitive, c.localized);
        EXPECT_TRUE(zrSortableFields().contains(QString::fromLatin1(c.field)));
    }
    EXPECT_FALSE(zrSortableFields().contains(u"notes"_s));
}

// A store of the shipped model with the keys the library computes in memory, as a library declares them.
struct TitleSortTest : ::testing::Test {
    static std::shared_ptr<ModelDescription> declaredModel()
    {
        // Each call loads its own model, and the computed keys must be on it before a store is
        // built over it.
        std::shared_ptr<ModelDescription> model = ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE));
        BaseSchema::declareComputedKeys(*model);
        return model;
    }

    template <typename Schema> Schema insert()
    {
        return Schema(main->insertObject(QString::fromLatin1(Schema::entityName)));
    }

    // Members are destroyed in reverse order, so the context goes first, then the fixture's hold
    // on the store, and the folder with the database file last.
    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store =
        std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("library.sqlite")), declaredModel());
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);

    // New records get their uids as in a library, so that documents can name their categories.
    void SetUp() override { BaseSchema::installInsertDefaults(*main); }
};

TEST_F(TitleSortTest, DocumentsSortByTheirCategorysTitleAsAUserReadsIt)
{
    const auto category = [this](const QString &title) {
        CategorySchema record = insert<CategorySchema>();
        record.setTitle(title);
        return record.uid();
    };
    const QString travel = category(u"travel"_s);
    const QString offices = category(u"Öffice"_s);
    const QString meals = category(u"Meals"_s);
    // Titles run a to d in insertion order while the expected result is the exact reverse, so an
    // unsorted fetch can't pass by luck. The empty uid leaves "d" without a category.
    for (const auto &[title, uid] :
         {std::pair{u"a"_s, travel}, {u"b"_s, offices}, {u"c"_s, meals}, {u"d"_s, QString()}}) {
        DocumentSchema document = insert<DocumentSchema>();
        document.setTitle(title);
        document.setCategory(uid);
    }
    ASSERT_TRUE(main->save());
    zrPrepareTitleSort(*main, u"zqCategory.title"_s);
    FetchRequest request;
    request.entityName = QString::fromLatin1(DocumentSchema::entityName);
    // Ascending gives none, Meals, Öffice, travel, hence d, c, b, a. Comparing plain code points
    // would put "Ö" after "t" and end in a, b.
    request.sortDescriptors = {zrSortDescriptor(u"zqCategory.title"_s, true)};
    QStringList titles;
    for (ManagedObject *object : main->fetch(request))
        titles << DocumentSchema(object).title();
    // No category sorts first; "Öffice" with the O's.
    EXPECT_EQ(titles, (QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s}));

    // Keys the list does not compute stay unknown, as before.
    request.sortDescriptors = {SortDescriptor{u"zqTagsAsCommaSeparatedString"_s,
                                              true,
                                              SortDescriptor::Comparison::localizedCaseInsensitive}};
    // Preparing the title sort does not open the door to other computed keys: the fetch still
    // refuses this one.
    EXPECT_THROW(main->fetch(request), StoreError);
}

} // namespace
