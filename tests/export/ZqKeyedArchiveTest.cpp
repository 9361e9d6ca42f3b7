// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqKeyedArchive.h"

#include "ArchiveFixtures.h"

#include <QDateTime>
#include <QSize>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The application classes of these tests are handed back as their name and fields.
ZqUnarchiveResult unarchive(const QByteArray &bytes, const QSet<QString> &allowedClasses = {u"Box"_s})
{
    return zqKeyedUnarchive(
        bytes,
        allowedClasses,
        [](const QString &className, const QVariantMap &fields) -> std::optional<QVariant> {
            // Returning a plain map lets the tests compare application objects with ordinary
            // variant equality.
            return QVariantMap{{u"class"_s, className}, {u"fields"_s, fields}};
        });
}

// Passes no callback for objects, so it serves plain values only. A value that cannot be written
// gives empty bytes, which shows up in the test as a failed read.
QByteArray archive(const QVariant &value)
{
    return zqKeyedArchive(value, {}).value_or(QByteArray());
}

// Puts depth arrays around one text: nested(2) is [["leaf"]], so the text itself lies one level
// below the innermost array.
QVariant nested(int depth)
{
    QVariant value = u"leaf"_s;
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

TEST(ZqKeyedArchiveTest, PlainKindsRoundTrip)
{
    // The quarter of a second checks that fractions survive. It is exact in binary, so a date kept
    // as a floating-point number of seconds can be compared for equality.
    const QDateTime when(QDate(2024, 3, 5), QTime(12, 0, 0, 250), Qt::UTC);
    const QVariantList value{u"text ü"_s,
                             QVariant(),
                             true,
                             qint64(-7),
                             2.5,
                             QByteArray("\x00\x01", 2),
                             when,
                             QVariantMap{{u"key"_s, QVariantList{u"a"_s, qint64(1)}}}};
    const ZqUnarchiveResult result = unarchive(archive(value));
    ASSERT_TRUE(result.value) << result.error.toStdString();
    EXPECT_EQ(*result.value, QVariant(value));
}

TEST(ZqKeyedArchiveTest, WritesTheKeyedArchiverLayout)
{
    const QByteArray bytes = archive(QVariantList{u"-"_s});
    plist_t root = nullptr;
    // Reads with libplist instead of zqKeyedUnarchive, so that an error shared by this project's
    // writer and reader would still show.
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    ASSERT_TRUE(root);
    // The libplist comparisons return 0 for equal values, as strcmp does.
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(root, "$archiver"), "NSKeyedArchiver"), 0);
    EXPECT_EQ(plist_uint_val_compare(plist_dict_get_item(root, "$version"), 100000), 0);
    plist_t objects = plist_dict_get_item(root, "$objects");
    EXPECT_EQ(plist_string_val_compare(plist_array_get_item(objects, 0), "$null"), 0);
    // Object 0 is the "$null" placeholder, so the root value is the first real object, number 1.
    EXPECT_EQ(plist_uid_val_compare(plist_dict_get_item(plist_dict_get_item(root, "$top"), "root"), 1), 0);
    // Frees the whole tree. The items fetched above belong to it and must not be freed on their
    // own.
    plist_free(root);
}

TEST(ZqKeyedArchiveTest, ReadsTheOtherPlatformsLayout)
{
    const ZqUnarchiveResult result = unarchive(fixtureArchive(u"sender-title-token.plist"_s), {u"ZRToken"_s});
    ASSERT_TRUE(result.value) << result.error.toStdString();
    const QVariantList root = result.value->toList();
    ASSERT_EQ(root.size(), 2);
    // At this level the fields come as stored: the old key stays sender.title and no title is
    // added. Changing them is left to the caller that builds the token.
    EXPECT_EQ(root.at(0),
              QVariant(QVariantMap{{u"class"_s, u"ZRToken"_s},
                                   {u"fields"_s, QVariantMap{{u"key"_s, u"sender.title"_s}}}}));
    const QVariantMap values = root.at(1).toMap();
    EXPECT_EQ(values.value(u"count"_s), QVariant(qint64(42)));
    EXPECT_EQ(values.value(u"bytes"_s), QVariant(QByteArray("\x00\x01\x02", 3)));
    EXPECT_EQ(values.value(u"when"_s).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC))
        << values.value(u"when"_s).toDateTime().toString(Qt::ISODateWithMs).toStdString();
}

