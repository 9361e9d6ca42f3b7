// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTokenTransformer.h"

#include "TokenTestSupport.h"
#include "export/ZRTokenClasses.h"
#include "export/ZqDorvaneData.h"
#include "export/ZqTemplateTokenTransformer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how stored export templates become text and back: a list goes through
// zqDorvaneDataSerialize, and a transformer then makes a file path, a sample text or the list
// again from the result. Input that holds no usable template has to give an invalid value instead
// of a broken text.
TEST(ZRTokenTransformerTest, FilePathDropsEmptyAndClimbingPieces)
{
    // The slashes cut this into "", "a", "", ".." and "b". The ".." is dropped and does not cancel
    // the "a" before it, so a/b is left and gets its extension.
    const QString stored = zqDorvaneDataSerialize(QVariantList{u"/a//../b"_s});
    EXPECT_EQ(ZRTokenFilePathTransformer().transformedValue(stored), QVariant(u"a/b.pdf"_s));
    EXPECT_FALSE(ZRTokenFilePathTransformer()
                     .transformedValue(zqDorvaneDataSerialize(QVariantList{u"/../"_s}))
                     .isValid());
    EXPECT_FALSE(ZRTokenFilePathTransformer().transformedValue(QString()).isValid());
}

TEST(ZRTokenTransformerTest, SampleOfATemplate)
{
    const QVariantList templ{
        u" Ref "_s,
        tokenElement(std::make_shared<ZRToken>(u"Reference"_s, u"name"_s)),
        qint64(3),
        tokenElement(std::make_shared<ZRTokenUID>(u"Unique ID"_s, u"uid"_s, u"short"_s))};
    // No white-space treatment; elements of other kinds give ""; the sample uid is new each time, and
    // the short form its last six characters.
    const QString sample = ZRTokenTransformer::applyFormat(templ, 0);
    EXPECT_TRUE(sample.startsWith(u" Ref 123"_s)) << sample.toStdString();
    // 5 characters of " Ref ", 3 of "123", none for the number and 6 of the uid make 14. The uid
    // differs from call to call, so only the length can be compared.
    EXPECT_EQ(sample.size(), 14);
    EXPECT_EQ(ZRTokenTransformer().transformedValue(zqDorvaneDataSerialize(templ)).toString().size(), 14);
    EXPECT_FALSE(ZRTokenTransformer().transformedValue(u"no template"_s).isValid());
    EXPECT_EQ(ZRTokenTransformer().reverseTransformedValue(u"x"_s), QVariant(u"x"_s));
}

TEST(ZqTemplateTokenTransformerTest, TextsOnly)
{
    const ZqTemplateTokenTransformer transformer;
    EXPECT_FALSE(transformer.transformedValue(qint64(5)).isValid());
    EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
    // No value becomes an empty text, so the returned optional is filled even here.
    EXPECT_EQ(transformer.reverseTransformedValue(QVariant()), QVariant(QString()));
    const QVariantList templ{u"a"_s, tokenElement(std::make_shared<ZRTokenTags>(u"Tags"_s, u"tags"_s))};
    const std::optional<QVariant> stored = transformer.reverseTransformedValue(templ);
    ASSERT_TRUE(stored);
    expectSameTemplate(transformer.transformedValue(*stored).toList(), templ);
}

} // namespace
