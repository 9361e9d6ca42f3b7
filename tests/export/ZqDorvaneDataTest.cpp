// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqDorvaneData.h"

#include "ArchiveFixtures.h"
#include "TokenTestSupport.h"
#include "export/ZRTokenClasses.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the text form in which export templates are stored: an archive in Base64 without padding
// or line breaks. Most tests serialize a template, alter the text where needed, read it back and
// compare with expectSameTemplate, while others feed archives made from fixture files. Two kinds
// of failure are kept apart: text that is no Base64 gives nothing silently, whereas an archive
// that is refused gives nothing and one log line.
QVariantList sampleTemplate()
{
    return {tokenElement(std::make_shared<ZRTokenDate>(u"Date"_s, u"date"_s, u"iso"_s)),
            u" / "_s,
            tokenElement(std::make_shared<ZRToken>(u"Contact"_s, u"contact"_s)),
            tokenElement(std::make_shared<ZRTokenNet>(u"Net"_s, u"zqNet"_s, u"original"_s)),
            tokenElement(std::make_shared<ZRTokenTags>(u"Tags"_s, u"tags"_s)),
            u"ü"_s};
}

TEST(ZqDorvaneDataTest, NoneAndEmptyText)
{
    // QString compares null and empty as equal, so this accepts either of them.
    EXPECT_EQ(zqDorvaneDataSerialize(QVariant()), QString());
    EXPECT_FALSE(zqDorvaneDataUnserialize(QString()));
    EXPECT_FALSE(zqDorvaneDataUnserialize(std::nullopt));
}

TEST(ZqDorvaneDataTest, TemplateRoundTripsWithoutPaddingOrLineBreaks)
{
    // Long enough that plain Base64 would wrap and pad.
    QVariantList templ = sampleTemplate();
    for (int i = 0; i < 20; ++i)
        templ.append(u"literal text %1"_s.arg(i));
    const QString stored = zqDorvaneDataSerialize(templ);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(u'='));
    EXPECT_FALSE(stored.contains(u'\n'));
    EXPECT_FALSE(stored.contains(u'\r'));
    const std::optional<QVariant> read = zqDorvaneDataUnserialize(stored);
    ASSERT_TRUE(read);
    expectSameTemplate(read->toList(), templ);
}

TEST(ZqDorvaneDataTest, UrlSafeTextIsRead)
{
    // Find a template whose stored text uses both "+" and "/", then write those the URL-safe way.
    QVariantList templ = sampleTemplate();
    QString stored;
    // Each pass adds another number and so changes the encoded bytes. The template and its text
    // grow in the same pass and still belong together when the loop ends; the bound of 200 keeps
    // it finite.
    for (int i = 0; i < 200 && !(stored.contains(u'+') && stored.contains(u'/')); ++i) {
        templ.append(u"%1"_s.arg(i * 7919));
        stored = zqDorvaneDataSerialize(templ);
    }
    // Without both characters the replacement below would change too little to test anything, so
    // the test stops here.
    ASSERT_TRUE(stored.contains(u'+') && stored.contains(u'/'));
    QString urlSafe = stored;
    urlSafe.replace(u'+', u'-').replace(u'/', u'_');
    const std::optional<QVariant> read = zqDorvaneDataUnserialize(urlSafe);
    ASSERT_TRUE(read);
    expectSameTemplate(read->toList(), templ);
}

TEST(ZqDorvaneDataTest, TextThatIsNoBase64GivesNothingWithoutALogLine)
{
    ZqLogRecorder log;
    const QString stored = zqDorvaneDataSerialize(sampleTemplate());
    // A length leaving a remainder of 1 modulo 4 is never Base64.
    QString cut = stored;
    // Four characters carry three bytes, and a single one left over has only 6 bits, too few for a
    // byte. A text without padding leaves 0, 2 or 3, so this removes 3, 1 or 2 characters.
    while (cut.size() % 4 != 1)
        cut.chop(1);
    EXPECT_FALSE(zqDorvaneDataUnserialize(cut));
    EXPECT_FALSE(zqDorvaneDataUnserialize(u"not base64 at all!"_s));
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
}

TEST(ZqDorvaneDataTest, RefusedArchivesAreLoggedAndGiveNothing)
{
    for (const char *fixture : {"unknown-class.plist", "cycle.plist"}) {
        SCOPED_TRACE(fixture);
        // A recorder for each fixture, so that the count of one below is per archive and not a
        // running total.
        ZqLogRecorder log;
        EXPECT_FALSE(zqDorvaneDataUnserialize(storedText(fixtureArchive(QString::fromLatin1(fixture)))));
        // Has to hold before constFirst() is called, which needs a non-empty list.
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages().constFirst().startsWith(u"Error unserializing dorvane data: "_s));
    }
    // Nesting beyond the limit.
    QVariant deep = u"leaf"_s;
    // Wraps the text in 40 arrays, one inside the other.
    for (int i = 0; i < 40; ++i)
        deep = QVariantList{deep};
    ZqLogRecorder log;
    EXPECT_FALSE(zqDorvaneDataUnserialize(zqDorvaneDataSerialize(deep)));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().constFirst().contains(u"nested deeper"_s));
}

TEST(ZqDorvaneDataTest, ReadsTheOtherPlatformsDefaultExportTemplate)
{
    const std::optional<QVariant> read =
        zqDorvaneDataUnserialize(storedText(fixtureArchive(u"default-export-template.plist"_s)));
    ASSERT_TRUE(read);
    expectSameTemplate(read->toList(),
                       {tokenElement(std::make_shared<ZRTokenDate>(u"Date"_s, u"date"_s, u"iso"_s)),
                        u"-"_s,
                        tokenElement(std::make_shared<ZRToken>(u"Contact"_s, u"contact"_s)),
                        u"-"_s,
                        tokenElement(std::make_shared<ZRTokenUID>(u"Unique ID"_s, u"uid"_s, u"short"_s))});
}

TEST(ZqDorvaneDataTest, OldContactKeyAndMissingTitle)
{
    const std::optional<QVariant> read =
        zqDorvaneDataUnserialize(storedText(fixtureArchive(u"sender-title-token.plist"_s)));
    ASSERT_TRUE(read);
    // value(0) gives an invalid variant for an empty list, where at(0) would fail, so the next
    // line can report it.
    const ZRTokenPointer token = tokenOf(read->toList().value(0));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->className(), u"ZRToken"_s);
    // The fixture stores the key as sender.title; reading turns it into the present name.
    EXPECT_EQ(token->key(), u"contact.title"_s);
    // The stored token has no title field, so this text is put in by the reading side.
    EXPECT_EQ(token->title(), u"Test"_s);
    EXPECT_FALSE(token->option());
    // It reads the contact's title.
    const ZRTemplateDictionaryRecord record({{u"zqContactTitle"_s, u"ACME"_s}});
    // The renamed key has to lead to the zqContactTitle entry of the record, not merely look
    // right.
    EXPECT_EQ(token->transformedObject(record), u"ACME"_s);
}

} // namespace
