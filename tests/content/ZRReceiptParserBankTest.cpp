// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRReceiptParserBank.h"

#include "content/ZRReceiptParserBankPrivate.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Covers the IBAN support in three layers: validateIBAN for a single string, findBankInfoInText
// for IBANs inside running text, and ZRIbanScript, which runs the JavaScript library behind the
// validation. The script tests pass in small scripts of their own to see how errors and odd
// answers are handled. The last tests validate from several threads and from a thread that ends.
struct IbanCase {
    const char *name;
    const char *iban;
    bool valid;
};

// gtest finds this overload through the argument's namespace, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const IbanCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZRReceiptParserBankValidationTest : public testing::TestWithParam<IbanCase>
{
};

} // namespace

TEST_P(ZRReceiptParserBankValidationTest, ValidatesWithTheLibrary)
{
    const IbanCase &c = GetParam();
    EXPECT_EQ(ZRReceiptParserBank().validateIBAN(QString::fromUtf8(c.iban)), c.valid);
}

// Blanks, hyphens, dots, apostrophes and lower case do not matter. A change to one check digit or
// one account digit breaks the checksum. The short one has 21 characters where a German IBAN has
// 22, and the US one fails because its country is not in the table.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRReceiptParserBankValidationTest,
    testing::Values(IbanCase{"GermanCompact", "DE89370400440532013000", true},
                    IbanCase{"GermanInGroupsOfFour", "DE89 3704 0044 0532 0130 00", true},
                    IbanCase{"GermanLowerCase", "de89 3704 0044 0532 0130 00", true},
                    IbanCase{"British", "GB82WEST12345698765432", true},
                    IbanCase{"CheckDigitChanged", "DE88370400440532013000", false},
                    IbanCase{"AccountDigitChanged", "DE89370400440532013001", false},
                    IbanCase{"CountryNotInTable", "US64SVBKUS6S3300958879", false},
                    IbanCase{"TooShort", "DE8937040044053201300", false},
                    IbanCase{"Hyphens", "DE89-3704-0044-0532-0130-00", true},
                    IbanCase{"DotsAndApostrophe", "DE89.3704'0044.0532.0130.00", true},
                    IbanCase{"Empty", "", false},
                    IbanCase{"NoIban", "hello", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRReceiptParserBankTest, FindsIbanSpreadOverTwoLines)
{
    const QString text = u"Bitte zahlen Sie auf DE89 3704 0044\n0532 0130 00 bis Freitag."_s;
    const QList<ZRBankInfo> found = ZRReceiptParserBank().findBankInfoInText(text);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].iban, u"DE89370400440532013000"_s);
    // The range is offset and length in the original text, separators included: 21 characters
    // precede the IBAN, and its 22 characters plus four blanks and one line break make 27.
    EXPECT_EQ(found[0].range, u"{21, 27}"_s);
    EXPECT_EQ(found[0].valid, 1);
    EXPECT_TRUE(found[0].account.isEmpty());
    EXPECT_TRUE(found[0].bnc.isEmpty());
}

TEST(ZRReceiptParserBankTest, WrongCheckDigitsReachBlockButNotResult)
{
    QStringList seen;
    // The callback gets each candidate in text order, even the DE88 one with wrong check digits,
    // while the returned list holds just the valid one. The number and the last two strings it
    // receives are expected to be zero and empty.
    const QList<ZRBankInfo> found = ZRReceiptParserBank().findBankInfoInText(
        u"alt: DE88 3704 0044 0532 0130 00, neu: GB82 WEST 1234 5698 7654 32"_s,
        [&seen](const QString &,
                ZRTextRange,
                const QString &iban,
                int zero,
                const QString &a,
                const QString &b) {
            EXPECT_EQ(zero, 0);
            EXPECT_TRUE(a.isEmpty() && b.isEmpty());
            seen.append(iban);
        });
    EXPECT_EQ(seen, (QStringList{u"DE88370400440532013000"_s, u"GB82WEST12345698765432"_s}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].iban, u"GB82WEST12345698765432"_s);
}

