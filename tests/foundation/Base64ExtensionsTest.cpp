// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/Base64Extensions.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks Base64 in both directions: writing uses the URL alphabet without padding, while reading
// accepts either alphabet, with or without padding, and gives nothing for malformed text.
TEST(Base64ExtensionsTest, UrlTextUsesTheUrlAlphabetWithoutPadding)
{
    // The 24 bits split into the values 62, 63, 62, 63, the only two whose characters differ
    // between the alphabets.
    EXPECT_EQ(zqBase64UrlText(QByteArray("\xFB\xFF\xBF", 3)), QByteArray("-_-_"));
    EXPECT_EQ(zqBase64UrlText("a"), QByteArray("YQ"));
    EXPECT_EQ(zqBase64UrlText("ab"), QByteArray("YWI"));
    EXPECT_EQ(zqBase64UrlText({}), QByteArray());
}

TEST(Base64ExtensionsTest, LenientReadingTakesEitherAlphabetAndOptionalPadding)
{
    struct Case {
        const char *name;
        QString text;
        std::optional<QByteArray> expected;
    };

    const Case cases[] = {
        {"UrlSafe", u"-_-_"_s, QByteArray("\xFB\xFF\xBF", 3)},
        {"Standard", u"+/+/"_s, QByteArray("\xFB\xFF\xBF", 3)},
        {"Unpadded", u"YQ"_s, QByteArray("a")},
        {"Padded", u"YQ=="_s, QByteArray("a")},
        {"Empty", QString(), QByteArray()},
        {"StrayCharacter", u"YQ*A"_s, std::nullopt},
        {"OneCharacterTooMany", u"YWJjZ"_s, std::nullopt},
        {"BeyondLatin1", u"Y\u20ACA"_s, std::nullopt},
        {"LatinLetterNotInTheAlphabet", u"Y\u00E9A"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zqDecodeLenientBase64(c.text), c.expected);
    }
}
