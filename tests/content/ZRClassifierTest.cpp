// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRClassifier.h"

#include "model/LocalizedSort.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the text signature that ZRClassifier derives from a document's content, and the localized
// string sort. keywords gives the final short signature, and signatureLines the joined lines
// before they are cut. Each row of the table pairs a content with the signature expected for it.
struct SignatureCase {
    // Becomes part of the gtest name, so it must be unique in the table and use just letters,
    // digits and underscores.
    const char *name;
    const char16_t *content; // nullptr: no content
    const char16_t *signature;
};

class ZRClassifierSignatureTest : public testing::TestWithParam<SignatureCase>
{
};

} // namespace

TEST_P(ZRClassifierSignatureTest, KeepsTheFirstTwoSignificantLines)
{
    const SignatureCase &c = GetParam();
    const QString content = c.content ? QString::fromUtf16(c.content) : QString();
    EXPECT_EQ(ZRClassifier::keywords(content), QString::fromUtf16(c.signature));
}

// The signature is lower case and cut to 12 characters: "acme gmbh musterstrasse" becomes "acme
// gmbh mu". Digits, punctuation and non-ASCII letters are dropped, and so are two-letter words
// such as "co". Lines that begin with a word like Rechnung, Invoice or Order are skipped, but "Die
// Rechnung" stays.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRClassifierSignatureTest,
    testing::Values(SignatureCase{"CarriageReturns",
                                  u"ACME GmbH\r\nMusterstrasse 12\r\nRechnung 4711\r\n",
                                  u"acme gmbh mu"},
                    SignatureCase{"SkipPrefixes",
                                  u"Rechnung Nr. 123\nInvoice\nOrder confirmation\nFoo Bar Baz",
                                  u"foo bar baz"},
                    SignatureCase{"NonAsciiLettersGo", u"M\u00fcller & Co.", u"mller"},
                    SignatureCase{"ShortWordsOnly", u"ab 12 cd\nxyz", u"xyz"},
                    SignatureCase{"NoContent", nullptr, u""},
                    SignatureCase{"DigitsAndPunctuation", u"12.03.2024\n--- 4711 ---", u""},
                    SignatureCase{"PrefixOnlyAtTheStart",
                                  u"Die Rechnung\nRechnungsdatum 1.1.\nHauptstrasse",
                                  u"die rechnung"},
                    SignatureCase{"CutIsNotTrimmed", u"abcdefghijk\nlmnop", u"abcdefghijk "},
                    SignatureCase{"JoinedWithoutBlank", u"Foo-Bar Werke", u"foobar werke"},
                    SignatureCase{"TooShort", u"ab\ncd", u""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRClassifierTest, SignatureLinesAreOneJoinedElement)
{
    // With a single significant line, the joining blank stays at the end. A third line is ignored,
    // and text without significant lines gives an empty list, not a list with an empty string.
    EXPECT_EQ(ZRClassifier::signatureLines(u"Only line"_s), QStringList{u"only line "_s});
    EXPECT_EQ(ZRClassifier::signatureLines(u"First line\nSecond line\nThird"_s),
              QStringList{u"first line second line"_s});
    EXPECT_TRUE(ZRClassifier::signatureLines(u"12\n--"_s).isEmpty());
}

TEST(ZRClassifierTest, SortsCaseInsensitivelyAndStably)
{
    QStringList strings{u"beta"_s, u"Alpha"_s, u"alpha"_s, u"Gamma"_s};
    sortStringsLocalizedCaseInsensitive(strings);
    // "Alpha" stays ahead of "alpha" because it came first in the input. A plain comparison by
    // code unit would put "Gamma" before "alpha".
    EXPECT_EQ(strings, (QStringList{u"Alpha"_s, u"alpha"_s, u"beta"_s, u"Gamma"_s}));
}
