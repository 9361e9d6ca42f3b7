// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRDorvaneSettings.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <plist/plist.h>

namespace
{

// Checks a settings store that lays the entries of a property list file over a map of defaults and
// tracks unsaved changes with a dirty flag. Values go in through setValue or by key, reach the
// file by destruction, by the keyed route or by an explicit write, and are checked through a
// second store, a direct read of the file or the change signal. Tests that touch files each make
// their own temporary folder, so these constant defaults are the one thing the tests share.
const QVariantMap defaults{{QStringLiteral("color"), QStringLiteral("blue")}, {QStringLiteral("count"), 3}};

} // namespace

TEST(ZRDorvaneSettingsTest, FileEntriesLieOverTheDefaultsAndRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.plist"));
    // XML property lists keep dates to the second.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    {
        // The inner scope matters: the file is written when this store is destroyed, so it must be
        // gone before the second store reads the path.
        ZRDorvaneSettings store(path, defaults);
        EXPECT_FALSE(store.isDirty());
        store.setValue(QStringLiteral("count"), 7);
        store.setValue(QStringLiteral("when"), when);
        // The explicit length keeps the leading zero byte; without it the literal would end there
        // and give an empty array.
        store.setValue(QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3));
        store.setValue(QStringLiteral("list"), QVariantList{true, 2.5, QStringLiteral("x")});
        store.setValue(QStringLiteral("nested"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}});
        store.setValue(QStringLiteral("negative"), -12);
        EXPECT_TRUE(store.isDirty());
    } // destruction writes
    // Passes the same file as a file URL string instead of a plain path; both forms must lead to
    // the same file.
    ZRDorvaneSettings reread(QUrl::fromLocalFile(path).toString(), defaults);
    // "color" was never set, so blue comes from the defaults, while the 7 for "count" shows that a
    // file entry wins over the default 3.
    EXPECT_EQ(reread.value(QStringLiteral("color")).toString(), QStringLiteral("blue"));
    EXPECT_EQ(reread.value(QStringLiteral("count")).toLongLong(), 7);
    EXPECT_EQ(reread.value(QStringLiteral("when")).toDateTime().toMSecsSinceEpoch(),
              when.toMSecsSinceEpoch());
    EXPECT_EQ(reread.value(QStringLiteral("blob")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reread.value(QStringLiteral("list")).toList().at(1).toDouble(), 2.5);
    EXPECT_EQ(reread.value(QStringLiteral("nested")).toMap().value(QStringLiteral("k")).toString(),
              QStringLiteral("v"));
    EXPECT_EQ(reread.value(QStringLiteral("negative")).toLongLong(), -12);
    // Loading entries from the file does not count as a change.
    EXPECT_FALSE(reread.isDirty());
}

TEST(ZRDorvaneSettingsTest, ReadsBinaryPropertyLists)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("binary.plist"));
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "name", plist_new_string("Kestrum"));
    plist_dict_set_item(root, "on", plist_new_bool(1));
    char *bytes = nullptr;
    uint32_t length = 0;
    // Fills a separately allocated buffer, so the tree can be freed before the write, but the
    // buffer itself has to live until the bytes are in the file.
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes, length);
    file.close();
    plist_to_bin_free(bytes);

    // With empty defaults, both values can come only from the file.
    ZRDorvaneSettings store(path, {});
    EXPECT_EQ(store.value(QStringLiteral("name")).toString(), QStringLiteral("Kestrum"));
    EXPECT_TRUE(store.value(QStringLiteral("on")).toBool());
}

TEST(ZRDorvaneSettingsTest, DamagedOrMissingFilesLeaveTheDefaults)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.plist"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is well-formed XML with an array at the root, where settings need a dictionary, so the
    // content is rejected although it parses.
    file.write("<?xml version=\"1.0\"?><plist><array><string>x</string></array></plist>");
    file.close();
    for (const QString &path : {damaged, dir.filePath(QStringLiteral("missing.plist"))}) {
        SCOPED_TRACE(path.toStdString());
        ZRDorvaneSettings store(path, defaults);
        EXPECT_EQ(store.data(), defaults);
    }
}

TEST(ZRDorvaneSettingsTest, EqualValuesChangeNothingAndNilRemovesADefault)
{
    ZRDorvaneSettings store(defaults);
    QSignalSpy changed(&store, &ZRDorvaneSettings::valueChanged);
    // Blue equals the default, so setting it neither signals nor marks the store dirty.
    store.setValue(QStringLiteral("color"), QStringLiteral("blue"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(store.isDirty());
    // An invalid QVariant removes the key and hides its default as well; removing it a second time
    // is no change and sends no further signal.
    store.setValue(QStringLiteral("color"), QVariant());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(store.value(QStringLiteral("color")).isValid());
    store.setValue(QStringLiteral("color"), QVariant());
    EXPECT_EQ(changed.count(), 1);
}

TEST(ZRDorvaneSettingsTest, ChangesByKeyAreWrittenAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kvc.plist"));
    ZRDorvaneSettings store(path, {});
    store.setValue(QStringLiteral("subscript"), 1);
    // setValue alone changes only memory; nothing is on disk yet.
    EXPECT_FALSE(QFile::exists(path));
    // The keyed route writes the whole store at once, so the pending "subscript" entry reaches the
    // file together with "bound".
    EXPECT_TRUE(store.setValueForUndefinedKey(QStringLiteral("bound"), QStringLiteral("yes")));
    EXPECT_FALSE(store.isDirty());
    const std::optional<QVariantMap> written = ZRDorvaneSettings::readPropertyList(path);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->value(QStringLiteral("bound")).toString(), QStringLiteral("yes"));
    EXPECT_EQ(written->value(QStringLiteral("subscript")).toInt(), 1);
}

TEST(ZRDorvaneSettingsTest, FailedWritesKeepTheStoreDirtyAndReportIt)
{
    QTemporaryDir dir;
    // A regular file stands where the first case needs a folder, so no settings file can be
    // created beneath it.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        const char *name;
        QString path;
        QVariant value;
    };

    // The three cases fail for different reasons: the folder cannot exist, a QPoint has no
    // property list form, and an empty path leaves nowhere to write.
    const Case cases[] = {
        {"UnwritableFolder", dir.filePath(QStringLiteral("not-a-folder/settings.plist")), 1},
        {"NotAPropertyListValue", dir.filePath(QStringLiteral("value.plist")), QPoint(1, 2)},
        {"InMemory", QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZRDorvaneSettings store(c.path, {});
        store.setValue(QStringLiteral("key"), c.value);
        // Both ways of writing must return false and keep the dirty flag, or the unsaved change
        // would be taken for stored.
        EXPECT_FALSE(store.synchronize());
        EXPECT_TRUE(store.isDirty());
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(store.isDirty());
    }
}
