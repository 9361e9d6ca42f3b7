// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportNotification.h"

#include "ImportLibraryFixture.h"
#include "model/SourceSchema.h"
#include "support/MinimalPdf.h"

#include <QFileInfo>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Captures the notices an import sends out instead of showing them, and checks their wording and
// the life of their picture. SetUp opens a library, installs a route that stores each notice in
// shown, and saves a source record; importObserved then runs a batch of PDFs in that source's name
// and waits for a notice. The route is set through a free function and outlives a single test
// unless it is taken back, which TearDown does.
struct Shown {
    ZRImportNotice notice;
    bool pictureExisted = false;
    std::function<void()> delivered;
};

class ZRImportNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture.open();
        zqSetImportNoticeRoute([this](const ZRImportNotice &notice, std::function<void()> delivered) {
            // Whether the picture exists is noted at once, because running the delivered callback
            // later removes it.
            shown.push_back({notice, QFileInfo::exists(notice.imagePath), std::move(delivered)});
        });
        // The title given here, "Scanner", returns in the body of the notice.
        SourceSchema source =
            zqCreateRecord<SourceSchema>(fixture.moc(), std::nullopt, u"Scanner"_s, u"test"_s);
        source.setFolderPath(fixture.sourcesPath());
        sourceUid = source.uid();
        fixture.moc().save();
    }

    // The route holds a pointer to this test object and must not be called after the object is
    // gone.
    void TearDown() override { zqSetImportNoticeRoute({}); }

    // Imports the PDFs as an observed folder's batch and waits for its notice.
    void importObserved(int count)
    {
        QList<QUrl> files;
        // The number goes into both text and file name, so no two receipts of a batch are alike; a
        // batch of three ends with batch3/receipt2.pdf.
        for (int i = 0; i < count; ++i) {
            MinimalPdf::Page page;
            page.content =
                MinimalPdf::text(72, 700, 12, "Receipt number " + QByteArray::number(i) + " Total 9.50 EUR");
            files.append(QUrl::fromLocalFile(fixture.writeSource(u"batch%1/receipt%2.pdf"_s.arg(count).arg(i),
                                                                 MinimalPdf::build({page}))));
        }
        auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
        // Ties the batch to the source record; the notice takes its tracker name from there.
        session->sourceID = sourceUid;
        fixture.module().addImport(files, session);
        // Returns at the first notice. That there is exactly one is for the tests to check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 60000));
    }

    ImportLibraryFixture fixture;
    QString sourceUid;
    std::vector<Shown> shown;
};

} // namespace

TEST_F(ZRImportNotificationTest, OneReceiptIsNamedAndItsPictureGoesOnceDelivered)
{
    importObserved(1);
    ASSERT_EQ(shown.size(), 1U);
    const Shown &first = shown.front();
    EXPECT_EQ(first.notice.title, u"receipt0.pdf"_s);
    ASSERT_TRUE(first.notice.subtitle);
    EXPECT_TRUE(first.notice.subtitle->contains(u": "_s));
    EXPECT_EQ(first.notice.body, u"From tracker: Scanner"_s);
    EXPECT_TRUE(first.notice.userInfo.contains(u"uid"_s));
    ASSERT_TRUE(first.pictureExisted) << "the first page, drawn for the notification";
    // Worked out before the callback runs, to check afterwards that the folder went along with the
    // picture.
    const QString folder = QFileInfo(first.notice.imagePath).absolutePath();
    EXPECT_NE(folder, QDir::tempPath()) << "a folder of its own";
    first.delivered();
    EXPECT_FALSE(QFileInfo::exists(first.notice.imagePath));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ZRImportNotificationTest, SeveralReceiptsAreCountedWithoutSubtitle)
{
    // Three files make one notice, which gives their number in place of a file name.
    importObserved(3);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown.front().notice.title, u"3 receipts imported"_s);
    EXPECT_FALSE(shown.front().notice.subtitle);
    EXPECT_EQ(shown.front().notice.body, u"From tracker: Scanner"_s);
    // Run here as well, since this callback is what ends the life of a notice's picture.
    shown.front().delivered();
}
