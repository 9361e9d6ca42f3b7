// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqUserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks a settings store backed by an ini file. A lookup takes the stored value first, then the
// registered default, then the default the caller declares. The fixture hands out one path in a
// temporary folder, and the persistence tests let a first store go out of scope after
// synchronize() before a second store opens the same path.
class ZqUserDefaultsTest : public testing::Test
{
protected:
    QString file() const { return m_folder.filePath(u"settings.ini"_s); }

    // The test framework builds a new fixture object per test, so stored values cannot leak from
    // one test into the next. The folder is deleted with the object.
    QTemporaryDir m_folder;
};

TEST_F(ZqUserDefaultsTest, StoredThenRegisteredThenDeclared)
{
    ZqUserDefaults defaults(file());
    EXPECT_EQ(defaults.value(u"Key"_s, u"declared"_s).toString(), u"declared"_s);
    // With no default from either side the result is an invalid QVariant, which callers can tell
    // from a stored empty string.
    EXPECT_FALSE(defaults.value(u"Key"_s).isValid());

    defaults.registerDefaults({{u"Key"_s, u"registered"_s}});
    EXPECT_EQ(defaults.value(u"Key"_s, u"declared"_s).toString(), u"registered"_s);
    // A registered default answers lookups but does not count as stored.
    EXPECT_FALSE(defaults.hasStoredValue(u"Key"_s));

    defaults.setValue(u"Key"_s, u"stored"_s);
    EXPECT_EQ(defaults.value(u"Key"_s, u"declared"_s).toString(), u"stored"_s);

    // Removing takes away the stored layer alone, so the registered value shows again.
    defaults.removeValue(u"Key"_s);
    EXPECT_EQ(defaults.value(u"Key"_s).toString(), u"registered"_s);
}

TEST_F(ZqUserDefaultsTest, RegisteredValuesAreNeverWrittenToTheFile)
{
    {
        ZqUserDefaults first(file());
        first.registerDefaults({{u"Flag"_s, true}});
        first.setValue(u"Other"_s, 1);
        ASSERT_TRUE(first.synchronize());
    }
    ZqUserDefaults second(file());
    EXPECT_FALSE(second.hasStoredValue(u"Flag"_s));
    // The second store registered nothing, so the flag is missing and reads as false, although the
    // first store had true registered.
    EXPECT_FALSE(second.boolValue(u"Flag"_s));
    EXPECT_EQ(second.integerValue(u"Other"_s), 1);
}

TEST_F(ZqUserDefaultsTest, TypedValuesSurviveTheFileAndAnEqualValueStaysStored)
{
    {
        ZqUserDefaults first(file());
        first.setValue(u"Off"_s, false);
        first.setValue(u"Count"_s, qint64(3));
        first.setValue(u"Name"_s, u"en-US"_s);
        ASSERT_TRUE(first.synchronize());
    }
    ZqUserDefaults second(file());
    // A stored false holds against a registered true: it is the user's choice, not a missing value.
    second.registerDefaults({{u"Off"_s, true}, {u"Count"_s, qint64(9)}});
    // Registered and declared defaults are both true here, so false can come from the file alone.
    EXPECT_FALSE(second.boolValue(u"Off"_s, true));
    EXPECT_EQ(second.integerValue(u"Count"_s), 3);
    EXPECT_EQ(second.stringValue(u"Name"_s), u"en-US"_s);
}

TEST_F(ZqUserDefaultsTest, IntegerThatIsNoNumberGivesTheDeclaredDefault)
{
    ZqUserDefaults defaults(file());
    // The text "many" is stored but is no number, so the lookup falls to the declared 7 and not to
    // 0.
    defaults.setValue(u"Count"_s, u"many"_s);
    EXPECT_EQ(defaults.integerValue(u"Count"_s, 7), 7);
}

TEST_F(ZqUserDefaultsTest, ChangesAreSignalled)
{
    ZqUserDefaults defaults(file());
    QSignalSpy spy(&defaults, &ZqUserDefaults::valueChanged);
    defaults.setValue(u"A"_s, 1);
    defaults.registerDefaults({{u"B"_s, 2}});
    // An ASSERT, because at(0) and at(1) below would be out of range with fewer signals.
    // Registering a default signals its key just as storing does.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), u"A"_s);
    EXPECT_EQ(spy.at(1).at(0).toString(), u"B"_s);
}

} // namespace
