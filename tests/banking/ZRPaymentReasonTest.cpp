// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRPaymentReason.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Pins two steps on payment reasons with tables of cases: cleaning, which puts a blank in place of
// each character outside the permitted set, and splitting, which gives four lines of at most 35
// characters, the unused ones empty.
TEST(ZRPaymentReasonTest, CleaningKeepsTheBankCharacterSet)
{
    struct CleanCase {
        const char *name;
        std::optional<QString> reason;
        std::optional<QString> cleaned;
    };

    // The dash stands between two blanks and becomes a third. The emoji takes two UTF-16 units in
    // a QString but must give one blank. A reason of which only blanks remain becomes nullopt,
    // while blanks around kept characters stay.
    const CleanCase cases[] = {
        {"None", std::nullopt, std::nullopt},
        {"Plain", u"Invoice 2024-17"_s, u"Invoice 2024-17"_s},
        {"DashBecomesThirdBlankUmlautStays", u"Rechnung – Müller"_s, u"Rechnung   Müller"_s},
        {"LineBreaksAndTabs", u"a\nb\tc"_s, u"a b c"_s},
        {"BlanksNeitherCollapsedNorTrimmed", u"  a  b "_s, u"  a  b "_s},
        {"KeptPunctuation", u".,;:'+-/()?*[]{}`´~!\"#%&<>÷=@_$£"_s, u".,;:'+-/()?*[]{}`´~!\"#%&<>÷=@_$£"_s},
        {"EmojiIsOneBlank", u"a😀b"_s, u"a b"_s},
        {"OnlyBreaksAndOutsiders", u"\n\r\n€§\t"_s, std::nullopt},
        {"Empty", u""_s, std::nullopt},
    };
    for (const CleanCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zrCleanPaymentReason(c.reason), c.cleaned);
    }
}

TEST(ZRPaymentReasonTest, ReasonLinesSplitIntoFourOf35)
{
    const QString hundred = QString(35, u'a') + QString(35, u'b') + QString(30, u'c');
    // The ten y lie beyond 4 x 35 = 140 characters, so none may turn up in the lines.
    const QString long150 = QString(140, u'x') + QString(10, u'y');

    struct LinesCase {
        const char *name;
        std::optional<QString> reason;
        QStringList lines;
    };

    // Parts of one character vanish and later parts move up: 36 z give one full line, and the z
    // left over is dropped.
    const LinesCase cases[] = {
        {"None", std::nullopt, {u""_s, u""_s, u""_s, u""_s}},
        {"Hundred", hundred, {QString(35, u'a'), QString(35, u'b'), QString(30, u'c'), u""_s}},
        {"BeyondFirst140Lost",
         long150,
         {QString(35, u'x'), QString(35, u'x'), QString(35, u'x'), QString(35, u'x')}},
        {"OneCharacterPartSkipped", u"first\nx\nsecond"_s, {u"first"_s, u"second"_s, u""_s, u""_s}},
        {"RestOfOneDropped", QString(36, u'z'), {QString(35, u'z'), u""_s, u""_s, u""_s}},
        {"LeadingBlanksKept", u"  ab\n\n\ncd"_s, {u"  ab"_s, u"cd"_s, u""_s, u""_s}},
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zrPaymentReasonLines(c.reason), c.lines);
    }
}
