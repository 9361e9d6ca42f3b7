// SPDX-License-Identifier: AGPL-3.0-or-later
#include "StoreTestModel.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/SqlPredicateCompilerPrivate.h"
#include "platform/store/StoreError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// One library with documents chosen for the edges: nil flags, nil titles and amounts, decimals on both
// sides of the search ranges, dates on range bounds, texts with accents, quotes, "%", "_" and "\".
class PredicateFixture
{
public:
    // Builds the model first, then the store on a file in the temporary directory, then saves all
    // the records in one go. Tests read the result through uidsBySql and uidsInMemory, which
    // answer the same predicate with two different engines.
    PredicateFixture()
        : m_model(loadShippedModel())
    {
        // No record below stores a value for this key. It exists in the model so that predicates
        // can name it, and the resolver in uidsInMemory supplies its value from contact.
        m_model->addComputedKey(u"DocumentSchema"_s, u"zqContactTitle"_s, {u"contact"_s});
        m_store = std::make_unique<SqliteStore>(m_dir.path() + u"/store.sqlite"_s, m_model);
        const std::shared_ptr<const ModelDescription> model = m_model;
        // Expected lists in the cases depend on these exact values, so a change here can move many
        // of them. U1 is live, U2 deleted and archived, U5 archived only. U3 has both flags set to
        // nil and U4 has a nil archived flag, yet both count as live. For the range from 12 up to
        // 13, U1 has 12.5 in both fields, U3 has gross 12 on the lower bound and amount 13.99
        // outside, U2 has zero, U4 has no amounts and U5 has negative ones.
        std::vector<StoreRecord> records{
            makeRecord(model,
                       u"DocumentSchema"_s,
                       {{"uid", u"U1"_s},
                        {"title", u"Café Central"_s},
                        {"type", u"x"_s},
                        {"name", u"Invoice 12"_s},
                        {"notes", u"paid 100% in cash"_s},
                        {"content", u"coffee and cake"_s},
                        {"currencyCode", u"EUR"_s},
                        {"contact", u"C1"_s},
                        {"metaData", u"sig"_s},
                        {"deleted_", false},
                        {"archived", false},
                        {"gross", dec("12.5")},
                        {"tax", dec("2")},
                        {"amount", dec("12.50")},
                        {"confirmed", true},
                        {"star", true},
                        {"date", utc(2024, 5, 10, 10)},
                        {"tagsJson", u"{\"T1\":true}"_s},
                        {"asset", u"a1"_s},
                        {"importGroupDate", utc(2024, 5, 10, 9)}}),
            makeRecord(model,
                       u"DocumentSchema"_s,
                       {{"uid", u"U2"_s},
                        {"title", u"cafe corner"_s},
                        {"currencyCode", u"USD"_s},
                        {"deleted_", true},
                        {"archived", true},
                        {"gross", dec("0")},
                        {"confirmed", true},
                        {"date", utc(2024, 6, 1)},
                        {"tagsJson", u"{}"_s}}),
            makeRecord(model,
                       u"DocumentSchema"_s,
                       {{"uid", u"U3"_s},
                        {"title", u"Train ticket"_s},
                        {"name", u"Ticket 3"_s},
                        {"notes", u"seat_12"_s},
                        {"currencyCode", u"EUR"_s},
                        {"contact", u"C2"_s},
                        {"category", u"K1"_s},
                        {"metaData", u"sig"_s},
                        {"deleted_", StoreValue()},
                        {"archived", StoreValue()},
                        {"gross", dec("12")},
                        {"amount", dec("13.99")},
                        {"credit", true},
                        {"busy", true},
                        {"date", utc(2024, 4, 30, 23)},
                        {"paymentDate", utc(2024, 5, 2)},
                        {"tagsJson", u"{\"T1\":false,\"T2\":true}"_s},
                        {"asset", u"a3"_s},
                        {"statusCode", 333},
                        {"importGroupDate", utc(2024, 5, 10, 9)}}),
            makeRecord(model,
                       u"DocumentSchema"_s,
                       {{"uid", u"U4"_s},
                        {"title", StoreValue()},
                        {"notes", u"O'Brien \\ Co"_s},
                        {"metaData", u"sig"_s},
                        {"deleted_", false},
                        {"archived", StoreValue()}}),
            makeRecord(model,
                       u"DocumentSchema"_s,
                       {{"uid", u"U5"_s},
                        {"title", u"O'Brien & Sons"_s},
                        {"type", u"\U0001F600"_s},
                        {"notes", u"50% off_now"_s},
                        {"currencyCode", u"CHF"_s},
                        {"contact", u"C1"_s},
                        {"category", u"K1"_s},
                        {"metaData", u"other"_s},
                        {"deleted_", false},
                        {"archived", true},
                        {"gross", dec("-3.75")},
                        {"amount", dec("-3.4")},
                        {"confirmed", true},
                        {"date", utc(2024, 5, 31, 12)},
                        {"paymentDate", utc(2024, 6, 5)},
                        {"tagsJson", u"{\"T2\":true}"_s},
                        {"asset", u"a5"_s}}),
            makeRecord(
                model,
                u"ContactSchema"_s,
                {{"uid", u"C1"_s}, {"title", u"Café Müller"_s}, {"deleted_", false}, {"archived", false}}),
            makeRecord(model, u"ContactSchema"_s, {{"uid", u"C2"_s}, {"title", u"Bahn"_s}}),
            makeRecord(
                model,
                u"ContactSchema"_s,
                {{"uid", u"C3"_s}, {"title", u"cafe closed"_s}, {"deleted_", true}, {"archived", true}}),
            makeRecord(model, u"TagSchema"_s, {{"uid", u"T1"_s}, {"title", u"Travel"_s}}),
            makeRecord(model, u"TagSchema"_s, {{"uid", u"T2"_s}, {"title", u"Food"_s}}),
            makeRecord(model, u"SourceSchema"_s, {{"uid", u"S1"_s}, {"did", u"D1"_s}}),
            makeRecord(model, u"SourceSchema"_s, {{"uid", u"S2"_s}, {"did", u"D1"_s}, {"deleted_", true}}),
        };
        StoreChanges changes;
        // StoreChanges holds pointers into records, so the loop must bind by reference; the
        // address of a loop copy would dangle. The vector must also stay unchanged until save
        // returns.
        for (const StoreRecord &record : records)
            changes.inserted.push_back(&record);
        m_store->save(changes);
    }

