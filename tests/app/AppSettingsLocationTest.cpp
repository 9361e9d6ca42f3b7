// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppSettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Points the XDG config folder at a folder of the test's own and restores the names afterwards.
class AppSettingsLocationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old values are read before they are replaced, as TearDown has nothing else to
        // restore them from.
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_oldApplication = QCoreApplication::applicationName();
        m_oldOrganisation = QCoreApplication::organizationName();
        QCoreApplication::setApplicationName(u"dorvane-kestrum"_s);
        // With an empty organisation name Qt uses a folder called "Unknown Organization", which is
        // the earlier place the tests write to.
        QCoreApplication::setOrganizationName(QString());
    }

    void TearDown() override
    {
        // Runs after a failed assertion too, so the names and the config folder do not leak into
        // the next test.
        QCoreApplication::setApplicationName(m_oldApplication);
        QCoreApplication::setOrganizationName(m_oldOrganisation);
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }

    // Writes a settings file as Qt does for the given organisation folder.
    void writeSettings(const QString &organisation, const QString &value)
    {
        // The value reaches the disk at the latest when this local object is destroyed, so the
        // file exists once the method returns.
        QSettings settings(m_config.filePath(organisation + u"/dorvane-kestrum.conf"_s),
                           QSettings::IniFormat);
        settings.setValue(u"lastLibrary"_s, value);
    }

    // A member and not a local of SetUp, so the folder is removed only after TearDown has pointed
    // the environment elsewhere.
    QTemporaryDir m_config;
    QByteArray m_oldConfigHome;
    QString m_oldApplication;
    QString m_oldOrganisation;
};

TEST_F(AppSettingsLocationTest, SettingsLiveInAFolderNamedForTheApplication)
{
    zrNameSettingsLocation();
    // A QSettings without arguments takes the names set at that moment, so it has to be made after
    // the call. The organisation gives the folder and the application the file, which is why the
    // name appears twice.
    QSettings settings;
    EXPECT_EQ(settings.fileName(), m_config.filePath(u"dorvane-kestrum/dorvane-kestrum.conf"_s));
}

TEST_F(AppSettingsLocationTest, TheEarlierFileMovesOnceAndKeepsItsValues)
{
    writeSettings(u"Unknown Organization"_s, u"/libraries/2026.dorvane"_s);

    zrNameSettingsLocation();

    EXPECT_FALSE(QFile::exists(m_config.filePath(u"Unknown Organization/dorvane-kestrum.conf"_s)));
    // The emptied folder has to go as well, not just the file in it.
    EXPECT_FALSE(QDir(m_config.filePath(u"Unknown Organization"_s)).exists());
    EXPECT_EQ(QSettings().value(u"lastLibrary"_s).toString(), u"/libraries/2026.dorvane"_s);
}

TEST_F(AppSettingsLocationTest, AFileInTheNewPlaceIsNeverReplaced)
{
    writeSettings(u"dorvane-kestrum"_s, u"/libraries/current.dorvane"_s);
    // The two files name different libraries, so the value read afterwards tells which one is in
    // use.
    writeSettings(u"Unknown Organization"_s, u"/libraries/old.dorvane"_s);

    zrNameSettingsLocation();

    EXPECT_EQ(QSettings().value(u"lastLibrary"_s).toString(), u"/libraries/current.dorvane"_s);
    // When the new place is taken, the earlier file stays where it is: it is neither moved nor
    // deleted.
    EXPECT_TRUE(QFile::exists(m_config.filePath(u"Unknown Organization/dorvane-kestrum.conf"_s)));
}

} // namespace
