// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/SearchPredicateBuilder.h"

#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/ModelTestSupport.h"
#include "model/TagSchema.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

using namespace Qt::StringLiterals;

namespace
{

// Dereferences the parsed value unchecked, so it may be given only literals that are valid
// numbers.
Decimal decimal(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// The predicate expected for a whole number: from is included, to is not, so 12 to 13 takes 12 and
// 12.50 but not 13. Either gross or amount may match, and nil or 0 counts as no value. The tests
// compare descriptions, so a change of the builder's format has to be repeated here.
Predicate range(const char *from, const char *to)
{
    return Predicate::fromFormat(u"((gross <> nil AND gross <> 0 AND gross >= %@ AND gross < %@) OR "
                                 u"(amount <> nil AND amount <> 0 AND amount >= %@ AND amount < %@))"_s,
                                 {decimal(from), decimal(to), decimal(from), decimal(to)});
}

// The operator becomes part of the format text, since %@ can stand only for a value; the number is
// passed as an argument. With ">" and "100" each half ends in "> %@".
Predicate compared(const QString &op, const char *number)
{
    return Predicate::fromFormat(u"(gross <> nil AND gross <> 0 AND gross "_s + op
                                     + u" %@) OR (amount <> nil AND amount <> 0 AND amount "_s + op
                                     + u" %@)"_s,
                                 {decimal(number), decimal(number)});
}

// %K takes the key and %@ the value. [cd] ignores case and diacritics, so "coffee" also finds
// "COFFEE".
Predicate contains(const QString &key, const QString &value)
{
    return Predicate::fromFormat(u"%K CONTAINS[cd] %@"_s, {key, value});
}

// One CONTAINS term for each text field, in the builder's order, which the comparison of
// descriptions makes significant. The value is the text as typed: "12,50" keeps its comma here
// although the amount is compared as 12.50.
QList<Predicate> textFields(const QString &value)
{
    QList<Predicate> fields;
    for (const QString &key : {u"content"_s, u"notes"_s, u"title"_s, u"name"_s, u"currencyCode"_s})
        fields.append(contains(key, value));
    return fields;
}

// A small library: contacts, a category and a tag whose titles hold "coffee", documents that reach them by
// uid, amounts, credits, and texts with the characters of SQL and of wildcards.
class SearchPredicateBuilderTest : public ModelFixture
{
protected:
    // Fills the store with matching rows and near misses. Documents name their contact, category
    // and tags by uid text, so the builder has to look up the uids for a word before it can find
    // them.
    void SetUp() override
    {
        contact(u"c1"_s, u"Coffee House"_s, false);
        contact(u"c2"_s, u"Berlin Coffee"_s, false);
        // Matches "coffee" by title but is marked deleted, so its uid must not show up in a
        // predicate.
        contact(u"c3"_s, u"Coffee Gone"_s, true);
        CategorySchema category = insert<CategorySchema>();
        category.setUid(u"k1"_s);
        category.setTitle(u"Coffee"_s);
        TagSchema tag = insert<TagSchema>();
        tag.setUid(u"t1"_s);
        tag.setTitle(u"coffee beans"_s);

        document(u"d1"_s, u"Coffee receipt"_s).setGross(decimal("12.50"));
        document(u"d2"_s, u"Groceries"_s).setContent(u"bought COFFEE and milk"_s);
        // Exactly 12 tests the included lower end of the range for "12", while 12.50 above lies
        // inside it.
        document(u"d2b"_s, u"Bakery"_s).setGross(decimal("12"));
        document(u"d3"_s, u"Lunch"_s).setContact(u"c1"_s);
        document(u"d4"_s, u"Dinner"_s).setContact(u"c2"_s);
        document(u"d5"_s, u"Beans"_s).setCategory(u"k1"_s);
        document(u"d6"_s, u"Tagged"_s).setTagsJson(u"{\"t1\":true}"_s);
        // A near miss for the tag t1: "t12" only begins like it, and "t1" stands here as a value
        // and not as a key.
        document(u"d6x"_s, u"Tagged elsewhere"_s).setTagsJson(u"{\"t12\":true,\"x\":\"t1\"}"_s);
        DocumentSchema large = document(u"d7"_s, u"Train"_s);
        large.setGross(decimal("150"));
        DocumentSchema refund = document(u"d8"_s, u"Refund"_s);
        refund.setGross(decimal("50"));
        // This refund and the fee below have the same gross of 50 and differ in the credit flag,
        // which is what "+50" and "-50" have to tell apart.
        refund.setCredit(true);
        document(u"d9"_s, u"Fee"_s).setGross(decimal("50"));
        // The number is in amount and not in gross, so it tests the second half of the amount
        // predicates. The uid begins with a digit for the search "uid:3kq".
        document(u"3kqz"_s, u"Big"_s).setAmount(decimal("1234.20"));
        document(u"d11"_s, u"O'Brien\"s 100% a_b *x;--y"_s);
        // The decoy for the text above: "aXb" would match a_b and "100X" would match 100% if _ and
        // % worked as wildcards.
        document(u"d12"_s, u"aXb 100X yyyy"_s);
        // matches() reads through new contexts on the store, which would not see unsaved rows.
        ASSERT_TRUE(main->save());
    }

    // Sets the deleted flag as an attribute; the row itself stays in the store.
    void contact(const QString &uid, const QString &title, bool deleted)
    {
        ContactSchema contact = insert<ContactSchema>();
        contact.setUid(uid);
        contact.setTitle(title);
        contact.setDeleted_(deleted);
    }

    // The returned schema refers to the inserted object, so SetUp can go on setting values on it,
    // even on the temporary. Nothing is stored until the context is saved.
    DocumentSchema document(const QString &uid, const QString &title)
    {
        DocumentSchema document = insert<DocumentSchema>();
        document.setUid(uid);
        document.setTitle(title);
        return document;
    }

    // The builder gets the main context, where it finds the contacts, categories and tags behind a
    // word. An empty result means that the text does not filter.
    std::optional<Predicate> build(const QString &text)
    {
        return SearchPredicateBuilder(main.get()).predicate(text);
    }

    // The uids of the documents the predicate selects, read by the store's query (fresh context) and by
    // the in-memory evaluator (every document changed and unsaved); both must agree.
    std::set<QString> matches(const std::optional<Predicate> &predicate)
    {
        // Without a predicate the request is unfiltered and gives every document.
        FetchRequest request;
        request.entityName = QString::fromLatin1(DocumentSchema::entityName);
        request.predicate = predicate;
        // Collecting into a set leaves the order of the fetch out of the comparison.
        auto uids = [&](ManagedObjectContext &context) {
            std::set<QString> result;
            for (ManagedObject *object : context.fetch(request))
                result.insert(DocumentSchema(object).uid());
            return result;
        };
        const auto fromStore = ManagedObjectContext::makeMainContext(store);
        const std::set<QString> stored = uids(*fromStore);

        const auto inMemory = ManagedObjectContext::makeMainContext(store);
        FetchRequest all;
        all.entityName = request.entityName;
        // Writing via, a field that no predicate here uses, makes each document dirty without
        // changing what should match. This context is not saved, so the store keeps its rows for
        // later calls.
        for (ManagedObject *object : inMemory->fetch(all)) {
            DocumentSchema document(object);
            document.setVia(u"changed"_s);
        }
        EXPECT_EQ(uids(*inMemory), stored);
        return stored;
    }

    std::set<QString> allDocuments() { return matches(std::nullopt); }
};

// An empty string and an absent one both mean no search. The recorder exists before the calls, so
// a debug message about the search would be caught.
TEST_F(SearchPredicateBuilderTest, EmptyTextGivesNoPredicateAndLogsNothing)
{
    ZqLogRecorder log;
    EXPECT_FALSE(build(QString()));
    EXPECT_FALSE(SearchPredicateBuilder(main.get()).predicate(std::nullopt));
    EXPECT_TRUE(log.messages(ZqLogLevel_debug, u"#search"_s).isEmpty());
}

// A plain word is searched in the text fields and, through the uids of matching titles, in
// contacts, categories and tags.
TEST_F(SearchPredicateBuilderTest, PlainWordSearchesTextFieldsContactsCategoriesAndTags)
{
    const std::optional<Predicate> predicate = build(u"coffee"_s);
    ASSERT_TRUE(predicate);
    QList<Predicate> expected = textFields(u"coffee"_s);
    // Two live contacts match, so their uids go into one IN list; c3 is left out as deleted.
    expected.append(
        Predicate::comparison(PredicateExpression::key(u"contact"_s),
                              PredicateOperator::in,
                              PredicateExpression::list({StoreValue(u"c1"_s), StoreValue(u"c2"_s)})));
    // With a single hit the term is a plain equality and not a list of one.
    expected.append(Predicate::fromFormat(u"%K == %@"_s, {u"category"_s, u"k1"_s}));
    // Tags are stored as JSON text, so the uid is searched with its quotes and ":true". That keeps
    // out "t12" and a "t1" used as a value.
    expected.append(Predicate::fromFormat(u"tagsJson CONTAINS %@"_s, {u"\"t1\":true"_s}));
    EXPECT_EQ(predicate->description(), Predicate::orPredicate(expected).description());
    // d1 matches by title, d2 by content, d3 and d4 by contact, d5 by category and d6 by tag. d6x
    // holds neither the word nor the tag.
    EXPECT_EQ(matches(predicate), (std::set<QString>{u"d1"_s, u"d2"_s, u"d3"_s, u"d4"_s, u"d5"_s, u"d6"_s}));
}

// With the domain "co" the word must begin the title: "Coffee House" matches, "Berlin Coffee" does
// not. The text fields are not searched either, so d1 with its title "Coffee receipt" stays out.
TEST_F(SearchPredicateBuilderTest, ContactDomainMatchesTitleBeginnings)
{
    const std::optional<Predicate> predicate = build(u"co:coffee"_s);
    ASSERT_TRUE(predicate);
    EXPECT_EQ(predicate->description(),
              Predicate::fromFormat(u"%K == %@"_s, {u"contact"_s, u"c1"_s}).description());
    EXPECT_EQ(matches(predicate), std::set<QString>{u"d3"_s});
    // No live contact begins with "gone": the only term narrows nothing.
    EXPECT_FALSE(build(u"co:gone"_s));
}

// One typed text with the predicate and the documents it should give. A nullopt predicate means
// that the builder returns none, and matches then has to name every document.
struct NumberCase {
    const char *name;
    QString text;
    std::optional<Predicate> predicate;
    std::set<QString> matches;
};

// Lets GoogleTest print the row's name in messages where it would otherwise dump the bytes of the
// struct.
void PrintTo(const NumberCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

// Inherits SetUp, so every row of the table runs against the same documents.
class SearchPredicateNumberTest : public SearchPredicateBuilderTest,
                                  public ::testing::WithParamInterface<NumberCase>
{
};

// Checks both the form of the predicate and its effect on the store.
TEST_P(SearchPredicateNumberTest, BuildsTheAmountPredicate)
{
    const std::optional<Predicate> predicate = build(GetParam().text);
    // Both sides must agree on having a predicate before they are dereferenced below. The ASSERT
    // ends the test if they do not.
    ASSERT_EQ(predicate.has_value(), GetParam().predicate.has_value());
    if (predicate) {
        EXPECT_EQ(predicate->description(), GetParam().predicate->description());
    }
    EXPECT_EQ(matches(predicate), GetParam().matches);
}

// Lists the uids that SetUp inserts, so a document added there has to be added here too. Erasing a
// uid that is not in the set does nothing, which is why an empty string gives the full set.
std::set<QString> everyDocumentBut(const QString &uid)
{
    std::set<QString> all{u"d1"_s,
                          u"d2"_s,
                          u"d2b"_s,
                          u"d3"_s,
                          u"d4"_s,
                          u"d5"_s,
                          u"d6"_s,
                          u"d6x"_s,
                          u"d7"_s,
                          u"d8"_s,
                          u"d9"_s,
                          u"3kqz"_s,
                          u"d11"_s,
                          u"d12"_s};
    all.erase(uid);
    return all;
}

// The text fields form an OR of their own inside the outer one. This nesting is part of the
// expected description.
Predicate orWithFields(const Predicate &amount, const QString &value)
{
    return Predicate::orPredicate({amount, Predicate::orPredicate(textFields(value))});
}

// "12" becomes 12 up to 13 and finds d1 (12.50) and d2b (12), while "12,50" asks for equality and
// finds d1 alone. "-50" negates "not a credit and 50 up to 51", which drops d9 and keeps the
// credit d8. "uid:3kq" also reads the number 3, but no amount lies from 3 up to 4, so the uid's
// beginning decides. "0" gives no amount term and finds the "100" in two titles. The names become
// parts of test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table,
    SearchPredicateNumberTest,
    ::testing::Values(
        NumberCase{"wholeNumberIsARange",
                   u"12"_s,
                   orWithFields(range("12", "13"), u"12"_s),
                   {u"d1"_s, u"d2b"_s}},
        NumberCase{"commaIsEquality",
                   u"12,50"_s,
                   orWithFields(compared(u"=="_s, "12.50"), u"12,50"_s),
                   {u"d1"_s}},
        NumberCase{"pointIsEquality",
                   u"12.50"_s,
                   orWithFields(compared(u"=="_s, "12.50"), u"12.50"_s),
                   {u"d1"_s}},
        NumberCase{"apostropheSeparatesThousands",
                   u"1'234"_s,
                   orWithFields(range("1234", "1235"), u"1'234"_s),
                   {u"3kqz"_s}},
        NumberCase{"greaterThanAtStart", u">100"_s, compared(u">"_s, "100"), {u"d7"_s, u"3kqz"_s}},
        NumberCase{"plusIsCredit",
                   u"+50"_s,
                   Predicate::andPredicate({Predicate::fromFormat(u"credit == TRUE"_s), range("50", "51")}),
                   {u"d8"_s}},
        NumberCase{"minusIsNotDebit",
                   u"-50"_s,
                   Predicate::notPredicate(Predicate::andPredicate(
                       {Predicate::fromFormat(u"credit <> TRUE"_s), range("50", "51")})),
                   everyDocumentBut(u"d9"_s)},
        NumberCase{
            "uidDomainAlsoSearchesAmounts",
            u"uid:3kq"_s,
            Predicate::orPredicate({range("3", "4"),
                                    Predicate::fromFormat(u"%K BEGINSWITH[cd] %@"_s, {u"uid"_s, u"3kq"_s})}),
            {u"3kqz"_s}},
        NumberCase{"unknownDomainWithNumber", u"foo:12"_s, range("12", "13"), {u"d1"_s, u"d2b"_s}},
        NumberCase{"unknownDomain", u"foo:bar"_s, std::nullopt, everyDocumentBut(QString())},
        NumberCase{"titleDomainSelectsTags",
                   u"title:"_s,
                   Predicate::orPredicate(textFields(u"title:"_s)),
                   {}},
        NumberCase{"zeroSearchesText",
                   u"0"_s,
                   Predicate::orPredicate(textFields(u"0"_s)),
                   {u"d11"_s, u"d12"_s}},
        NumberCase{"phraseHasNoAmount", u"\"12\""_s, Predicate::orPredicate(textFields(u"12"_s)), {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Has no expected predicate: these rows check which documents are found, not how the predicate is
// written.
struct LiteralCase {
    const char *name;
    QString text;
    std::set<QString> matches;
};

void PrintTo(const LiteralCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class SearchPredicateLiteralTest : public SearchPredicateBuilderTest,
                                   public ::testing::WithParamInterface<LiteralCase>
{
};

// Quotes, wildcards and the characters of SQL are matched as the characters they are, and the store
// stays intact.
TEST_P(SearchPredicateLiteralTest, MatchesTheCharactersLiterally)
{
    EXPECT_EQ(matches(build(GetParam().text)), GetParam().matches);
    // The count of documents that SetUp inserts. It is read after the search, so a text that had
    // been run as a statement and removed rows would show here.
    EXPECT_EQ(allDocuments().size(), 14U);
}

// Most rows must find d11, which holds the characters themselves. As a wildcard, "%" would match
// every title, and "a_b" and "100%" would also find d12. The last two rows hold pieces of SQL that
// occur in no document, so they must find nothing instead of changing the query.
INSTANTIATE_TEST_SUITE_P(
    Table,
    SearchPredicateLiteralTest,
    ::testing::Values(LiteralCase{"apostropheAndQuote", u"o'brien\"s"_s, {u"d11"_s}},
                      LiteralCase{"percent", u"%"_s, {u"d11"_s}},
                      LiteralCase{"percentBehindDigits", u"100%"_s, {u"d11"_s}},
                      LiteralCase{"underscore", u"a_b"_s, {u"d11"_s}},
                      LiteralCase{"star", u"*x"_s, {u"d11"_s}},
                      LiteralCase{"semicolonAndComment", u"x;--y"_s, {u"d11"_s}},
                      LiteralCase{"statementInPhrase", u"\"'; DELETE FROM ZDOCUMENT; --\""_s, {}},
                      LiteralCase{"quoteClosingAString", u"x' OR '1'='1"_s, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// "#coffee" searches tags alone, so the documents with the word in title or content stay out. The
// tag's uid is t1, which d6 has as a key; d6x has it only as a value.
TEST_F(SearchPredicateBuilderTest, TagTermsMatchTheUidAsAKeyOnly)
{
    EXPECT_EQ(matches(build(u"#coffee"_s)), std::set<QString>{u"d6"_s});
}

// A leading minus negates the whole search for the word, over text, contacts, categories and tags
// alike, and terms separated by a space must all hold.
TEST_F(SearchPredicateBuilderTest, NegatedWordAndSeveralTermsCombine)
{
    const std::optional<Predicate> negated = build(u"-coffee"_s);
    ASSERT_TRUE(negated);
    EXPECT_EQ(negated->kind(), Predicate::Kind::notPredicate);
    std::set<QString> expected = everyDocumentBut(QString());
    // The six documents that the plain word "coffee" finds; the negated search has to give exactly
    // the others.
    for (const QString &uid : {u"d1"_s, u"d2"_s, u"d3"_s, u"d4"_s, u"d5"_s, u"d6"_s})
        expected.erase(uid);
    EXPECT_EQ(matches(negated), expected);

    const std::optional<Predicate> both = build(u"coffee >12"_s);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->kind(), Predicate::Kind::andPredicate);
    // d1 is the only document with both the word and an amount above 12, namely 12.50.
    EXPECT_EQ(matches(both), std::set<QString>{u"d1"_s});
}

// Without a context no uids can be looked up. The builder then compares the word with title keys
// for contact and category and adds no term for tags. Only the description is checked; the
// predicate is not run.
TEST_F(SearchPredicateBuilderTest, WithoutContextMatchesTitleKeysAndNoTags)
{
    const std::optional<Predicate> predicate = SearchPredicateBuilder(nullptr).predicate(u"coffee"_s);
    ASSERT_TRUE(predicate);
    QList<Predicate> expected = textFields(u"coffee"_s);
    expected.append(contains(u"zqContactTitle"_s, u"coffee"_s));
    expected.append(contains(u"zqCategoryTitle"_s, u"coffee"_s));
    EXPECT_EQ(predicate->description(), Predicate::orPredicate(expected).description());
}

// Maps the prefix before the colon to the keys to search. No domain at all gives eight keys, an
// unknown one gives none. "notes" gives none either, although plain words are searched in that
// field, and "title" leads to the tags.
TEST(SearchPredicateBuilderStaticTest, FieldKeysByDomainPrefix)
{
    const QStringList none;
    const QStringList uid{u"uid"_s};
    const QStringList category{SearchPredicateBuilder::categoryKey};
    const QStringList contact{SearchPredicateBuilder::contactKey};
    const QStringList tags{SearchPredicateBuilder::tagsKey};
    EXPECT_EQ(SearchPredicateBuilder::fieldKeys(std::nullopt).size(), 8);
    for (const auto &[domain, keys] :
         std::initializer_list<std::pair<QString, QStringList>>{{u"id"_s, uid},
                                                                {u"identifier"_s, uid},
                                                                {u"uid"_s, uid},
                                                                {u"cat"_s, category},
                                                                {u"category"_s, category},
                                                                {u"co"_s, contact},
                                                                {u"contact"_s, contact},
                                                                {u"p"_s, contact},
                                                                {u"price"_s, contact},
                                                                {u"tag"_s, tags},
                                                                {u"title"_s, tags},
                                                                {u"notes"_s, none},
                                                                {u"foo"_s, none}})
        EXPECT_EQ(SearchPredicateBuilder::fieldKeys(domain), keys) << domain.toStdString();
}

// With two kinds of separator the last one is the decimal point and the other is dropped:
// "1.234,56" and "1,234.56" both give 1234.56. A single point is decimal too, so "1.234" stays
// 1.234, while an apostrophe only groups. Letters before the digits are skipped, a minus sign is
// kept, and a text without digits gives nullopt.
TEST(SearchPredicateBuilderStaticTest, ParseNumberTakesTheLastSeparatorAsDecimalPoint)
{
    for (const auto &[text, number] :
         std::initializer_list<std::pair<QString, const char *>>{{u"1.234,56"_s, "1234.56"},
                                                                 {u"1,234.56"_s, "1234.56"},
                                                                 {u"12,5"_s, "12.5"},
                                                                 {u"1.234"_s, "1.234"},
                                                                 {u"1'234"_s, "1234"},
                                                                 {u"abc12"_s, "12"},
                                                                 {u"-5"_s, "-5"}})
        EXPECT_EQ(SearchPredicateBuilder::parseNumber(text), decimal(number)) << text.toStdString();
    EXPECT_EQ(SearchPredicateBuilder::parseNumber(u"coffee"_s), std::nullopt);
}

// An empty list gives no predicate even when negated, so an empty search cannot turn into one that
// excludes something. A single predicate is not wrapped, and the negation encloses the whole OR:
// NOT (a OR b).
TEST(SearchPredicateBuilderStaticTest, CombineJoinsWithOrAndNegates)
{
    const Predicate a = Predicate::fromFormat(u"star == TRUE"_s);
    const Predicate b = Predicate::fromFormat(u"credit == TRUE"_s);
    EXPECT_FALSE(SearchPredicateBuilder::combine({}, true));
    EXPECT_EQ(SearchPredicateBuilder::combine({a}, false)->description(), a.description());
    EXPECT_EQ(SearchPredicateBuilder::combine({a, b}, true)->description(),
              Predicate::notPredicate(Predicate::orPredicate({a, b})).description());
}

} // namespace