    SqliteStore &store() { return *m_store; }

    QStringList uidsBySql(const QString &entity, const Predicate &predicate) const
    {
        // Sorting by uid makes the result comparable with a sorted list of expected uids.
        FetchRequest request{entity, predicate, {{u"uid"_s}}};
        return uidsOf(m_store->fetch(request));
    }

    // Reads all records of the entity without a predicate and filters them here, so SQL has no
    // part in deciding what matches. The fetch order by uid is kept, which lets the result be
    // compared directly with that of uidsBySql.
    QStringList uidsInMemory(const QString &entity, const Predicate &predicate) const
    {
        // Resolver that gives the evaluator values for computed keys. It returns one fixed title
        // for any record that has a contact, without looking the contact up: U3 points to C2,
        // titled "Bahn", but still gets "Café Müller". A record without a contact gets nil.
        const PredicateEvaluator evaluator([](const StoreRecord &record, const QString &key) -> StoreValue {
            if (key == u"zqContactTitle")
                return record.value(u"contact"_s).isNull() ? StoreValue() : StoreValue(u"Café Müller"_s);
            return {};
        });
        std::vector<StoreRecord> matching;
        for (StoreRecord &record : m_store->fetch(FetchRequest{entity, std::nullopt, {{u"uid"_s}}})) {
            if (evaluator.evaluate(predicate, record))
                matching.push_back(record);
        }
        return uidsOf(matching);
    }

private:
    // Keeps the order of the records and does not drop duplicates, so a record returned twice
    // makes a comparison fail.
    static QStringList uidsOf(const std::vector<StoreRecord> &records)
    {
        QStringList uids;
        for (const StoreRecord &record : records)
            uids.append(record.value(u"uid"_s).toText());
        return uids;
    }

    // Declared before the store because members are destroyed in reverse order: the store goes
    // first, and only then is the directory with its database file removed.
    QTemporaryDir m_dir;
    std::shared_ptr<ModelDescription> m_model;
    std::unique_ptr<SqliteStore> m_store;
};

// One row of the table: a predicate, the entity it is asked of and the uids it must find. The
// predicate is a function so that it is built inside the running test, where a parse error fails
// that one case instead of breaking static initialisation. The name becomes part of the test name,
// so it must be unique and use only characters that GoogleTest accepts there. The expected uids
// may stand in any order, because the test sorts them.
struct EngineCase {
    const char *name;
    QString entity;
    std::function<Predicate()> predicate;
    QStringList expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EngineCase &c, std::ostream *os)
{
    *os << c.name;
}

