// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ZqDefaults.h"

#include "foundation/ZqUserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the typed settings against a store kept in an ini file of a temporary folder, fresh for
// each test. A read takes the stored value first, then a registered one, then the default declared
// for the setting. Settings objects hold no state that could differ between them: they share the
// store, and a change made through one is seen and announced by another.
class ZqDefaultsTest : public testing::Test
{
protected:
    // Must stay before the store, whose file path is built from this folder.
    QTemporaryDir m_folder;
    ZqUserDefaults m_store{m_folder.filePath(u"settings.ini"_s)};
};

TEST_F(ZqDefaultsTest, EmptyStoreReadsTheDeclaredDefaults)
{
    const ZqDefaults defaults(&m_store);
    EXPECT_FALSE(defaults.beta());
    EXPECT_FALSE(defaults.automaticUpdates());
    EXPECT_TRUE(defaults.reminderActive());
    EXPECT_EQ(defaults.reminderEndOf(), 0);
    EXPECT_EQ(defaults.reminderPeriod(), 0);
    EXPECT_FALSE(defaults.dorvaneSyncIgnoreFileChanges());
    EXPECT_FALSE(defaults.dorvaneSyncIgnoreWindowActive());
    EXPECT_EQ(defaults.visionLanguage(), u"en-US"_s);
    EXPECT_TRUE(defaults.visionGuessLanguage());
    EXPECT_TRUE(defaults.visionBestRecognition());
    EXPECT_TRUE(defaults.visionLanguageCorrection());
    EXPECT_FALSE(defaults.dorvaneWebappUseLocalhost());
    EXPECT_FALSE(defaults.dorvaneReplaceClassic());
    EXPECT_FALSE(defaults.dorvaneReplaceLiquidGlass());
    EXPECT_FALSE(defaults.tempFolderCleanup());
}

TEST_F(ZqDefaultsTest, RegisteredValueWinsOverTheDeclaredDefault)
{
    const ZqDefaults defaults(&m_store);
    // The two registered values are the opposites of the declared defaults, one in each direction.
    // They are registered after the settings object was made, so it has to look them up when it is
    // asked.
    m_store.registerDefaults({{u"VisionLangCorrection"_s, false}, {u"Beta"_s, true}});
    EXPECT_FALSE(defaults.visionLanguageCorrection());
    EXPECT_TRUE(defaults.beta());
}

TEST_F(ZqDefaultsTest, WritesAreStoredAtOnceUnderTheirKeys)
{
    struct Write {
        const char *key;
        std::function<void(ZqDefaults &)> write;
        QVariant expected;
    };

    // The keys are spelled out because several differ from the setter names, such as
    // SUAutomaticallyUpdate for setAutomaticUpdates. Each value differs from its declared default,
    // so a write that did nothing cannot pass.
    const std::vector<Write> writes = {
        {"SUAutomaticallyUpdate", [](ZqDefaults &d) { d.setAutomaticUpdates(true); }, true},
        {"ReminderPeriod", [](ZqDefaults &d) { d.setReminderPeriod(2); }, qint64(2)},
        {"SyncIgnoreFileChanges", [](ZqDefaults &d) { d.setDorvaneSyncIgnoreFileChanges(true); }, true},
        {"VisionLanguage", [](ZqDefaults &d) { d.setVisionLanguage(u"de-DE"_s); }, u"de-DE"_s},
        {"VisionBest", [](ZqDefaults &d) { d.setVisionBestRecognition(false); }, false},
        {"com.apple.SwiftUI.DisableSolarium",
         [](ZqDefaults &d) { d.setDorvaneReplaceLiquidGlass(true); },
         true},
        {"TempFolderCleanup", [](ZqDefaults &d) { d.setTempFolderCleanup(true); }, true},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.key);
        ZqDefaults defaults(&m_store);
        write.write(defaults);
        // Asks the store itself, without going through the settings object, whether the value was
        // really written.
        EXPECT_TRUE(m_store.hasStoredValue(QString::fromLatin1(write.key)));
        EXPECT_EQ(m_store.value(QString::fromLatin1(write.key)), write.expected);
    }
}

// True is already the declared default here. A setter that skipped equal values would store
// nothing, and the registered false would then win.
TEST_F(ZqDefaultsTest, ValueEqualToTheDefaultIsStoredAndOutlivesARegisteredChange)
{
    ZqDefaults defaults(&m_store);
    defaults.setReminderActive(true);
    m_store.registerDefaults({{u"ReminderActive"_s, false}});
    EXPECT_TRUE(m_store.hasStoredValue(u"ReminderActive"_s));
    EXPECT_TRUE(defaults.reminderActive());
}

TEST_F(ZqDefaultsTest, TwoInstancesAgreeAndAreToldOfChanges)
{
    ZqDefaults first(&m_store);
    ZqDefaults second(&m_store);
    // Listens on the instance that is not written to. No event loop runs before the count is read,
    // so the signal has to arrive during the setter, and just once.
    QSignalSpy spy(&second, &ZqDefaults::defaultsChanged);
    first.setVisionGuessLanguage(false);
    EXPECT_FALSE(second.visionGuessLanguage());
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
