// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportTrash.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks that an imported file is offered to the trash first and goes to a fallback folder beside
// it only if the trash refuses. Each case gives the answer of the trash, whether the name is
// already taken in the fallback folder, and where the file has to end up. The test builds that
// state in a temporary folder and passes a callback that plays the trash.
struct TrashCase {
    // Becomes part of the test's name, so it has to be unique and free of spaces and punctuation.
    const char *name;
    bool trashAccepts;
    bool nameTakenInFallback;
    bool expectedMoved;
    bool expectedInFallback;
};

class ZRImportTrashTest : public testing::TestWithParam<TrashCase>
{
};

} // namespace

TEST_P(ZRImportTrashTest, ASourceTheTrashRefusesGoesBesideItIntoTheFallbackFolder)
{
    const TrashCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(u"receipt.pdf"_s);
    const QString fallback =
        folder.filePath(QString::fromLatin1(zqFallbackTrashFolderName) + u"/receipt.pdf"_s);
    writeTestFile(source, "%PDF-1.4\n");
    if (c.nameTakenInFallback)
        writeTestFile(fallback, "older");
    QStringList asked;
    const bool moved = zqMoveImportedFileToTrash(source, [&](const QString &path) {
        asked.append(path);
        // Accepting really removes the file, as a trash would; refusing leaves it untouched for
        // the fallback.
        return c.trashAccepts && QFile::remove(path);
    });
    // One entry in the list also shows that the trash is not asked a second time after a refusal.
    EXPECT_EQ(asked, QStringList{source}) << "the trash is asked first";
    EXPECT_EQ(moved, c.expectedMoved);
    // When both ways fail, the result is false and the source is still there, so no file is lost.
    EXPECT_EQ(QFile::exists(source), !c.expectedMoved);
    if (c.expectedInFallback) {
        QFile moved(fallback);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), QByteArray("%PDF-1.4\n"));
    }
    if (c.nameTakenInFallback) {
        QFile kept(fallback);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("older")) << "nothing already there is replaced";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRImportTrashTest,
    testing::Values(TrashCase{"Trashed", true, false, true, false},
                    TrashCase{"RefusedGoesToTheFallbackFolder", false, false, true, true},
                    TrashCase{"RefusedAndNameTakenStaysInPlace", false, true, false, false}),
    [](const auto &info) { return std::string(info.param.name); });