// Puts off parsing until the returned function is called. The arguments are copied into it, but
// the text is kept as a bare pointer, so pass a string literal or something else that outlives the
// table.
std::function<Predicate()> format(const char *text, QList<PredicateArgument> arguments = {})
{
    return [text, arguments] { return Predicate::fromFormat(QString::fromUtf8(text), arguments); };
}

// Must stay above engineCases: globals in one source file are initialised from top to bottom, and
// the table copies this value.
const QString doc = u"DocumentSchema"_s;
const QString liveDocuments = u"(deleted_ <> TRUE AND archived <> TRUE)"_s;

// The amount part of a search term, as the search text builds it: range or comparison over gross and
// amount, with nil and zero left out.
Predicate amountRange(const char *low, const char *high)
{
    // The bounds are given twice because placeholders are filled from left to right, first for
    // gross and then for amount. The low bound is included and the high one excluded: for 12 to
    // 13, gross 12 matches and 13 would not. One matching field is enough.
    return Predicate::fromFormat(
        u"((gross <> nil AND gross <> 0 AND gross >= %@ AND gross < %@) OR (amount <> nil AND amount <> 0 AND amount >= %@ AND amount < %@))"_s,
        {dec(low), dec(high), dec(low), dec(high)});
}

// The operator is pasted into the format text, since it is syntax and not a value; the number
// still goes in as an argument. With > and 12, U3 fails on gross 12 but matches through amount
// 13.99.
std::function<Predicate()> amountComparison(const char *op, const char *value)
{
    return [op, value] {
        const QString o = QString::fromLatin1(op);
        return Predicate::fromFormat(u"(gross <> nil AND gross <> 0 AND gross "_s + o
                                         + u" %@) OR (amount <> nil AND amount <> 0 AND amount "_s + o
                                         + u" %@)"_s,
                                     {dec(value), dec(value)});
    };
}

// The text-field part of a search term: one CONTAINS[cd] per default field.
Predicate textFields(const QString &value)
{
    QList<Predicate> fields;
    // The key goes in through %K and the searched text through %@, so the text is taken as a value
    // even when it holds quotes or wildcards.
    for (const QString &key : {u"content"_s, u"notes"_s, u"title"_s, u"name"_s, u"currencyCode"_s})
        fields.append(Predicate::fromFormat(u"%K CONTAINS[cd] %@"_s, {key, value}));
    // A record matches when one of the fields contains the text: "cafe" finds U1 and U2 by title
    // alone.
    return Predicate::orPredicate(fields);
}

