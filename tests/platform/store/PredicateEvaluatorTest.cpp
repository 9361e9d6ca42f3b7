// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/PredicateEvaluator.h"

#include "StoreTestModel.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Evaluates predicates against single records and checks the cases where the result needs more
// than a stored value: a computed key, a list with an unfit item and compounds without parts. The
// fixture adds a computed key to the model, and its value comes from the callback handed to the
// evaluator.
class PredicateEvaluatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_model->addComputedKey(u"DocumentSchema"_s, u"zqNet"_s, {u"gross"_s, u"tax"_s});
    }

    std::shared_ptr<ModelDescription> m_model = loadShippedModel();
};

TEST_F(PredicateEvaluatorTest, ComputedKeyComesFromTheCallback)
{
    const StoreRecord document =
        makeRecord(m_model, u"DocumentSchema"_s, {{"gross", dec("11.90")}, {"tax", dec("1.90")}});
    const PredicateEvaluator evaluator([](const StoreRecord &record, const QString &key) -> StoreValue {
        // Only the computed key may reach the callback, not the stored keys it is worked out from.
        EXPECT_EQ(key, u"zqNet"_s);
        // 11.90 - 1.90 gives 10, which meets both == 10 and > 9.99 and is not nil.
        return record.value(u"gross"_s).toDecimal() - record.value(u"tax"_s).toDecimal();
    });
    EXPECT_TRUE(evaluator.evaluate(Predicate::fromFormat(u"zqNet == 10"_s), document));
    EXPECT_TRUE(evaluator.evaluate(Predicate::fromFormat(u"zqNet > 9.99"_s), document));
    EXPECT_FALSE(evaluator.evaluate(Predicate::fromFormat(u"zqNet == nil"_s), document));
}

TEST_F(PredicateEvaluatorTest, ComputedKeyWithoutCallbackIsAnError)
{
    const StoreRecord document = makeRecord(m_model, u"DocumentSchema"_s, {});
    // With no callback to ask, the evaluator must throw; a quiet nil would pass for an ordinary
    // mismatch.
    EXPECT_THROW(PredicateEvaluator().evaluate(Predicate::fromFormat(u"zqNet == 10"_s), document),
                 StoreError);
}

TEST_F(PredicateEvaluatorTest, EveryListItemIsCheckedEvenAfterAMatch)
{
    const StoreRecord document = makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"A"_s}});
    // The first item already matches the uid "A". Only an evaluator that goes on to the number 5,
    // which does not fit a text key, throws here.
    const Predicate predicate = Predicate::comparison(PredicateExpression::key(u"uid"_s),
                                                      PredicateOperator::in,
                                                      PredicateExpression::list({u"A"_s, 5}));
    EXPECT_THROW(PredicateEvaluator().evaluate(predicate, document), StoreError);
}

TEST_F(PredicateEvaluatorTest, EmptyCompoundsAreNeutral)
{
    const StoreRecord document = makeRecord(m_model, u"DocumentSchema"_s, {});
    // These are the values that leave a larger compound unchanged: true as a part of an AND, false
    // as a part of an OR.
    EXPECT_TRUE(PredicateEvaluator().evaluate(Predicate::andPredicate({}), document));
    EXPECT_FALSE(PredicateEvaluator().evaluate(Predicate::orPredicate({}), document));
}

} // namespace
