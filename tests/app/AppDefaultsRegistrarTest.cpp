// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppDefaultsRegistrar.h"

#include "foundation/ZqUserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the defaults the application registers at start and how it tells a beta build. The
// fixture gives each test an empty settings file in a new temporary folder, and the folder stands
// before the defaults because their initialiser uses it. The tests keep two layers apart:
// registered defaults, which answer when nothing is stored, and stored values, which belong to the
// user.
class AppDefaultsRegistrarTest : public testing::Test
{
protected:
    QTemporaryDir m_folder;
    ZqUserDefaults m_defaults{m_folder.filePath(u"settings.ini"_s)};
};

TEST_F(AppDefaultsRegistrarTest, RegisteredDefaultsReadFromAnEmptyStore)
{
    AppDefaultsRegistrar::registerDefaults(m_defaults, u"2.5"_s);
    EXPECT_TRUE(m_defaults.boolValue(u"recoCurrency"_s));
    // The fallback is the opposite of what is expected: an unregistered key would answer true
    // here, so false proves the registration. The 9 passed for the reminder numbers serves the
    // same end.
    EXPECT_FALSE(m_defaults.boolValue(u"recoPlainNumbers"_s, true));
    EXPECT_EQ(m_defaults.integerValue(u"recoPages"_s), 3);
    EXPECT_FALSE(m_defaults.boolValue(u"ShowUnconfirmed"_s, true));
    EXPECT_TRUE(m_defaults.boolValue(u"showWindowTitle"_s));
    EXPECT_TRUE(m_defaults.boolValue(u"ReminderActive"_s));
    EXPECT_EQ(m_defaults.integerValue(u"ReminderEndOf"_s, 9), 0);
    EXPECT_EQ(m_defaults.integerValue(u"ReminderPeriod"_s, 9), 0);
    EXPECT_TRUE(m_defaults.boolValue(u"ZRPDFAutoScales"_s));
    EXPECT_EQ(m_defaults.integerValue(u"ZRPDFDisplayMode"_s), 1);
    // What text recognition works with when nothing is stored.
    EXPECT_EQ(m_defaults.stringValue(u"VisionLanguage"_s), u"en-US"_s);
    EXPECT_TRUE(m_defaults.boolValue(u"VisionGuessLanguage"_s));
    EXPECT_TRUE(m_defaults.boolValue(u"VisionBest"_s));
    EXPECT_FALSE(m_defaults.boolValue(u"VisionLangCorrection"_s, true));
    // Registration writes nothing the user would then own.
    EXPECT_FALSE(m_defaults.hasStoredValue(u"ReminderActive"_s));
    // For a release build without a stored choice, Beta is left without a value instead of being
    // registered as false.
    EXPECT_FALSE(m_defaults.value(u"Beta"_s).isValid());
}

TEST_F(AppDefaultsRegistrarTest, BetaBuilds)
{
    struct Case {
        std::optional<QString> version;
        bool beta;
    };

    // A lower-case b in the version marks a beta, so 2.5b1 is one and 2.5 is not. No version at
    // all counts as a release.
    const std::vector<Case> cases = {
        {u"2.5b1"_s, true},
        {u"2.5"_s, false},
        {u"2.5B1"_s, false}, // the test is case-sensitive
        {std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.value_or(u"none"_s).toStdString());
        // Each case has its own store, so what the beta case registers cannot reach the cases
        // after it.
        QTemporaryDir folder;
        ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
        // Asked before anything is registered, so with an empty store the answer rests on the
        // version alone.
        EXPECT_EQ(AppDefaultsRegistrar::isBeta(defaults, c.version), c.beta);
        AppDefaultsRegistrar::registerDefaults(defaults, c.version);
        EXPECT_EQ(defaults.boolValue(u"Beta"_s), c.beta);
    }
}

TEST_F(AppDefaultsRegistrarTest, ReleaseBuildFollowsTheUsersBetaChoice)
{
    m_defaults.setValue(u"Beta"_s, true);
    // The version 2.5 has no b, so the answer can come only from the stored choice.
    EXPECT_TRUE(AppDefaultsRegistrar::isBeta(m_defaults, u"2.5"_s));
    AppDefaultsRegistrar::registerDefaults(m_defaults, u"2.5"_s);
    // Looks at the registered layer directly; an ordinary read would find the stored true and
    // prove nothing about the registration.
    EXPECT_TRUE(m_defaults.registeredDefaults().value(u"Beta"_s).toBool());
}

} // namespace
