// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoTags.h"

#include "SidebarTestSupport.h"
#include "detail/ui/ZRInfoTagsTokenField.h"
#include "detail/ui/ZqTagsTransformer.h"
#include "model/CoreDataContext.h"
#include "model/TagSchema.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Covers tags from both ends: the transformer that turns tag records into sorted titles and back,
// and the sidebar panel that offers completions and applies typed tokens. SetUp stores tags with
// similar beginnings, one of them archived and one flagged as deleted, to separate what completion
// offers from what a typed title may reuse. Tokens committed in the field pass through the panel
// to the document, and the tests read them back with tagTitles.
class ZRInfoTagsTest : public SidebarFixture
{
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        settings().setSShowTag(true);
        makeTag(u"Work"_s);
        makeTag(u"wood"_s);
        makeTag(u"Wörter"_s);
        makeTag(u"Travel"_s);
        makeTag(u"World"_s).setArchived(true);
        makeTag(u"Workshop"_s).setZqIsDeleted(true);
        ASSERT_TRUE(moc->save());
        settle();
    }

    // The tag is inserted but not saved, so a caller can still set flags on it before saving.
    TagSchema makeTag(const QString &title)
    {
        TagSchema tag(moc->insertObject(QString::fromLatin1(TagSchema::entityName)));
        tag.setTitle(title);
        return tag;
    }

    QStringList tagTitles() { return ZqTagsTransformer::transformedValue(document().zqTags()); }

    // Ignores case, so a second "work" beside "Work" would be counted. Objects deleted from the
    // context and tags flagged as deleted are left out, while archived ones count.
    int countTitled(const QString &title)
    {
        int count = 0;
        for (ManagedObject *object :
             zqFetch(*moc, QString::fromLatin1(TagSchema::entityName), std::nullopt)) {
            if (TagSchema(object).title().compare(title, Qt::CaseInsensitive) == 0 && !object->isDeleted()
                && !TagSchema(object).deleted_().value_or(false))
                ++count;
        }
        return count;
    }

    ZRInfoTags *tagsPanel()
    {
        makeSidebar();
        settle();
        return panel<ZRInfoTags>();
    }
};

} // namespace

TEST_F(ZRInfoTagsTest, CompletionOffersLiveTagsByPrefixInTitleOrder)
{
    ZRInfoTags *tags = tagsPanel();
    ASSERT_NE(tags, nullptr);
    // Case and accents are ignored both in matching and in sorting, so "wo" also finds "Wörter".
    // "World" is archived and "Workshop" is flagged as deleted, so neither is offered.
    EXPECT_EQ(tags->completionsForSubstring(u"wo"_s), (QStringList{u"wood"_s, u"Work"_s, u"Wörter"_s}));
    EXPECT_EQ(tags->completionsForSubstring(u"WÖ"_s), (QStringList{u"wood"_s, u"Work"_s, u"Wörter"_s}));
    EXPECT_TRUE(tags->completionsForSubstring(u"x"_s).isEmpty());
}

TEST_F(ZRInfoTagsTest, TokensAreSortedWithoutEmptyTitles)
{
    // The titles are out of order and of mixed case: "A" sorts before "b", and the empty title
    // yields no token.
    const QList<TagSchema> tags{makeTag(u"b"_s), makeTag(u""_s), makeTag(u"A"_s), makeTag(u"c"_s)};
    EXPECT_EQ(ZqTagsTransformer::transformedValue(tags), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
}

TEST_F(ZRInfoTagsTest, ReverseReusesTagsIgnoringCaseAndMakesNewOnes)
{
    // Five titles give four tags: the blank one is dropped, while the repeated "work" stays in the
    // list as the same title twice.
    const std::optional<QList<TagSchema>> tags =
        ZqTagsTransformer::reverseTransformedValue({u"work"_s, u"World"_s, u" "_s, u"Garden"_s, u"work"_s},
                                                   moc);
    ASSERT_TRUE(tags);
    QStringList titles;
    for (const TagSchema &tag : *tags)
        titles << tag.title();
    // "work" reuses "Work", the archived "World" is reused although completion hides it.
    EXPECT_EQ(titles, (QStringList{u"Work"_s, u"World"_s, u"Garden"_s, u"Work"_s}));
    // Both uses of "work" went to the existing tag, so no second record was made.
    EXPECT_EQ(countTitled(u"work"_s), 1);
    EXPECT_EQ(countTitled(u"Garden"_s), 1);
}

TEST_F(ZRInfoTagsTest, FailedReverseTransformAnswersNoneSoTheTagsStay)
{
    // Without a context the result is no value rather than an empty list. An empty list would mean
    // that the document has no tags.
    EXPECT_FALSE(ZqTagsTransformer::reverseTransformedValue({u"Work"_s}, nullptr));
}

TEST_F(ZRInfoTagsTest, TypedTokensBecomeSortedTagsAndChipsRemoveThem)
{
    ZRInfoTags *tags = tagsPanel();
    ZRInfoTagsTokenField *field = tags->tokenField();
    field->typingLine()->setFocus();
    QTest::keyClicks(field->typingLine(), u"work"_s);
    QTest::keyClick(field->typingLine(), Qt::Key_Return);
    // The comma ends a token just as Return does, so "Alpha" is applied without another key.
    QTest::keyClicks(field->typingLine(), u"Alpha,"_s);
    // "Alpha" was typed last but comes first, because the titles are sorted.
    EXPECT_EQ(tagTitles(), (QStringList{u"Alpha"_s, u"Work"_s}));
    EXPECT_EQ(field->tokens(), (QStringList{u"Alpha"_s, u"Work"_s}));
    EXPECT_EQ(countTitled(u"work"_s), 1);
    // The index counts the sorted tokens, so 0 is "Alpha" and "Work" remains.
    field->removeToken(0);
    EXPECT_EQ(tagTitles(), QStringList{u"Work"_s});
}

TEST_F(ZRInfoTagsTest, LockedDocumentKeepsItsTags)
{
    lockDocument();
    ZRInfoTags *tags = tagsPanel();
    // Applied directly, past the read-only typing line, so the panel itself has to refuse the
    // change.
    tags->applyTokens({u"Travel"_s});
    EXPECT_TRUE(tagTitles().isEmpty());
    EXPECT_TRUE(tags->tokenField()->typingLine()->isReadOnly());
}
