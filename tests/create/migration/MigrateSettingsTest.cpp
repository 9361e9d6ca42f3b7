// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/MigrateSettings.h"

#include "OldLibraryFixture.h"
#include "create/ZqTaxRateDefaults.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs migrateSettingsFile on a library folder inside a temporary directory and checks what ends
// up in the shared and the local settings object. A test writes a property list with
// writeSettings, calls the migration and reads the result back through the getters of the two
// schemas. The flag sDidMigrateFromPlist links the calls: once it is set, a later file is refused,
// so tests that migrate in a loop reset it before each pass.
struct MigrateSettingsTest : ::testing::Test {
    QTemporaryDir temp;
    // Members are initialised from top to bottom: this path needs temp, and storage needs this
    // path, so the three must stay in this order.
    QString libraryFolder = temp.filePath(u"Library"_s);
    ZqStorageSystem storage{QUrl::fromLocalFile(libraryFolder)};
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
    std::optional<SettingsSchema> shared;
    std::optional<LocalSchema> local;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(libraryFolder));
        store = std::make_shared<SqliteStore>(temp.filePath(u"cache.sqlite"_s),
                                              ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
        main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
        shared.emplace(main->insertObject(u"SettingsSchema"_s));
        local.emplace(main->insertObject(u"LocalSchema"_s));
    }

    // The two schema wrappers go before the context whose objects they hold. The directory temp is
    // the first member and so is destroyed last, after the store that has its file there.
    void TearDown() override
    {
        shared.reset();
        local.reset();
        main.reset();
    }

    QString settingsPath() const { return QDir(libraryFolder).filePath(u"Settings.plist"_s); }

    // Leaves only the settings file behind: the fixture's constructor also creates a database and
    // a "Documents" folder, which these tests do not want.
    void writeSettings(const QVariantMap &values, bool binary)
    {
        // The fixture writes "Settings.plist" into the folder it is given.
        OldLibraryFixture(libraryFolder).writeSettings(values, binary);
        // The temporary fixture ended with the statement above and closed its connection, so the
        // database can go. It must go, since the next fixture on this folder creates the same
        // tables again.
        QFile::remove(QDir(libraryFolder).filePath(u"Database.sqlite"_s));
        QDir(QDir(libraryFolder).filePath(u"Documents"_s)).removeRecursively();
    }
};

TEST_F(MigrateSettingsTest, XmlAndBinarySettingsApplyOnceAndTheFileGoes)
{
    const QVariantMap old = {
        {u"ZRDefaultCurrency"_s, u"chf"_s},
        {u"ZRPrefRatesVAT"_s, QVariantList{qint64(19), 7.12346, 2.500049, 2.50004}},
        {u"SepaDebitorName"_s, u"Anna Muster"_s},
        {u"JournalViewPerYear"_s, qint64(0)},
        {u"exportPattern"_s, QByteArray("{date}")},
        {u"referenceCounter"_s, qint64(42)},
        {u"recentImportDate"_s, QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc())},
        {u"ExportCSV"_s, true},
        {u"ReportTitle"_s, u"Expenses"_s},
    };
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        // The XML pass leaves the flag set; without this reset the binary pass would be refused.
        shared->setSDidMigrateFromPlist(false);
        writeSettings(old, binary);
        QFile written(settingsPath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // A binary property list starts with "bplist" and an XML one does not, which proves that
        // each pass really tests its own format.
        EXPECT_EQ(written.read(6) == "bplist", binary);
        written.close();

        EXPECT_TRUE(migrateSettingsFile(*shared, *local, storage));
        EXPECT_EQ(shared->sCurrency(), u"chf"_s); // kept as written
        const TaxRates rates = shared->zqTaxRates();
        QStringList keys;
        for (const auto &[key, rate] : rates)
            keys.append(key);
        // At most four fraction digits in a key; the rate keeps all of them, and of two equal keys the
        // later rate stays.
        EXPECT_EQ(keys, (QStringList{u"19"_s, u"2.5"_s, u"7.1235"_s}));
        // 2.500049 and 2.50004 both round to 2.5000, giving the key "2.5"; 2.50004 comes later in
        // the list and wins.
        EXPECT_EQ(rates.at(u"2.5"_s).rate(), 2.50004);
        EXPECT_EQ(rates.at(u"7.1235"_s).rate(), 7.12346);
        EXPECT_EQ(shared->sSepaDebitorName(), u"Anna Muster"_s);
        // The old file has no such entry. QString treats null and empty as equal here, unlike the
        // isNull check on the reference template below.
        EXPECT_EQ(shared->sSepaDebitorIBAN(), u""_s);
        // Zero is a real value and differs from the default of 1, so it must not be taken for an
        // absent entry.
        EXPECT_EQ(shared->sJournalViewPerYear(), 0);
        // The pattern arrives as raw bytes and is kept as Base64: "{da" becomes "e2Rh" and "te}"
        // becomes "dGV9".
        EXPECT_EQ(shared->sTemplateExport(), u"e2RhdGV9"_s);
        EXPECT_TRUE(shared->sTemplateReference().isNull());
        EXPECT_EQ(shared->sReferenceCounter(), 42);
        // Seconds since 1970 in a float: at this size neighbouring floats are 128 apart, and
        // 1700000000 is 13281250 times 128, so it is held exactly.
        EXPECT_FLOAT_EQ(shared->sImportDateRecent(), 1700000000.0f);
        EXPECT_TRUE(local->lExportCSV());
        EXPECT_EQ(local->lReportTitle(), u"Expenses"_s);
        EXPECT_TRUE(shared->sDidMigrateFromPlist());
        EXPECT_FALSE(QFile::exists(settingsPath()));

        // A file put there again is not read a second time.
        writeSettings({{u"ZRDefaultCurrency"_s, u"USD"_s}}, binary);
        EXPECT_FALSE(migrateSettingsFile(*shared, *local, storage));
        EXPECT_EQ(shared->sCurrency(), u"chf"_s);
        QFile::remove(settingsPath());
    }
}