TEST(ZRReceiptParserBankTest, FindsIbanInsideLongerRun)
{
    // An IBAN needs no word boundary. It is cut to the 22 characters of a German one, so the
    // leading xx and the trailing 999 do not hide it.
    const QList<ZRBankInfo> found =
        ZRReceiptParserBank().findBankInfoInText(u"xxDE89370400440532013000999"_s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].iban, u"DE89370400440532013000"_s);
}

TEST(ZRReceiptParserBankTest, EmbeddedLibraryIsTheNpmScript)
{
    // A rough check that the real library is embedded. A script that does not load makes each IBAN
    // invalid, and this points to the cause more directly.
    const QByteArrayView script = zrIbanLibraryScript();
    EXPECT_GT(script.size(), 1000);
    EXPECT_TRUE(script.toByteArray().contains("exports.isValid"));
}

TEST(ZRReceiptParserBankTest, ScriptErrorMeansNotValid)
{
    // The stub takes the library's place by defining a global IBAN with isValid. Both a thrown
    // Error and a thrown plain string must end as not valid and not reach the caller.
    const ZRIbanScript throwsError(u"var IBAN = { isValid: function (s) { throw new Error('broken'); } };"_s);
    EXPECT_FALSE(throwsError.isValid(u"DE89370400440532013000"_s));
    const ZRIbanScript throwsText(u"var IBAN = { isValid: function (s) { throw 'broken'; } };"_s);
    EXPECT_FALSE(throwsText.isValid(u"DE89370400440532013000"_s));
    // The text 'yes' is truthy in JavaScript, yet it is not accepted: the answer has to be the
    // boolean true.
    const ZRIbanScript answersText(u"var IBAN = { isValid: function (s) { return 'yes'; } };"_s);
    EXPECT_FALSE(answersText.isValid(u"DE89370400440532013000"_s));
    // The counterpart to the stubs above: a real true is honored, and the argument reaches the
    // script unchanged.
    const ZRIbanScript answersTrue(u"var IBAN = { isValid: function (s) { return s === 'ok'; } };"_s);
    EXPECT_TRUE(answersTrue.isValid(u"ok"_s));
    EXPECT_FALSE(answersTrue.isValid(u"no"_s));
}

TEST(ZRReceiptParserBankTest, LibraryThatDoesNotLoadValidatesNothing)
{
    // One script fails to parse; the next one runs but defines no IBAN object. Both must lead to a
    // plain false.
    const ZRIbanScript broken(u"this is not javascript ((("_s);
    EXPECT_FALSE(broken.isValid(u"DE89370400440532013000"_s));
    const ZRIbanScript missing(u"var other = 1;"_s);
    EXPECT_FALSE(missing.isValid(u"DE89370400440532013000"_s));
}

TEST(ZRReceiptParserBankTest, ValidatesFromManyThreadsAtOnce)
{
    // Four threads may count at once, hence the atomic. Each runs 50 rounds with its own parser,
    // and a round counts as wrong if the valid IBAN is refused or the DE88 one accepted.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong] {
            const ZRReceiptParserBank bank;
            for (int i = 0; i < 50; ++i) {
                if (!bank.validateIBAN(u"DE89 3704 0044 0532 0130 00"_s)
                    || bank.validateIBAN(u"DE88 3704 0044 0532 0130 00"_s))
                    ++wrong;
            }
        });
    }
    // Joining comes before the counter is read, and destroying a std::thread that is still
    // joinable would terminate the process.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ZRReceiptParserBankTest, ValidatesOnQtThreadThatEnds)
{
    // A plain bool is enough, because it is read after wait has reported the thread as finished.
    // The 30-second limit makes a hang fail the test and not block the run.
    bool valid = false;
    std::unique_ptr<QThread> thread(QThread::create(
        [&valid] { valid = ZRReceiptParserBank().validateIBAN(u"GB82 WEST 1234 5698 7654 32"_s); }));
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(30000)));
    EXPECT_TRUE(valid);
}