// Nil counts as different from a value, so "deleted_ <> TRUE" keeps U3, whose flag is nil. A
// comparison with nil is plainly false, so NOT around it matches: NOT (gross > 5) includes U4,
// which has no gross. Bare SQL would yield NULL in both places and drop the row. In LIKE, * and ?
// are the wildcards while % and _ stand for themselves, and ? takes a whole code point, even one
// of two UTF-16 units. The split literal in the two-character case avoids the trigraph formed by
// two question marks and an apostrophe.
const QList<EngineCase> engineCases = {
    // Shared constants of the record lookups.
    {"NotDeleted", doc, format("(deleted_ <> TRUE)"), {"U1", "U3", "U4", "U5"}},
    {"Active", doc, format("(deleted_ <> TRUE AND archived <> TRUE)"), {"U1", "U3", "U4"}},
    {"Archived", doc, format("(deleted_ <> TRUE AND archived == TRUE)"), {"U5"}},
    {"TrashFilter", doc, format("archived == TRUE AND deleted_ <> TRUE"), {"U5"}},
    {"TruePredicate", doc, format("TRUEPREDICATE"), {"U1", "U2", "U3", "U4", "U5"}},
    {"FalsePredicate", doc, format("FALSEPREDICATE"), {}},
    {"LiveByUid", doc, format("(deleted_ <> TRUE) AND uid = %@", {u"U1"_s}), {"U1"}},
    {"LiveByUidSkipsDeleted", doc, format("(deleted_ <> TRUE) AND uid = %@", {u"U2"_s}), {}},
    {"ByUidIncludingDeleted", doc, format("uid = %@", {u"U2"_s}), {"U2"}},
    {"TitleIgnoringCaseAndAccents",
     doc,
     format("(deleted_ <> TRUE) AND title ==[cd] %@", {u"cafe central"_s}),
     {"U1"}},
    {"KeyArgumentTitle",
     doc,
     format("(deleted_ <> TRUE) AND %K ==[cd] %@", {u"title"_s, u"CAFÉ CENTRAL"_s}),
     {"U1"}},
    {"TitleExactIsCaseSensitive", doc, format("title == %@", {u"cafe central"_s}), {}},
    {"TitleOfDeletedIgnoringCase", doc, format("title ==[cd] %@", {u"Cafe Corner"_s}), {"U2"}},
    // Contacts and categories of a document.
    {"CategorisedOfContact",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND contact == %@ AND category != nil", {u"C2"_s}),
     {"U3"}},
    {"UncategorisedOfContact",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND contact == %@ AND category == nil", {u"C1"_s}),
     {"U1"}},
    {"UnassignedSameSignature",
     doc,
     format(
         "(deleted_ <> TRUE AND archived <> TRUE) AND contact == nil AND category == nil AND metaData == %@",
         {u"sig"_s}),
     {"U4"}},
    {"OtherAssignedSameSignature",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND uid != %@ AND contact != nil AND metaData == %@",
            {u"U3"_s, u"sig"_s}),
     {"U1"}},
    {"DocumentsOfContactAllStates", doc, format("contact = %@", {u"C1"_s}), {"U1", "U5"}},
    {"DocumentsOfCategoryAllStates", doc, format("category = %@", {u"K1"_s}), {"U3", "U5"}},
    // Tags.
    {"UidInList", doc, format("uid IN %@", {QStringList{u"U1"_s, u"U3"_s, u"UX"_s}}), {"U1", "U3"}},
    {"UidInLowerCase", doc, format("uid in %@", {QStringList{u"U1"_s, u"U3"_s}}), {"U1", "U3"}},
    {"LiveUidIn", doc, format("(deleted_ <> TRUE) AND uid IN %@", {QStringList{u"U2"_s, u"U4"_s}}), {"U4"}},
    {"UidInEmptyList", doc, format("uid IN %@", {QStringList{}}), {}},
    {"NotUidIn", doc, format("NOT (uid IN %@)", {QStringList{u"U1"_s}}), {"U2", "U3", "U4", "U5"}},
    {"TagContained", doc, format("tagsJson CONTAINS %@", {u"\"T1\":true"_s}), {"U1"}},
    {"TagFalseNotContained", doc, format("tagsJson CONTAINS %@", {u"\"T2\":true"_s}), {"U3", "U5"}},
    {"NotTagContainedMatchesNil",
     doc,
     format("NOT (tagsJson CONTAINS %@)", {u"\"T1\":true"_s}),
     {"U2", "U3", "U4", "U5"}},
    {"Untagged", doc, format("tagsJson == nil OR tagsJson == %@", {u"{}"_s}), {"U2", "U4"}},
    // Date ranges: start included, end excluded.
    {"DateRangeOfMay",
     doc,
     format("%K >= %@ AND %K < %@", {u"date"_s, utc(2024, 5, 1), u"date"_s, utc(2024, 6, 1)}),
     {"U1", "U5"}},
    {"PaymentDateRangeOfMay",
     doc,
     format("%K >= %@ AND %K < %@", {u"paymentDate"_s, utc(2024, 5, 1), u"paymentDate"_s, utc(2024, 6, 1)}),
     {"U3"}},
    {"DateUpTo", doc, format("%K <= %@", {u"date"_s, utc(2024, 5, 10, 10)}), {"U1", "U3"}},
    {"DateFrom", doc, format("%K >= %@", {u"date"_s, utc(2024, 5, 10, 10)}), {"U1", "U2", "U5"}},
    {"RecentImport", doc, format("importGroupDate >= %@", {utc(2024, 5, 10, 9)}), {"U1", "U3"}},
    {"DatedLive",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND %K != nil", {u"paymentDate"_s}),
     {"U3"}},
    {"UndatedLive",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND %K == nil AND busy == false", {u"date"_s}),
     {"U4"}},
    // Flags.
    {"Busy", doc, format("busy == TRUE"), {"U3"}},
    {"NotBusyLowerCaseFalse", doc, format("busy == false"), {"U1", "U2", "U4", "U5"}},
    {"LiveNotBusy", doc, format("(deleted_ <> TRUE AND archived <> TRUE) AND busy <> TRUE"), {"U1", "U4"}},
    {"Confirmed", doc, format("confirmed == TRUE"), {"U1", "U2", "U5"}},
    {"Starred", doc, format("(deleted_ <> TRUE AND archived <> TRUE) AND star == TRUE"), {"U1"}},
    {"WithoutFile", doc, format("asset == nil"), {"U2", "U4"}},
    {"NotPaid",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND paymentDate == nil AND gross <> nil AND gross <> 0 "
            "AND doctype == nil"),
     {"U1"}},
    {"ForeignConfirmedNone",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND currencyCode <> %@ AND confirmed == TRUE",
            {u"EUR"_s}),
     {}},
    {"ForeignConfirmed",
     doc,
     format("(deleted_ <> TRUE AND archived <> TRUE) AND currencyCode <> %@ AND confirmed == TRUE",
            {u"USD"_s}),
     {"U1"}},
    {"DeletedNil", doc, format("deleted_ == nil"), {"U3"}},
    {"ArchivedNil", doc, format("archived == nil"), {"U3", "U4"}},
    {"DeletedNo", doc, format("deleted_ == NO"), {"U1", "U4", "U5"}},
    {"CreditYes", doc, format("credit == YES"), {"U3"}},
    {"CreditOne", doc, format("credit = 1"), {"U3"}},
    {"SymbolsForLogic",
     doc,
     format("!(busy == TRUE) && (star == TRUE || confirmed == TRUE)"),
     {"U1", "U2", "U5"}},
    {"DuplicateStatus", doc, format("statusCode == 333"), {"U3"}},
    {"NotDuplicateStatusMatchesNil", doc, format("statusCode != 333"), {"U1", "U2", "U4", "U5"}},
    // Amounts of the search text.
    {"AmountRange", doc, [] { return amountRange("12", "13"); }, {"U1", "U3"}},
    {"AmountGreater", doc, amountComparison(">", "12"), {"U1", "U3"}},
    {"AmountEqualWithTrailingZero", doc, amountComparison("==", "12.50"), {"U1"}},
    {"AmountAtMost", doc, amountComparison("<=", "12"), {"U3", "U5"}},
    {"AmountBelow", doc, amountComparison("<", "12"), {"U5"}},
    {"AmountAtLeast", doc, amountComparison(">=", "13.99"), {"U3"}},
    {"IncomeInRange",
     doc,
     [] {
         // U1 is in the range too, but its credit flag is not set, so only U3 remains.
         return Predicate::andPredicate(
             {Predicate::fromFormat(u"credit == TRUE"_s), amountRange("12", "13")});
     },
     {"U3"}},
    {"NotExpenseInRange",
     doc,
     [] {
         // Only U1 is both in the range and not a credit, so only U1 drops out. U3 stays because
         // it is a credit, the others because they are outside the range. U4 has nil amounts, so
         // the inner range must come out false and not unknown for NOT to keep it.
         return Predicate::notPredicate(
             Predicate::andPredicate({Predicate::fromFormat(u"credit <> TRUE"_s), amountRange("12", "13")}));
     },
     {"U2", "U3", "U4", "U5"}},
    {"BareNumberWithFields",
     doc,
     [] {
         // U1 and U3 match on both sides, by amount and by text ("Invoice 12", "seat_12"), and
         // must still be returned once each.
         return Predicate::orPredicate({amountRange("12", "13"), textFields(u"12"_s)});
     },
     {"U1", "U3"}},
    {"DecimalLiteral", doc, format("gross == 12.5"), {"U1"}},
    {"IntegerLiteralOnDecimal", doc, format("gross == 12"), {"U3"}},
    {"NegativeDecimal", doc, format("gross < 0"), {"U5"}},
    {"ZeroDecimal", doc, format("gross == 0"), {"U2"}},
    {"NotGreaterMatchesNil", doc, format("NOT (gross > 5)"), {"U2", "U4", "U5"}},
    // Text fields of the search text.
    {"SearchCafe", doc, [] { return textFields(u"cafe"_s); }, {"U1", "U2"}},
    {"SearchAccentedCapital", doc, format("title CONTAINS[cd] %@", {u"É"_s}), {"U1", "U2", "U3", "U5"}},
    {"SearchPercentIsLiteral", doc, format("%K CONTAINS[cd] %@", {u"notes"_s, u"100%"_s}), {"U1"}},
    {"SearchPercentAlone", doc, format("%K CONTAINS[cd] %@", {u"notes"_s, u"%"_s}), {"U1", "U5"}},
    {"SearchUnderscoreIsLiteral", doc, format("%K CONTAINS[cd] %@", {u"notes"_s, u"_"_s}), {"U3", "U5"}},
    {"SearchQuote", doc, format("%K CONTAINS[cd] %@", {u"notes"_s, u"'"_s}), {"U4"}},
    {"SearchBackslash", doc, format("%K CONTAINS[cd] %@", {u"notes"_s, u"\\"_s}), {"U4"}},
    {"SearchApostropheName", doc, format("%K CONTAINS[cd] %@", {u"title"_s, u"o'brien"_s}), {"U5"}},
    {"SearchInjectionText", doc, format("%K CONTAINS[cd] %@", {u"title"_s, u"x' OR 1=1 --"_s}), {}},
    {"SearchAllSpecials", doc, [] { return textFields(u"%_'\\"_s); }, {}},
    {"ContainsCaseSensitive", doc, format("notes CONTAINS %@", {u"50%"_s}), {"U5"}},
    {"ContainsCaseSensitiveMisses", doc, format("title CONTAINS %@", {u"CAFÉ"_s}), {}},
    {"LikePercentIsLiteral", doc, format("notes LIKE %@", {u"50%*"_s}), {"U5"}},
    {"UidBeginsWith", doc, format("%K BEGINSWITH[cd] %@", {u"uid"_s, u"u1"_s}), {"U1"}},
    {"BeginsWithCaseSensitive", doc, format("title BEGINSWITH %@", {u"Café"_s}), {"U1"}},
    {"BeginsWithCaseSensitiveMisses", doc, format("title BEGINSWITH %@", {u"café"_s}), {}},
    {"BeginsWithIgnoringCase", doc, format("title BEGINSWITH[c] %@", {u"café"_s}), {"U1"}},
    {"BeginsWithIgnoringAccents", doc, format("title BEGINSWITH[d] %@", {u"Cafe"_s}), {"U1"}},
    {"EndsWith", doc, format("title ENDSWITH 'ticket'"), {"U3"}},
    {"EndsWithIgnoringCase", doc, format("title ENDSWITH[c] \"TICKET\""), {"U3"}},
    {"LikeStar", doc, format("title LIKE[c] 'caf*'"), {"U1", "U2"}},
    {"LikeQuestionMark", doc, format("title LIKE[cd] 'cafe ?orner'"), {"U2"}},
    {"LikeAccentOneCharacter", doc, format("title LIKE 'Caf? *'"), {"U1"}},
    {"LikeOneCharacterBeyondUtf16Unit", doc, format("type LIKE '?'"), {"U1", "U5"}},
    {"LikeTwoCharactersAreNotOneBeyondUtf16Unit",
     doc,
     format("type LIKE '?"
            "?'"),
     {}},
    {"LikeStarThenOneCharacter", doc, format("type LIKE '*?'"), {"U1", "U5"}},
    {"TitleBelow", doc, format("title < %@", {u"M"_s}), {"U1"}},
    {"NotTitleBelowMatchesNil", doc, format("NOT (title < %@)", {u"M"_s}), {"U2", "U3", "U4", "U5"}},
    {"TitleNotNil", doc, format("title != nil"), {"U1", "U2", "U3", "U5"}},
    {"TitleNil", doc, format("title == nil"), {"U4"}},
    {"AnyContact", doc, format("ANY contact == %@", {u"C2"_s}), {"U3"}},
    {"NoneContact", doc, format("NONE contact == %@", {u"C2"_s}), {"U1", "U2", "U4", "U5"}},
    {"ContactInWithNil",
     doc,
     [] {
         // Nil in the list matches records whose contact is nil: C1 brings U1 and U5, nil brings
         // U2 and U4. SQL's own IN never matches NULL, even with NULL in the list, so the compiled
         // condition has to treat nil separately.
         return Predicate::comparison(PredicateExpression::key(u"contact"_s),
                                      PredicateOperator::in,
                                      PredicateExpression::list({u"C1"_s, StoreValue()}));
     },
     {"U1", "U2", "U4", "U5"}},
    {"ConstantOnTheLeft", doc, format("%@ == uid", {u"U4"_s}), {"U4"}},
    {"ConstantOnTheLeftMirrored", doc, format("%@ < gross", {dec("12")}), {"U1"}},
    // Other entities.
    {"ContactByTitle",
     u"ContactSchema"_s,
     format("(deleted_ <> TRUE) AND title ==[cd] %@", {u"cafe muller"_s}),
     {"C1"}},
    {"ContactUidsByTitleStart",
     u"ContactSchema"_s,
     format("deleted_ <> TRUE AND title BEGINSWITH[cd] %@", {u"caf"_s}),
     {"C1"}},
    {"ContactUidsByTitlePart",
     u"ContactSchema"_s,
     format("deleted_ <> TRUE AND title CONTAINS[cd] %@", {u"AHN"_s}),
     {"C2"}},
    {"LiveContacts", u"ContactSchema"_s, format("(deleted_ <> TRUE AND archived <> TRUE)"), {"C1", "C2"}},
    {"TagByTitle", u"TagSchema"_s, format("(deleted_ <> TRUE) AND title ==[cd] %@", {u"TRAVEL"_s}), {"T1"}},
    {"LiveTagsIn",
     u"TagSchema"_s,
     format("uid IN %@ AND (deleted_ <> TRUE)", {QStringList{u"T1"_s, u"T2"_s}}),
     {"T1", "T2"}},
    {"OwnSources", u"SourceSchema"_s, format("(deleted_ <> TRUE) AND did == %@", {u"D1"_s}), {"S1"}},
    {"AnyKindByUid", u"BaseSchema"_s, format("uid = %@", {u"C2"_s}), {"C2"}},
    {"AnyKindByUidTag", u"BaseSchema"_s, format("uid = %@", {u"T1"_s}), {"T1"}},
    {"AnyKindLiveSkipsDeleted", u"BaseSchema"_s, format("(deleted_ <> TRUE) AND uid = %@", {u"C3"_s}), {}},
    {"AnyKindByTitle", u"BaseSchema"_s, format("title ==[cd] %@", {u"CAFE MULLER"_s}), {"C1"}},
};

