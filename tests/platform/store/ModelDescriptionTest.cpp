// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ModelDescription.h"

#include "StoreTestModel.h"
#include "platform/store/ModelFileError.h"
#include "platform/store/StoreError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The name list below is compared as a whole, so an entity added to or removed from the shipped
// model needs the list, the subtree count and this test's name changed together.
TEST(ModelDescriptionTest, ShippedModelHasTheNineEntitiesUnderBaseSchema)
{
    const auto model = loadShippedModel();
    EXPECT_EQ(model->name(), u"model"_s);
    // Only a lower bound, so raising the model's version does not break the test.
    EXPECT_GE(model->version(), 1);
    QStringList names;
    for (const EntityDescription *entity : model->entities())
        names.append(entity->name());
    // Sorting frees the comparison from the order of `entities()`; the expected list therefore has
    // to stay alphabetical.
    names.sort();
    EXPECT_EQ(names,
              (QStringList{u"BaseSchema"_s,
                           u"CategorySchema"_s,
                           u"ContactSchema"_s,
                           u"DocumentSchema"_s,
                           u"DocumentTypeSchema"_s,
                           u"LocalSchema"_s,
                           u"SettingsSchema"_s,
                           u"SourceSchema"_s,
                           u"TagSchema"_s}));
    const EntityDescription &base = model->requireEntity(u"BaseSchema"_s);
    EXPECT_EQ(base.parent(), nullptr);
    // A subtree counts its own root: eight children plus BaseSchema itself make 9.
    EXPECT_EQ(base.subtree().size(), 9);
    for (const EntityDescription *entity : model->entities()) {
        // BaseSchema has no parent, so the checks below would fail for it. Comparing addresses
        // works because `requireEntity` and `entities()` give the same description objects.
        if (entity == &base)
            continue;
        // Adds the entity's name to a failure inside the loop, which would otherwise not tell
        // which entity it was.
        SCOPED_TRACE(entity->name().toStdString());
        EXPECT_EQ(entity->parent(), &base);
        EXPECT_TRUE(entity->isKindOf(base));
        // Inherited attributes come first, in the parent's order.
        EXPECT_EQ(entity->attributes().front().name, u"uid"_s);
        // An index of 0 or more means the attribute was found; unlike `uid`, its position is left
        // open.
        EXPECT_GE(entity->attributeIndex(u"syncHistory_"_s), 0);
    }
}

// One expected attribute of the shipped model. An attribute that is inherited can be listed under
// the entity that declares it, as the BaseSchema rows do.
struct AttributeCase {
    const char *entity;
    const char *name;
    AttributeType type;
    bool indexed;
    bool loadsOnRead;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of `AttributeCase`; without it a failing parameter is printed as raw bytes.
void PrintTo(const AttributeCase &c, std::ostream *os)
{
    *os << c.entity << "." << c.name;
}

class ModelAttributeTest : public testing::TestWithParam<AttributeCase>
{
};

TEST_P(ModelAttributeTest, HasItsTypeAndIndex)
{
    const AttributeCase &c = GetParam();
    const auto model = loadShippedModel();
    // `attribute` answers an unknown name with a null pointer, while `requireEntity` throws.
    // `model` stays in scope to the end of the test, which keeps the description behind the
    // pointer alive.
    const AttributeDescription *attribute =
        model->requireEntity(QString::fromLatin1(c.entity)).attribute(QString::fromLatin1(c.name));
    // ASSERT rather than EXPECT, as the lines below dereference the pointer.
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->type, c.type);
    EXPECT_EQ(attribute->indexed, c.indexed);
    EXPECT_EQ(attribute->loadsOnRead, c.loadsOnRead);
}

