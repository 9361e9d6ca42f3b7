// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/StateCreate.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Pins the starting values of a new state, the currency fallback, the password rule that gates
// confirmation, and the signals its setters send. Each test builds its own StateCreate, so the
// tests can run in any order. The default locale is the one global touched, and it is set to C
// right after construction.
TEST(StateCreateTest, Defaults)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    StateCreate state;
    // The currency is fixed while the state is constructed: with the default back at C, the check
    // below still finds EUR.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(state.mode(), StateCreateMode::create);
    EXPECT_EQ(state.currency(), QStringLiteral("EUR"));
    EXPECT_EQ(state.taxRates().size(), 2u);
    EXPECT_TRUE(state.isPackage());
    EXPECT_FALSE(state.openAfter() || state.stripOriginal() || state.stripHistory() || state.repairMode()
                 || state.useEncryption());
    EXPECT_TRUE(state.password().isEmpty());
    EXPECT_TRUE(state.passwordConfirm().isEmpty());
    EXPECT_EQ(state.fakeCount(), 250);
    EXPECT_EQ(state.passwordStrength(), 0);
}

TEST(StateCreateTest, CurrencyWithoutLocaleCurrencyIsUsd)
{
    EXPECT_EQ(StateCreate::defaultCurrency(QLocale::c()), QStringLiteral("USD"));
    EXPECT_EQ(StateCreate::defaultCurrency(QLocale(QLocale::Japanese, QLocale::Japan)),
              QStringLiteral("JPY"));
}

TEST(StateCreateTest, CanConfirm)
{
    // Without encryption the password fields are ignored, even when they differ. With it they must
    // be non-empty and equal, and the last row shows that é as one code point equals e plus a
    // combining accent.
    const struct {
        bool encryption;
        const char16_t *password;
        const char16_t *confirm;
        bool canConfirm;
    } cases[] = {
        {false, u"", u"", true},
        {false, u"abc", u"xyz", true},
        {true, u"", u"", false},
        {true, u"abc", u"", false},
        {true, u"abc", u"abd", false},
        {true, u"abc", u"abc", true},
        {true, u"a", u"a", true}, // weak but equal
        {true, u"caf\u00e9", u"cafe\u0301", true},
    };

    for (const auto &c : cases) {
        StateCreate state;
        state.setUseEncryption(c.encryption);
        state.setPassword(QString::fromUtf16(c.password));
        state.setPasswordConfirm(QString::fromUtf16(c.confirm));
        EXPECT_EQ(state.canConfirm(), c.canConfirm) << QString::fromUtf16(c.password).toStdString();
        // The password is present whenever encryption is on, even if the fields are empty or
        // differ, so its presence does not mean the entry can be confirmed.
        EXPECT_EQ(state.chosenPassword().has_value(), c.encryption);
    }
}

TEST(StateCreateTest, EveryAssignmentIsDelivered)
{
    StateCreate state;
    QSignalSpy package(&state, &StateCreate::isPackageChanged);
    QSignalSpy changed(&state, &StateCreate::changed);
    QSignalSpy willChange(&state, &StateCreate::willChange);
    state.setIsPackage(true); // the value it already holds
    state.setIsPackage(false);
    state.setCurrency(QStringLiteral("CHF"));
    // Two calls give two signals, although the first call changed nothing.
    ASSERT_EQ(package.size(), 2);
    EXPECT_EQ(package.at(0).at(0).toBool(), true);
    EXPECT_EQ(package.at(1).at(0).toBool(), false);
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(willChange.size(), 3);
}