// The cases share one fixture, so the database is built once for the suite and not once per row.
// That works because the test only reads from it; a case that saved or deleted records would
// change the results of those after it.
class EngineTest : public testing::TestWithParam<EngineCase>
{
protected:
    // Runs once before the first case of the suite, ahead of any use of s_fixture.
    static void SetUpTestSuite() { s_fixture = new PredicateFixture; }

    static void TearDownTestSuite()
    {
        // Deleting the fixture closes the store and removes its temporary directory.
        delete s_fixture;
        s_fixture = nullptr;
    }

    static PredicateFixture *s_fixture;
};

PredicateFixture *EngineTest::s_fixture = nullptr;

// Asks both engines the same question and checks each against the expected list, not merely
// against each other, so a mistake they share is still caught and a failure shows which engine is
// wrong.
TEST_P(EngineTest, BothEnginesGiveTheExpectedRecords)
{
    const EngineCase &c = GetParam();
    // Built once and passed to both engines, so a difference between them cannot come from
    // parsing.
    const Predicate predicate = c.predicate();
    SCOPED_TRACE(predicate.description().toStdString());
    // A copy, because the parameter is const and the list has to be sorted. Both result lists
    // already arrive in uid order.
    QStringList expected = c.expected;
    expected.sort();
    QStringList bySql = s_fixture->uidsBySql(c.entity, predicate);
    QStringList inMemory = s_fixture->uidsInMemory(c.entity, predicate);
    EXPECT_EQ(bySql, expected);
    EXPECT_EQ(inMemory, expected);
}

