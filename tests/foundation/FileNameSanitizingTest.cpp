// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileNameSanitizing.h"

#include <gtest/gtest.h>

namespace
{

// Compares two sanitizers with tables of input and expected text. The folder variant keeps the
// slashes between path components, while the replacement variant turns slashes into the given
// character and so yields a single name. Both tests name the failing input through SCOPED_TRACE
// and end with text too long for one name.
TEST(FileNameSanitizingTest, KeepsFoldersButNothingThatClimbsOrBreaksNames)
{
    struct Case {
        QString input;
        QString expected;
    };

    const QString longName(300, QLatin1Char('a'));
    for (const Case &c : {
             // Empty, `.` and `..` components vanish, so `../../x/./y` ends as `x/y`, but `...` is
             // an ordinary name and stays. Each forbidden character becomes one underscore: `>?*|`
             // gives four.
             Case{QStringLiteral("2024/Receipts/Bill.pdf"), QStringLiteral("2024/Receipts/Bill.pdf")},
             Case{QStringLiteral("/etc/passwd"), QStringLiteral("etc/passwd")},
             Case{QStringLiteral("../../x/./y"), QStringLiteral("x/y")},
             Case{QStringLiteral("a//b/"), QStringLiteral("a/b")},
             Case{QStringLiteral("Q1: \"tax\" <draft>?*|.pdf"), QStringLiteral("Q1_ _tax_ _draft____.pdf")},
             Case{QStringLiteral("line\nbreak\t.pdf"), QStringLiteral("line_break_.pdf")},
             Case{QStringLiteral("  padded  /  name "), QStringLiteral("padded/name")},
             Case{QStringLiteral("..."), QStringLiteral("...")},
             Case{QString(), QString()},
         }) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(stringBySanitizingFileNameAcceptFolderSlashes(c.input), c.expected);
    }
    EXPECT_EQ(stringBySanitizingFileNameAcceptFolderSlashes(longName).size(), 255);
    // `ü` takes two bytes in UTF-8, so 200 of them make 400 bytes: a limit counted in characters
    // would let this name through.
    const QString umlauts(200, QChar(0x00FC));
    EXPECT_LE(stringBySanitizingFileNameAcceptFolderSlashes(umlauts).toUtf8().size(), 255);
}

TEST(FileNameSanitizingTest, OneNameWithReplacementHasNoFolders)
{
    struct Case {
        QString input;
        QString expected;
    };

    for (const Case &c : {
             // The leading space is dropped but the trailing tab is replaced, so `>` and the tab
             // give the two dashes at the end.
             Case{QStringLiteral("a/b"), QStringLiteral("a-b")},
             Case{QStringLiteral("/../x"), QStringLiteral("-..-x")},
             Case{QStringLiteral(" Q1: <tax>\t"), QStringLiteral("Q1- -tax--")},
             Case{QStringLiteral("line\nbreak"), QStringLiteral("line-break")},
         }) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(stringBySanitizingFileNameWithReplacement(c.input, QLatin1Char('-')), c.expected);
    }
    EXPECT_LE(stringBySanitizingFileNameWithReplacement(QString(200, QChar(0x00FC)), QLatin1Char('-'))
                  .toUtf8()
                  .size(),
              255);
}

} // namespace
