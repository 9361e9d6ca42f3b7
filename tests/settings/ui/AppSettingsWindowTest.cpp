// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/AppSettingsWindow.h"

#include "foundation/ZqUserDefaults.h"
#include "settings/ZqDefaults.h"
#include "settings/ui/GeneralSettingsScreen.h"
#include "settings/ui/OcrLanguageNames.h"
#include "settings/ui/OcrSettingsScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// User defaults in a file of the test's own.
struct TestDefaults {
    // The order matters: the store needs the folder's path and the settings need the store.
    // Destruction runs the other way round.
    QTemporaryDir folder;
    ZqUserDefaults userDefaults{folder.filePath(u"defaults.ini"_s)};
    ZqDefaults defaults{&userDefaults};
};

TEST(AppSettingsWindowTest, PanesInToolbarOrderOpeningOnGeneral)
{
    TestDefaults test;
    AppSettingsWindow window({}, &test.defaults);
    QStringList shown;
    // The object name of a toolbar action is the identifier of its pane, the same text that
    // showPane takes.
    for (QAction *action : window.toolBar()->actions())
        shown.append(action->objectName());
    EXPECT_EQ(shown, (QStringList{u"general"_s, u"ocr"_s}));
    EXPECT_EQ(window.currentPane(), u"general"_s);
    window.showPane(u"ocr"_s);
    EXPECT_EQ(window.currentPane(), u"ocr"_s);
}

TEST(AppSettingsWindowTest, ReminderPickersAreOffWithTheirToggleAndKeepTheirChoice)
{
    TestDefaults test;
    test.defaults.setReminderActive(true);
    // Set before the screen is built, so the screen has to pick the value up from the settings.
    test.defaults.setReminderPeriod(2);
    GeneralSettingsScreen screen(&test.defaults);
    EXPECT_TRUE(screen.reminderPeriodPopup()->isEnabled());
    // Clicks like a user, so one step covers both the stored setting and the state of the two
    // pickers.
    screen.reminderSwitch()->click();
    EXPECT_FALSE(test.defaults.reminderActive());
    EXPECT_FALSE(screen.reminderPeriodPopup()->isEnabled());
    EXPECT_FALSE(screen.reminderWhenPopup()->isEnabled());
    screen.reminderSwitch()->click();
    EXPECT_TRUE(screen.reminderPeriodPopup()->isEnabled());
    // Turning the reminder off and on again must leave the chosen period at 2, not reset it to 0.
    EXPECT_EQ(screen.reminderPeriodPopup()->currentData().toInt(), 2);
}

TEST(AppSettingsWindowTest, LanguageListFallsBackToEnglish)
{
    TestDefaults test;
    // With no languages installed, the list still offers en-US, so the picker is never empty.
    OcrSettingsScreen none(&test.defaults, {});
    EXPECT_EQ(none.languages(), QStringList{u"en-US"_s});

    test.defaults.setVisionLanguage(u"fr-FR"_s);
    OcrSettingsScreen installed(&test.defaults, {u"de-DE"_s, u"en-US"_s});
    EXPECT_EQ(installed.languages(), (QStringList{u"de-DE"_s, u"en-US"_s}));
    // A stored language that is not offered marks nothing and stays.
    EXPECT_EQ(installed.languagePopup()->currentIndex(), -1);
    EXPECT_EQ(test.defaults.visionLanguage(), u"fr-FR"_s);
    // A combo box emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it itself. Index 0 is de-DE, which now replaces the stored fr-FR.
    Q_EMIT installed.languagePopup()->activated(0);
    EXPECT_EQ(test.defaults.visionLanguage(), u"de-DE"_s);
}

TEST(AppSettingsWindowTest, LanguageNamesComeFromTheLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The name is given in the language of the locale passed in, not in the language that it
    // names. A code that is not known falls back to English.
    EXPECT_EQ(zqOcrLanguageDisplayName(u"de-DE"_s, english), u"German"_s);
    EXPECT_EQ(zqOcrLanguageDisplayName(u"de-DE"_s, QLocale(QLocale::French, QLocale::France)), u"allemand"_s);
    EXPECT_EQ(zqOcrLanguageDisplayName(u"qqq"_s, english), u"English"_s);
}

} // namespace