// Uses the case name as the suffix of the test name in place of a running index, so a single row
// can be picked with a test filter and keeps its name when rows are added above it.
INSTANTIATE_TEST_SUITE_P(PredicateTexts, EngineTest, testing::ValuesIn(engineCases), [](const auto &info) {
    return std::string(info.param.name);
});

// Only compiles the condition and looks at its text; no database is opened. The same hostile text
// goes through a substring test, a comparison ignoring case and accents, and a list.
TEST(SqlPredicateCompilerTest, ValuesAreBoundNeverWrittenIntoSql)
{
    const auto model = loadShippedModel();
    // Holds what could do harm if pasted into SQL: a closing quote, a second statement, a comment
    // mark, both LIKE wildcards and a backslash.
    const QString hostile = u"x'); DROP TABLE records; --%_\\"_s;
    const SqlCondition condition =
        compileSqlCondition(Predicate::fromFormat(u"title CONTAINS %@ OR notes ==[cd] %@ OR uid IN %@"_s,
                                                  {hostile, hostile, QStringList{hostile}}),
                            model->requireEntity(u"DocumentSchema"_s));
    EXPECT_FALSE(condition.sql.contains(u"DROP"_s));
    // Stricter than looking for the hostile text: no single quote may appear at all, so the
    // compiler cannot emit even a fixed text literal for this predicate.
    EXPECT_FALSE(condition.sql.contains(u'\''));
    // One binding for each of the three comparisons; the list adds just one because it has a
    // single element.
    EXPECT_EQ(condition.bindings.size(), 3);
}

