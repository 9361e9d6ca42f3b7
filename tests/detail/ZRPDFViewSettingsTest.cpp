// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPDFViewSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Checks that the settings of the PDF view are read from and written to QSettings, and that an odd
// stored display mode still comes out as one of the modes. A table of stored values goes both
// through the settings object and through the plain conversion function, which must agree. A
// second test covers missing keys, immediate writes and an object without a store. Each store is
// an ini file in a temporary folder.
struct StoredModeCase {
    const char *name;
    QVariant stored;
    ZRPDFDisplayMode expected;
};

class ZRPDFViewSettingsModeTest : public testing::TestWithParam<StoredModeCase>
{
};

} // namespace

TEST_P(ZRPDFViewSettingsModeTest, StoredModesAreClampedIntoTheModes)
{
    const StoredModeCase &c = GetParam();
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(ZRPDFViewSettings::displayModeKey), c.stored);
    EXPECT_EQ(ZRPDFViewSettings(&settings).displayMode(), c.expected);
    EXPECT_EQ(zrDisplayModeFromStored(c.stored), c.expected);
}

// The modes run from 0 to 3, so 7 is held to 3 and -1 to 0. The huge number has to be clamped
// before it is narrowed: cut to 32 bits, 2^40 would be 0 and give the first mode. Text counts only
// if it reads as a number.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRPDFViewSettingsModeTest,
    testing::Values(
        StoredModeCase{"Single", 0, ZRPDFDisplayMode::singlePage},
        StoredModeCase{"TwoUp", 2, ZRPDFDisplayMode::twoUp},
        StoredModeCase{"TwoUpContinuous", 3, ZRPDFDisplayMode::twoUpContinuous},
        StoredModeCase{"PastTheLastIsTheLast", 7, ZRPDFDisplayMode::twoUpContinuous},
        StoredModeCase{"HugeIsTheLast", qlonglong(1) << 40, ZRPDFDisplayMode::twoUpContinuous},
        StoredModeCase{"NegativeIsTheFirst", -1, ZRPDFDisplayMode::singlePage},
        StoredModeCase{"TextIsTheFirst", QStringLiteral("two up"), ZRPDFDisplayMode::singlePage},
        StoredModeCase{"NumberAsTextIsRead", QStringLiteral("1"), ZRPDFDisplayMode::singlePageContinuous}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRPDFViewSettingsTest, AbsentKeysGiveTheDefaultsAndWritesAreStoredAtOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        ZRPDFViewSettings view(&settings);
        EXPECT_EQ(view.displayMode(), ZRPDFDisplayMode::singlePage);
        EXPECT_FALSE(view.autoScales());
        EXPECT_TRUE(view.controlsHUDEnabled());
        // Each of the three writes takes a value other than the default just checked, so a lost
        // write would show in the file.
        view.setDisplayMode(ZRPDFDisplayMode::twoUp);
        view.setAutoScales(true);
        view.setControlsHUDEnabled(false);
        // Synchronised: another reader of the file sees them before this object goes.
        QSettings reader(path, QSettings::IniFormat);
        EXPECT_EQ(reader.value(QString::fromLatin1(ZRPDFViewSettings::displayModeKey)).toInt(), 2);
        EXPECT_TRUE(reader.value(QString::fromLatin1(ZRPDFViewSettings::autoScalesKey)).toBool());
        EXPECT_FALSE(reader.value(QString::fromLatin1(ZRPDFViewSettings::controlsHUDEnabledKey)).toBool());
    }
    ZRPDFViewSettings none(nullptr);
    EXPECT_TRUE(none.controlsHUDEnabled());
    none.setDisplayMode(ZRPDFDisplayMode::twoUp); // nothing to store into; no crash
    // The object keeps no copy of its own, so without a store the mode read after a write is the
    // default again.
    EXPECT_EQ(none.displayMode(), ZRPDFDisplayMode::singlePage);
}
