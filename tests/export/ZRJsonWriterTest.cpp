// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRJsonWriter.h"

#include "ExportTestSupport.h"
#include "export/ZRExportError.h"
#include "foundation/ZqJsonParser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using ZRJsonWriterTest = ExportFixture;

TEST_F(ZRJsonWriterTest, CompactArrayIdenticalOnASecondExport)
{
    DocumentSchema first = receipt("119", "19", u"ACME"_s);
    first.setNotes(u"line one\nline two"_s);
    const DocumentSchema second = receipt("10", nullptr);
    ZRJsonWriter::write({first, second}, path(u"a.json"_s));
    ZRJsonWriter::write({first, second}, path(u"b.json"_s));
    const QByteArray bytes = readAll(path(u"a.json"_s));
    EXPECT_EQ(bytes, readAll(path(u"b.json"_s)));
    EXPECT_TRUE(bytes.startsWith("[{\""));
    EXPECT_TRUE(bytes.endsWith("}]"));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains(": "));
    const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->array().size(), 2u);
}

TEST_F(ZRJsonWriterTest, NoDocumentsGiveAnEmptyArray)
{
    ZRJsonWriter::write({}, path(u"empty.json"_s));
    EXPECT_EQ(readAll(path(u"empty.json"_s)), "[]");
}

TEST_F(ZRJsonWriterTest, MissingFolderThrowsAndLeavesNothing)
{
    EXPECT_THROW(ZRJsonWriter::write({receipt("1", nullptr)}, path(u"gone/x.json"_s)), ZRExportError);
    EXPECT_FALSE(QFile::exists(path(u"gone/x.json"_s)));
}

} // namespace