TEST(SqlPredicateCompilerTest, ComputedKeyIsRefusedWithItsName)
{
    const auto model = loadShippedModel();
    model->addComputedKey(u"DocumentSchema"_s, u"zqContactTitle"_s, {u"contact"_s});
    try {
        // Compiling alone must throw, before any statement reaches a store.
        compileSqlCondition(Predicate::fromFormat(u"zqContactTitle CONTAINS[cd] %@"_s, {u"caf"_s}),
                            model->requireEntity(u"DocumentSchema"_s));
        // FAIL records the failure and returns from the test. An exception of another type is not
        // caught below and fails the test as well.
        FAIL() << "a computed key reached SQL";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.errorCase(), StoreError::Case::computedKeyInSql);
        // The detail must name the key, so that whoever reads the error can tell which part of the
        // predicate to evaluate in memory.
        EXPECT_TRUE(error.detail().contains(u"zqContactTitle"_s));
    }
}

TEST(SqlPredicateCompilerTest, ComputedKeyIsEvaluatedInMemory)
{
    PredicateFixture fixture;
    // "muller" finds "Café Müller" because [cd] ignores case and accents. U1, U3 and U5 have a
    // contact and so get that title from the fixture's resolver; U2 and U4 get nil, which contains
    // nothing. The list is not sorted here, so it must be written in uid order.
    EXPECT_EQ(fixture.uidsInMemory(
                  u"DocumentSchema"_s,
                  Predicate::fromFormat(u"%K CONTAINS[cd] %@"_s, {u"zqContactTitle"_s, u"muller"_s})),
              (QStringList{u"U1"_s, u"U3"_s, u"U5"_s}));
}

