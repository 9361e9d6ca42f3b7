// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqCurrentCurrencies.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace
{

// Checks the currencies offered for a locale: which codes are listed, in what order, and under
// which names. Two helpers reduce the list to what a test compares, one to the codes in list
// order, the other to the name of a single code.
QStringList codesOf(const QList<ZqCurrency> &currencies)
{
    QStringList codes;
    for (const ZqCurrency &currency : currencies)
        codes.append(currency.code);
    return codes;
}

// An absent code gives a null string, so a currency dropped from the list shows up as a failed
// name comparison.
QString nameOf(const QList<ZqCurrency> &currencies, const QString &code)
{
    for (const ZqCurrency &currency : currencies)
        if (currency.code == code)
            return currency.name;
    return {};
}

} // namespace

TEST(ZqCurrentCurrenciesTest, ListsOnlyTodaysTenderInCodeOrder)
{
    const QStringList codes = codesOf(zqCurrentCurrencies(QLocale(QLocale::English, QLocale::UnitedStates)));
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
    // removeDuplicates answers how many entries it removed, so zero means no code is listed twice.
    // It changes its list, which is why it runs on the sorted copy.
    EXPECT_EQ(sorted.removeDuplicates(), 0);
    // Withdrawn (Turkish lira before 2005, bolívar before 2008, kuna), metals, funds, testing and none.
    for (const char *gone :
         {"TRL", "VEB", "VEF", "HRK", "DEM", "XAU", "XAG", "XPT", "XDR", "XTS", "XXX", "BOV"})
        EXPECT_FALSE(codes.contains(QString::fromLatin1(gone))) << gone;
    for (const char *current : {"EUR", "USD", "GBP", "CHF", "JPY", "TRY", "VES", "XAF", "XOF", "XCD"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(current))) << current;
}

TEST(ZqCurrentCurrenciesTest, NamesFollowTheLocale)
{
    const struct {
        QLocale locale;
        const char *code;
        // UTF-16 literals keep the É of the French row independent of the narrow character
        // encoding.
        const char16_t *name;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "CHF", u"Swiss Franc"},
        {QLocale(QLocale::German, QLocale::Germany), "CHF", u"Schweizer Franken"},
        {QLocale(QLocale::French, QLocale::France), "USD", u"dollar des États-Unis"},
    };

    for (const auto &c : cases)
        EXPECT_EQ(nameOf(zqCurrentCurrencies(c.locale), QString::fromLatin1(c.code)),
                  QString::fromUtf16(c.name))
            << c.locale.name().toStdString();
}