// A sample of the attributes, not the full list. `mode` appears twice on purpose of coverage: a
// number in SourceSchema and a text in DocumentTypeSchema, so entities may share a name with
// different types. The entity is part of each test name, as in `SourceSchema_mode`, because
// GoogleTest needs the names in a suite to be unique.
INSTANTIATE_TEST_SUITE_P(
    Shipped,
    ModelAttributeTest,
    testing::Values(
        AttributeCase{"BaseSchema", "uid", AttributeType::text, true, false},
        AttributeCase{"BaseSchema", "deleted_", AttributeType::optionalBoolean, false, false},
        AttributeCase{"BaseSchema", "syncTime_", AttributeType::integer64, false, false},
        AttributeCase{"BaseSchema", "linksJson", AttributeType::data, false, false},
        AttributeCase{"DocumentSchema", "gross", AttributeType::decimal, false, false},
        AttributeCase{"DocumentSchema", "date", AttributeType::date, true, false},
        AttributeCase{"DocumentSchema", "paymentDate", AttributeType::date, true, false},
        AttributeCase{"DocumentSchema", "importGroupDate", AttributeType::date, true, false},
        AttributeCase{"DocumentSchema", "contact", AttributeType::text, true, false},
        AttributeCase{"DocumentSchema", "category", AttributeType::text, true, false},
        AttributeCase{"DocumentSchema", "currencyCode", AttributeType::text, true, false},
        AttributeCase{"DocumentSchema", "busy", AttributeType::boolean, true, false},
        AttributeCase{"DocumentSchema", "metaData", AttributeType::text, true, true},
        AttributeCase{"DocumentSchema", "content", AttributeType::text, false, true},
        AttributeCase{"DocumentSchema", "statusCode", AttributeType::number, false, false},
        AttributeCase{"ContactSchema", "dueDays", AttributeType::integer16, false, false},
        AttributeCase{"SourceSchema", "mode", AttributeType::number, false, false},
        AttributeCase{"SourceSchema", "active", AttributeType::optionalBoolean, false, false},
        AttributeCase{"DocumentTypeSchema", "mode", AttributeType::text, false, false},
        AttributeCase{"SettingsSchema", "sImportDateRecent", AttributeType::float32, false, false},
        AttributeCase{"SettingsSchema", "sTaxRatesJson", AttributeType::data, false, false},
        AttributeCase{"LocalSchema", "lTemplate", AttributeType::data, false, false}),
    [](const auto &info) { return std::string(info.param.entity) + "_" + info.param.name; });

TEST(ModelDescriptionTest, TheSearchFieldsTextsAreSearched)
{
    const auto model = loadShippedModel();
    const EntityDescription &document = model->requireEntity(u"DocumentSchema"_s);
    QStringList searched;
    // The names are collected unsorted, so the expected list also fixes the order in which the
    // entity holds its searched attributes.
    for (const AttributeDescription &attribute : document.attributes())
        if (attribute.searched)
            searched.append(attribute.name);
    EXPECT_EQ(searched, (QStringList{u"title"_s, u"name"_s, u"notes"_s, u"currencyCode"_s, u"content"_s}));
}

TEST(ModelDescriptionTest, DefaultsOfTheShippedModel)
{
    const auto model = loadShippedModel();
    // Dereferences the attribute unchecked, so a key passed here has to exist in the entity or be
    // inherited by it.
    const auto defaultOf = [&](const char *entity, const char *key) {
        return model->requireEntity(QString::fromLatin1(entity))
            .attribute(QString::fromLatin1(key))
            ->defaultValue;
    };
    EXPECT_EQ(defaultOf("TagSchema", "title"), StoreValue(QString()));
    // `deleted_` is declared by BaseSchema, so this also shows that a default reaches the entities
    // below it.
    EXPECT_EQ(defaultOf("TagSchema", "deleted_"), StoreValue(false));
    EXPECT_EQ(defaultOf("DocumentSchema", "confirmed"), StoreValue(false));
    EXPECT_EQ(defaultOf("SettingsSchema", "sDuplicateDetection"), StoreValue(true));
    EXPECT_EQ(defaultOf("SettingsSchema", "sFeatureIdentifier"), StoreValue(false));
    EXPECT_EQ(defaultOf("SettingsSchema", "sFeaturePages"), StoreValue(0));
    // An attribute without a default reports a null value, not a zero of its type.
    EXPECT_TRUE(defaultOf("DocumentSchema", "gross").isNull());
}

TEST(ModelDescriptionTest, MissingFileIsReportedAsMissing)
{
    QTemporaryDir dir;
    // Three ways to have no model file: a name that does not exist in an existing directory, an
    // empty path, and a path that is a directory. All have to be reported with the same case.
    for (const QString &path : QStringList{dir.path() + u"/model.json"_s, QString(), dir.path()}) {
        try {
            ModelDescription::fromFile(path);
            // ADD_FAILURE lets the loop go on to the remaining paths, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const ModelFileError &error) {
            EXPECT_EQ(error.errorCase(), ModelFileError::Case::missing);
            // The error carries the path exactly as it was passed in, the empty one included.
            EXPECT_EQ(error.path(), path);
        }
    }
}

// A model text that has to be refused, with the name that its test gets.
struct BrokenModelCase {
    const char *name;
    const char *json;
};

void PrintTo(const BrokenModelCase &c, std::ostream *os)
{
    *os << c.name;
}

