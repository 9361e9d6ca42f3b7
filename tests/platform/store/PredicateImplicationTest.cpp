// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/PredicateImplication.h"

#include "StoreTestModel.h"
#include "platform/store/PredicateEvaluator.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks which predicates are recognised as implying others, first against a table of expected
// answers and then against real evaluation. For each pair in the table said to imply, a set of
// sample records is run through the evaluator, and a record matching the first predicate must
// match the second. The last test covers predicates that share a tree because one was copied from
// the other.
struct ImplicationCase {
    const char *predicate;
    const char *other;
    // False means only that the implication is not claimed. gross > 5 does imply gross > 3 as
    // arithmetic, yet the table expects false for it, because the answer comes from the structure.
    bool implies;
};

// Containing a text implies containing any piece of it: a title with "co" has "c". BEGINSWITH
// needs the shorter text at the front and ENDSWITH at the end, so "xco" does not imply "co", nor
// "fee" the ending "fe". NOT turns the direction round: a title without "c" cannot have "co".
const ImplicationCase implicationCases[] = {
    {"title CONTAINS[cd] \"co\"", "title CONTAINS[cd] \"c\"", true},
    {"title CONTAINS[cd] \"c\"", "title CONTAINS[cd] \"co\"", false},
    {"title CONTAINS[cd] \"CÖF\"", "title CONTAINS[cd] \"of\"", true},
    {"title CONTAINS[cd] \"co\"", "title CONTAINS[c] \"c\"", false},
    {"title CONTAINS \"co\"", "title CONTAINS \"C\"", false},
    {"title CONTAINS[cd] \"co\"", "notes CONTAINS[cd] \"c\"", false},
    {"title CONTAINS[cd] \"co\"", "title CONTAINS[cd] \"\"", false},
    {"ANY title CONTAINS[cd] \"co\"", "ANY title CONTAINS[cd] \"c\"", false},
    {"title BEGINSWITH[cd] \"cof\"", "title BEGINSWITH[cd] \"co\"", true},
    {"title BEGINSWITH[cd] \"xco\"", "title BEGINSWITH[cd] \"co\"", false},
    {"title ENDSWITH \"fee\"", "title ENDSWITH \"ee\"", true},
    {"title ENDSWITH \"fee\"", "title ENDSWITH \"fe\"", false},
    {"title IN {\"a\", \"b\"}", "title IN {\"a\", \"b\", \"c\"}", true},
    {"title IN {\"a\", \"d\"}", "title IN {\"a\", \"b\", \"c\"}", false},
    {"gross > 5", "gross > 5", true},
    {"gross > 5", "gross > 3", false},
    {"title == \"a\" AND notes == \"b\"", "title == \"a\"", true},
    {"title == \"a\"", "title == \"a\" AND notes == \"b\"", false},
    {"title == \"a\"", "title == \"a\" OR notes == \"b\"", true},
    {"title == \"a\" OR notes == \"b\"", "title == \"a\"", false},
    {"deleted_ != TRUE AND (title CONTAINS[cd] \"co\" OR notes CONTAINS[cd] \"co\" OR title IN {\"x\"})",
     "deleted_ != TRUE AND (title CONTAINS[cd] \"c\" OR notes CONTAINS[cd] \"c\" OR title IN {\"x\", \"y\"})",
     true},
    {"deleted_ != TRUE AND (title CONTAINS[cd] \"co\" OR title IN {\"z\"})",
     "deleted_ != TRUE AND (title CONTAINS[cd] \"c\" OR title IN {\"x\", \"y\"})",
     false},
    {"NOT (title CONTAINS[cd] \"c\")", "NOT (title CONTAINS[cd] \"co\")", true},
    {"NOT (title CONTAINS[cd] \"co\")", "NOT (title CONTAINS[cd] \"c\")", false},
    {"title CONTAINS[cd] \"co\"", "TRUEPREDICATE", true},
    {"FALSEPREDICATE", "title CONTAINS[cd] \"co\"", true},
    {"TRUEPREDICATE", "title CONTAINS[cd] \"co\"", false},
};

// Records that tell the cases apart: every record one predicate said to imply another matches must
// match the other too.
std::vector<StoreRecord> records(const std::shared_ptr<const ModelDescription> &model)
{
    // Eight titles, three notes and two deleted_ values give 48 records. The gross of 4 is the
    // same in all of them, so gross > 5 matches none.
    std::vector<StoreRecord> result;
    for (const QString &title :
         {u"Coffee"_s, u"cöfee"_s, u"Cocoa"_s, u"a"_s, u"b"_s, u"x"_s, u"taxi"_s, u"c"_s})
        for (const char *notes : {"b", "cocoa", ""})
            for (const bool deleted : {false, true})
                result.push_back(makeRecord(model,
                                            u"DocumentSchema"_s,
                                            {{"title", title},
                                             {"notes", QString::fromLatin1(notes)},
                                             {"deleted_", deleted},
                                             {"gross", dec("4")}}));
    return result;
}

TEST(PredicateImplicationTest, ImpliesWhatTheStructureTellsAndNothingElse)
{
    const auto model = loadShippedModel();
    const std::vector<StoreRecord> documents = records(model);
    const PredicateEvaluator evaluator;
    for (const ImplicationCase &entry : implicationCases) {
        const Predicate predicate = Predicate::fromFormat(QString::fromUtf8(entry.predicate));
        const Predicate other = Predicate::fromFormat(QString::fromUtf8(entry.other));
        EXPECT_EQ(predicateImplies(predicate, other), entry.implies)
            << entry.predicate << " => " << entry.other;
        // A pair expected to be false may still hold for all these records, so they can only be
        // used to check the pairs claimed to imply.
        if (!entry.implies)
            continue;
        // "Not the first, or the second" fails for just one kind of record: one that the first
        // predicate matches and the second does not.
        for (const StoreRecord &document : documents)
            EXPECT_TRUE(!evaluator.evaluate(predicate, document) || evaluator.evaluate(other, document))
                << entry.predicate << " => " << entry.other << " for "
                << document.value(u"title"_s).toText().toStdString();
    }
}

TEST(PredicateImplicationTest, APredicateImpliesItsOwnCopies)
{
    const Predicate predicate = Predicate::fromFormat(u"gross > 5"_s);
    const Predicate copy = predicate;
    // isSameTree is about identity, not equal content: a copy passes, while a second parse of the
    // same text gives a tree of its own.
    EXPECT_TRUE(copy.isSameTree(predicate));
    EXPECT_FALSE(Predicate::fromFormat(u"gross > 5"_s).isSameTree(predicate));
    // One part of an AND that implies the other predicate is enough, so the added gross < 9 does
    // not get in the way.
    EXPECT_TRUE(
        predicateImplies(Predicate::andPredicate({copy, Predicate::fromFormat(u"gross < 9"_s)}), predicate));
}

} // namespace