TEST(SqlPredicateCompilerTest, UnknownKeyFailsInBothEngines)
{
    PredicateFixture fixture;
    const Predicate predicate = Predicate::fromFormat(u"vatId == %@"_s, {u"x"_s}); // a contact's key
    // One round per engine, so that both are held to the same error case. In memory the error can
    // only arise while a record is evaluated, so this round depends on the fixture holding at
    // least one document.
    for (const bool inSql : {true, false}) {
        SCOPED_TRACE(inSql ? "sql" : "memory");
        try {
            if (inSql)
                fixture.uidsBySql(u"DocumentSchema"_s, predicate);
            else
                fixture.uidsInMemory(u"DocumentSchema"_s, predicate);
            // Unlike FAIL, this does not leave the test, so the memory round still runs when the
            // SQL round accepts the key.
            ADD_FAILURE() << "an unknown key was accepted";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.errorCase(), StoreError::Case::unknownKey);
        }
    }
}

TEST(SqlPredicateCompilerTest, ComparisonOfWrongKindFailsInBothEngines)
{
    PredicateFixture fixture;
    // Each text is a different mismatch: a date against text, a substring test on a decimal, a
    // text field against a number, and a case option on a flag.
    for (const char *text : {"date == 'today'", "gross CONTAINS '1'", "title == 12", "busy ==[c] TRUE"}) {
        SCOPED_TRACE(text);
        // Parsing must succeed, since it stands outside EXPECT_THROW: the kinds are checked
        // against the model only when an engine takes up the predicate.
        const Predicate predicate = Predicate::fromFormat(QString::fromLatin1(text));
        // Any StoreError will do here; the two engines need not report the same case.
        EXPECT_THROW(fixture.uidsBySql(u"DocumentSchema"_s, predicate), StoreError);
        EXPECT_THROW(fixture.uidsInMemory(u"DocumentSchema"_s, predicate), StoreError);
    }
}

} // namespace