class BrokenModelTest : public testing::TestWithParam<BrokenModelCase>
{
};

// Writes the text to a file of its own and reads it back by path, so the way through `fromFile` is
// tested and not just the parsing.
TEST_P(BrokenModelTest, IsReportedAsUnreadable)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/model.json"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This overload of `write` stops at the first NUL, so a case's text cannot contain one.
    file.write(GetParam().json);
    // Closing flushes QFile's buffer; without it `fromFile`, which opens the path anew, could find
    // an empty or partial file.
    file.close();
    try {
        ModelDescription::fromFile(path);
        FAIL() << "a broken model was read";
    } catch (const ModelFileError &error) {
        EXPECT_EQ(error.errorCase(), ModelFileError::Case::unreadable);
        // Requires some explanation but not its wording, so messages can be rephrased freely.
        EXPECT_FALSE(error.detail().isEmpty());
    }
}

// Apart from NotJson, the texts are valid JSON and fail on a rule of the model. In Cycle both
// parents exist, so resolving names is not enough to refuse it. RepeatedAttribute has B declare
// the `x` it already inherits from A. ReservedColumn uses `pk`, the key column of the records
// table. DecimalSharedWithText is refused although A and B are unrelated: a decimal may not share
// its name with a text of another entity.
INSTANTIATE_TEST_SUITE_P(
    Files,
    BrokenModelTest,
    testing::Values(
        BrokenModelCase{"NotJson", "momd\x01\x02"},
        BrokenModelCase{"NoVersion", R"({"entities": [{"name": "A"}]})"},
        BrokenModelCase{"NoEntities", R"({"version": 1, "entities": []})"},
        BrokenModelCase{
            "UnknownType",
            R"({"version": 1, "entities": [{"name": "A", "attributes": [{"name": "x", "type": "money"}]}]})"},
        BrokenModelCase{"UnknownParent", R"({"version": 1, "entities": [{"name": "A", "parent": "B"}]})"},
        BrokenModelCase{
            "SearchedNumber",
            R"({"version": 1, "entities": [{"name": "A", "attributes": [{"name": "x", "type": "integer64", "searched": true}]}]})"},
        BrokenModelCase{
            "Cycle",
            R"({"version": 1, "entities": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})"},
        BrokenModelCase{
            "RepeatedAttribute",
            R"({"version": 1, "entities": [{"name": "A", "attributes": [{"name": "x", "type": "text"}]}, {"name": "B", "parent": "A", "attributes": [{"name": "x", "type": "text"}]}]})"},
        BrokenModelCase{
            "ReservedColumn",
            R"({"version": 1, "entities": [{"name": "A", "attributes": [{"name": "pk", "type": "text"}]}]})"},
        BrokenModelCase{
            "QuoteInName",
            R"({"version": 1, "entities": [{"name": "A", "attributes": [{"name": "x\"y", "type": "text"}]}]})"},
        BrokenModelCase{
            "DefaultOfOtherType",
            R"({"version": 1, "entities": [{"name": "A", "attributes": [{"name": "x", "type": "boolean", "default": "yes"}]}]})"},
        BrokenModelCase{
            "DecimalSharedWithText",
            R"({"version": 1, "entities": [{"name": "A", "attributes": [{"name": "x", "type": "decimal"}]}, {"name": "B", "attributes": [{"name": "x", "type": "text"}]}]})"}),
    [](const auto &info) { return std::string(info.param.name); });

// The child comes first in the text, so its parent has to be resolved after all entities are
// known, not while reading them one by one.
TEST(ModelDescriptionTest, ParentsMayFollowTheirChildrenInTheFile)
{
    const auto model = ModelDescription::fromJson(
        R"({"version": 3, "entities": [{"name": "Child", "parent": "Root", "attributes": [{"name": "b", "type": "date"}]},
                                       {"name": "Root", "attributes": [{"name": "a", "type": "text"}]}]})",
        u"test"_s);
    EXPECT_EQ(model->version(), 3);
    const EntityDescription &child = model->requireEntity(u"Child"_s);
    // Root's `a` takes index 0 and the child's own `b` follows at 1, the same layout as if the
    // parent had been written first.
    EXPECT_EQ(child.attributeIndex(u"a"_s), 0);
    EXPECT_EQ(child.attributeIndex(u"b"_s), 1);
    // `entities()` puts Root ahead of Child although the text has them the other way round.
    EXPECT_EQ(model->entities().constFirst()->name(), u"Root"_s);
    EXPECT_THROW(model->requireEntity(u"Other"_s), StoreError);
}

} // namespace