TEST(ZqKeyedArchiveTest, RefusesWithAReason)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        ZqUnarchiveLimits limits;
        const char *reason;
    };

    // Each of the three objects lowers one limit and leaves the others at their defaults, so a
    // refusal can be traced to that limit.
    ZqUnarchiveLimits shallow;
    shallow.maximumDepth = 5;
    ZqUnarchiveLimits few;
    few.maximumValues = 3;
    ZqUnarchiveLimits small;
    small.maximumBytes = 16;
    const QByteArray nestedSix = archive(nested(6));
    // nestedSix has six arrays, one more than the depth of 5 allows, and its 32-byte trailer alone
    // exceeds 16 bytes. The list of three texts counts as four values, as the list itself is one,
    // which is over the limit of 3. The bytes with "garbage" have the right beginning but no room
    // for a trailer.
    const Case cases[] = {
        {"UnknownClass", fixtureArchive(u"unknown-class.plist"_s), {}, "the class NSURL is not allowed"},
        // The token classes are the caller's to allow; a reader that allows none refuses them.
        {"TokenNotAllowed",
         fixtureArchive(u"default-export-template.plist"_s),
         {},
         "ZRTokenDate is not allowed"},
        {"Cycle", fixtureArchive(u"cycle.plist"_s), {}, "contains itself"},
        {"TooDeep", nestedSix, shallow, "nested deeper than 5"},
        {"TooMany", archive(QVariantList{u"a"_s, u"b"_s, u"c"_s}), few, "more than 3 values"},
        {"TooLarge", nestedSix, small, "larger than 16 bytes"},
        {"NotAPropertyList", QByteArray("bplist00garbage"), {}, "does not parse: no binary property list"},
        {"NotBinary", QByteArray("<plist/>"), {}, "no binary property list"},
        {"NoArchiver",
         binaryArchive("<plist><dict><key>$top</key><dict/></dict></plist>"),
         {},
         "no keyed archiver"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Catches a fixture or archive that could not be made, which would otherwise be refused
        // for another reason.
        ASSERT_FALSE(c.bytes.isEmpty());
        // No class is allowed and no callback is given, so classes have to be refused before any
        // object is built.
        const ZqUnarchiveResult result = zqKeyedUnarchive(c.bytes, {}, {}, c.limits);
        EXPECT_FALSE(result.value);
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason))) << result.error.toStdString();
    }
}

TEST(ZqKeyedArchiveTest, SharedReferencesCountEachTime)
{
    // 20 levels of arrays holding the level below twice: 21 objects that expand to two million values.
    plist_t objects = plist_new_array();
    // The position in this list is the number that references use: 0 is "$null", 1 the leaf, 2 the
    // class and 3 to 22 the arrays.
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_array_append_item(objects, plist_new_string("leaf"));
    plist_t arrayClass = plist_new_dict();
    plist_dict_set_item(arrayClass, "$classname", plist_new_string("NSArray"));
    plist_array_append_item(objects, arrayClass);
    for (uint64_t level = 0; level < 20; ++level) {
        // Level n is stored as object n + 3, so the level below it is n + 2. Level 0 has none
        // below and holds the leaf, object 1.
        const uint64_t below = level == 0 ? 1 : level + 2;
        plist_t array = plist_new_dict();
        plist_t members = plist_new_array();
        plist_array_append_item(members, plist_new_uid(below));
        // Two separate uid nodes are needed, since a libplist node can have only one parent.
        plist_array_append_item(members, plist_new_uid(below));
        plist_dict_set_item(array, "NS.objects", members);
        plist_dict_set_item(array, "$class", plist_new_uid(2));
        plist_array_append_item(objects, array);
    }
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$objects", objects);
    plist_t top = plist_new_dict();
    // The last level, 19, is object 19 + 3 = 22.
    plist_dict_set_item(top, "root", plist_new_uid(22));
    plist_dict_set_item(root, "$top", top);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, as the buffer from libplist is freed on the next line.
    const QByteArray archived(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    // The appended and set nodes belong to the root by now, so this one call frees them all.
    plist_free(root);

    // The default limits have to stop this. Counting each visit gives 2^20 leaves and 2^20 - 1
    // arrays, while counting stored objects would give about twenty. NSArray needs no entry among
    // the allowed classes.
    const ZqUnarchiveResult result = zqKeyedUnarchive(archived, {}, {});
    EXPECT_FALSE(result.value);
    EXPECT_TRUE(result.error.contains(u"more than"_s)) << result.error.toStdString();
}

TEST(ZqKeyedArchiveTest, ObjectsOfAllowedClassesReachTheCaller)
{
    // The callback gives a QSize its archived form: a class name and named fields. Only the width
    // is kept, so 3 comes back and 4 does not.
    const QByteArray bytes = *zqKeyedArchive(QVariant::fromValue(QSize(3, 4)), [](const QVariant &value) {
        return std::optional<ZqArchivedObject>(
            ZqArchivedObject{{u"Box"_s},
                             {{u"content"_s, qint64(value.toSize().width())}, {u"none"_s, QVariant()}}});
    });
    const ZqUnarchiveResult result = unarchive(bytes);
    ASSERT_TRUE(result.value) << result.error.toStdString();
    // The field "none", which has no value, is missing from the fields that come back.
    EXPECT_EQ(
        *result.value,
        QVariant(QVariantMap{{u"class"_s, u"Box"_s}, {u"fields"_s, QVariantMap{{u"content"_s, qint64(3)}}}}));
}

TEST(ZqKeyedArchiveTest, AValueWithoutArchivedFormIsNotWritten)
{
    QString error;
    // Without a callback a QSize has no archived form, and the error has to name the type.
    EXPECT_FALSE(zqKeyedArchive(QVariant::fromValue(QSize(1, 1)), {}, &error));
    EXPECT_TRUE(error.contains(u"QSize"_s)) << error.toStdString();
    // The _s literal keeps its full length of 9 characters across the NUL. An interface that takes
    // C strings would store only "cut", so the text is refused as a whole.
    EXPECT_FALSE(zqKeyedArchive(QVariantList{QString(u"cut\0short"_s)}, {}, &error));
    EXPECT_TRUE(error.contains(u"NUL"_s)) << error.toStdString();
}

} // namespace
