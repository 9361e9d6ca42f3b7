// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqBinaryPropertyList.h"

#include "ArchiveFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// "bplist00", the objects, an offset table of one-byte offsets, and the trailer.
QByteArray bplist(const QByteArray &objects, const QByteArray &offsets, std::uint8_t topObject = 0)
{
    // The header is 8 bytes long, so the first object lies at offset 8. That is why the offset
    // tables passed in begin with \x08.
    QByteArray bytes = "bplist00" + objects;
    const qsizetype tableOffset = bytes.size();
    bytes += offsets;
    // The count, the top object and the table offset are 8-byte big-endian numbers, and only their
    // lowest byte is set. The helper therefore fits data whose table starts below offset 256.
    QByteArray trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = char(offsets.size());
    trailer[23] = char(topObject);
    trailer[31] = char(tableOffset);
    return bytes + trailer;
}

TEST(ZqBinaryPropertyListTest, ReadsWhatLibplistWrites)
{
    const QByteArray bytes =
        binaryArchive("<plist><dict><key>a</key><array><integer>-3</integer><real>1.5</real>"
                      "<string>Grüße</string><true/><data>AAE=</data></array></dict></plist>");
    QString error;
    const auto root = ZqBinaryPropertyList::parse(bytes, {}, &error);
    ASSERT_TRUE(root) << error.toStdString();
    const ZqBinaryPropertyList::Node *array = root->value("a"_L1);
    ASSERT_TRUE(array);
    // Ends the test on a wrong count, as the lines below index the items without a check.
    ASSERT_EQ(array->items.size(), 5u);
    EXPECT_EQ(array->items[0].integer, -3);
    EXPECT_EQ(array->items[1].real, 1.5);
    EXPECT_EQ(array->items[2].text, u"Grüße"_s);
    EXPECT_TRUE(array->items[3].boolean);
    // The length is given because the data begins with a NUL byte, at which a plain C string would
    // end.
    EXPECT_EQ(array->items[4].data, QByteArray("\x00\x01", 2));
}

TEST(ZqBinaryPropertyListTest, RefusesDamagedData)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };

    const QByteArray valid = binaryArchive("<plist><array><string>x</string></array></plist>");
    // The high half of a marker byte is the kind, the low half a count. \xA1 is an array of one,
    // and its reference 5 has no object. \x5F\x10\x7F announces a text of 127 bytes that are not
    // there. \x52 wants two characters but only "a" follows; its literal is split because \x52a
    // would be read as one escape. In KeyNotText both references of the pair lead to object 1, at
    // offset 8 + 3 = 11 (\x0B), which is the integer 5.
    const Case cases[] = {
        // An array whose one member is the array itself.
        {"SelfContaining", bplist(QByteArray("\xA1\x00", 2), "\x08"), "contains itself"},
        {"ReferenceOutside", bplist("\xA1\x05", "\x08"), "outside the object table"},
        {"OffsetOutside", bplist("\x08", "\x30"), "outside the objects"},
        {"LengthPastEnd", bplist("\x5F\x10\x7F", "\x08"), "longer than the data"},
        {"LengthJustPastEnd",
         bplist("\x52"
                "a",
                "\x08"),
         "past the end"},
        {"UnknownMarker", bplist("\x77", "\x08"), "unknown marker"},
        {"KeyNotText", bplist(QByteArray("\xD1\x01\x01\x10\x05", 5), "\x08\x0B"), "key is no text"},
        {"Truncated", valid.left(valid.size() - 1), "trailer"},
        // The input the fuzzer found first: libplist aborts on it.
        {"DamagedDictionary",
         [] {
             QFile file(QStringLiteral(DK_FIXTURES_DIR "/export/damaged-dictionary.bplist"));
             return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
         }(),
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture that cannot be opened arrives as no bytes. Stopping here keeps that from
        // counting as a refusal of the damaged file.
        ASSERT_FALSE(c.bytes.isEmpty());
        QString error;
        EXPECT_FALSE(ZqBinaryPropertyList::parse(c.bytes, {}, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ZqBinaryPropertyListTest, SharedMembersCountTowardsTheLimits)
{
    // Object 1 is a text of 4 bytes; object 0 an array holding it 15 times.
    QByteArray objects("\xAF\x10\x0F", 3);
    // Each reference is one byte, so these 15 bytes all name object 1.
    objects += QByteArray(15, '\x01');
    objects += "\x54"
               "abcd";
    // Object 1 starts after the 8 header bytes, the 3 bytes of array marker and length, and the 15
    // references, at offset 26.
    const QByteArray bytes = bplist(objects, QByteArray("\x08") + char(8 + 3 + 15));
    // The default limits let the same bytes pass, so the refusals below come from the lowered
    // limit alone.
    ASSERT_TRUE(ZqBinaryPropertyList::parse(bytes, {}, nullptr));
    ZqBinaryPropertyList::Limits few;
    // The array and its 15 members make 16 nodes, although the file stores only two objects.
    few.maximumNodes = 10;
    QString error;
    EXPECT_FALSE(ZqBinaryPropertyList::parse(bytes, few, &error));
    EXPECT_TRUE(error.contains(u"more than 10 nodes"_s)) << error.toStdString();
    ZqBinaryPropertyList::Limits smallCopies;
    // The text is counted for each reference: 15 times 4 bytes are 60, which exceeds 40.
    smallCopies.maximumCopiedBytes = 40;
    EXPECT_FALSE(ZqBinaryPropertyList::parse(bytes, smallCopies, &error));
    EXPECT_TRUE(error.contains(u"bytes of texts and data"_s)) << error.toStdString();
}

} // namespace
