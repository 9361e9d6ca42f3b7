// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRShareFiles.h"

#include "export/ExportTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Shares documents made by the export fixture and checks the file URLs that come back: a document
// with an attached PDF gives one local file holding its stored bytes, and a document without one
// adds nothing.
class ZRShareFilesTest : public ExportFixture
{
};

TEST_F(ZRShareFilesTest, EachDocumentWithAFileSharesItsPdfUnderItsNameOnce)
{
    DocumentSchema withFile = receipt("1.00", nullptr);
    attachPdf(withFile, 2);
    const DocumentSchema withoutFile = receipt("2.00", nullptr);
    const QList<QUrl> files = zrShareFiles({withFile, withoutFile}, *this->files);
    ASSERT_EQ(files.size(), 1);
    const QFileInfo shared(files.first().toLocalFile());
    EXPECT_TRUE(shared.isFile());
    EXPECT_TRUE(shared.fileName().endsWith(u".pdf"_s));
    EXPECT_EQ(readAll(shared.filePath()), *withFile.zqAssetData());

    // A second share finds the file and leaves it as it is.
    QFile marked(shared.filePath());
    // The marker changes the file's bytes but not its name, so it outlives the second share only
    // if that share does not write the file again.
    ASSERT_TRUE(marked.open(QIODevice::Append));
    marked.write("\n% marked");
    marked.close();
    EXPECT_EQ(zrShareFiles({withFile}, *this->files), files);
    EXPECT_TRUE(readAll(shared.filePath()).endsWith("% marked"));
}

} // namespace