TEST_F(MigrateSettingsTest, AbsentOrMistypedValuesTakeTheirDefaults)
{
    struct Case {
        const char *name;
        QVariantMap values;
        TaxRates rates;
    };

    // One string among the rates rejects the whole list, so 19 is not kept either, while an empty
    // list is valid and gives no rates instead of the defaults. 70000 does not fit into 16 bits
    // and ends as 1.
    const Case cases[] = {
        {"empty", {}, defaultTaxRatesForCurrentRegion()},
        {"mistyped",
         {{u"ZRPrefRatesVAT"_s, QVariantList{qint64(19), u"7"_s}},
          {u"JournalViewPerYear"_s, qint64(70000)},
          {u"ZRDefaultCurrency"_s, qint64(978)},
          {u"exportPattern"_s, u"{date}"_s},
          {u"ReportTitle"_s, true}},
         defaultTaxRatesForCurrentRegion()},
        {"no rates", {{u"ZRPrefRatesVAT"_s, QVariantList{}}}, TaxRates{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared->setSDidMigrateFromPlist(false);
        writeSettings(c.values, false);
        ASSERT_TRUE(migrateSettingsFile(*shared, *local, storage));
        EXPECT_EQ(shared->zqTaxRates(), c.rates);
        EXPECT_EQ(shared->sJournalViewPerYear(), 1);
        EXPECT_FALSE(shared->sCurrency().isEmpty());
        // The number 978 must not be turned into text and pass for a currency.
        EXPECT_NE(shared->sCurrency(), u"978"_s);
        EXPECT_TRUE(shared->sTemplateExport().isNull());
        EXPECT_EQ(local->lReportTitle(), u""_s);
        // The old user defaults do not exist here: their defaults apply.
        EXPECT_TRUE(shared->sShowTitle());
        EXPECT_FALSE(shared->sShowReference());
        EXPECT_TRUE(local->lExportPDF());
        EXPECT_TRUE(local->lExportXLS());
        EXPECT_FALSE(local->lExportZIP());
        EXPECT_TRUE(shared->sFeatureCurrency());
        EXPECT_FALSE(shared->sFeatureIdentifier());
    }
}

TEST_F(MigrateSettingsTest, WithoutAFileNothingChangesAndALaterFileIsStillTaken)
{
    EXPECT_FALSE(migrateSettingsFile(*shared, *local, storage));
    // The flag stays clear when there is no file, which is what lets the file written next be
    // taken.
    EXPECT_FALSE(shared->sDidMigrateFromPlist());
    writeSettings({{u"ZRDefaultCurrency"_s, u"NOK"_s}}, true);
    EXPECT_TRUE(migrateSettingsFile(*shared, *local, storage));
    EXPECT_EQ(shared->sCurrency(), u"NOK"_s);
}

TEST_F(MigrateSettingsTest, AnEncryptedLibraryIgnoresAnUnsealedFileAndReadsASealedOne)
{
    const ZqSymmetricKey key = *ZqSymmetricKey::fromBytes(QByteArray(32, 'k'));
    storage.setEncryptionKey(key);
    // The fixture writes straight to disk, past the storage and its key, so this file is unsealed.
    writeSettings({{u"ZRDefaultCurrency"_s, u"XXX"_s}}, false);
    // A value unlike the file's "XXX" shows whether the file was read.
    shared->setSCurrency(u"EUR"_s);
    ZqLogRecorder log;
    EXPECT_FALSE(migrateSettingsFile(*shared, *local, storage));
    EXPECT_EQ(shared->sCurrency(), u"EUR"_s);
    // Refusing the file must leave both flag and file alone, or the sealed one below would never
    // be read.
    EXPECT_FALSE(shared->sDidMigrateFromPlist());
    EXPECT_TRUE(QFile::exists(settingsPath()));
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, u"#sync #read migrateSettings ignores a settings file"_s).size(),
        1);

    // The file as the migration writes it into an encrypted library.
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray plain = file.readAll();
    file.close();
    // Same name, but now written through the storage that holds the key, so it replaces the
    // unsealed file.
    storage.write({u"Settings.plist"_s}, plain);
    EXPECT_TRUE(migrateSettingsFile(*shared, *local, storage));
    EXPECT_EQ(shared->sCurrency(), u"XXX"_s);
}

} // namespace
