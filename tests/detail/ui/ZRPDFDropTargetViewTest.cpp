// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFDropTargetView.h"

#include "DetailFixture.h"
#include "support/ZqLogRecorder.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace
{

// The fixture starts from a document whose asset was cleared and a two-page PDF on disk whose URL
// sits in drop. Tests send made-up drag events to the view through enter, leave and dropOn, then
// watch document() until the import has filled it.
class ZRPDFDropTargetViewTest : public DetailFixture
{
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp(), so the flag already holds while the base does its work.
        applicationImports = true;
        DetailFixture::SetUp();
        DocumentSchema record = document();
        record.setZqAsset(std::nullopt);
        ASSERT_TRUE(moc->save());
        const QString path = files.filePath(u"Bakery receipt.pdf"_s);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(DetailTestPdfs::receipt(2));
        // The stream is still open here. Its destructor at the end of SetUp() flushes and closes
        // it, so the file is complete before a test body drops it.
        drop.setUrls({QUrl::fromLocalFile(path)});
    }

    ZRPDFDropTargetView *target()
    {
        ZRPDFDropTargetView *shown = makeDetail()->dropImage();
        EXPECT_NE(shown, nullptr);
        return shown;
    }

    // Sends an enter and then a move, as Qt does for a drag that reaches a widget, and returns
    // what the move ended with: its drop action, or IgnoreAction when it was not accepted. Copy
    // and link are both offered, so the result shows which one the view picked.
    Qt::DropAction enter(ZRPDFDropTargetView *view, const QMimeData &data)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &event);
        QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    void leave(ZRPDFDropTargetView *view)
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(view, &event);
    }

    // The enter goes first so that the view sees the order of a real drag. The result covers
    // acceptance of the drop event alone; the import finishes later, so callers wait for the
    // document to change.
    bool dropOn(ZRPDFDropTargetView *view, const QMimeData &data)
    {
        enter(view, data);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &event);
        return event.isAccepted();
    }

    QTemporaryDir files;
    QMimeData drop;
};

} // namespace

// The drop goes through the library's import, as a drop on the window does, into this document: the file
// and its text become the document's, while what the user set (title, amount) stays.
TEST_F(ZRPDFDropTargetViewTest, ADroppedPdfIsImportedAsTheFileOfADocumentWithoutOne)
{
    ZRPDFDropTargetView *view = target();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->textLabel()->text(), u"Drop missing document here"_s);
    EXPECT_EQ(enter(view, drop), Qt::LinkAction);
    QMimeData text;
    text.setText(u"no file"_s);
    EXPECT_EQ(enter(view, text), Qt::IgnoreAction);
    EXPECT_FALSE(dropOn(view, text));
    ASSERT_TRUE(dropOn(view, drop));
    // The import runs on after the drop, hence the long wait. The text gets a wait of its own
    // below, as it need not arrive together with the file.
    ASSERT_TRUE(waitFor([this] { return document().zqAsset().has_value(); }, 20000));
    EXPECT_TRUE(waitFor([this] { return document().content().contains(u"Corner Bakery"_s); }));
    EXPECT_EQ(document().title(), u"Receipt"_s);
    EXPECT_EQ(document().gross(), Decimal::fromString(u"107.00"));
    EXPECT_EQ(fetchDocumentsAndWait(*moc).size(), 1) << "no new document";
    EXPECT_TRUE(waitFor([this] { return detail->pdfView()->pageCount() == 2; }));
    EXPECT_TRUE(waitFor([view] { return !view->isVisible(); }));
}

// Without a file manager to drag from, the file is chosen with the area's button and taken as a drop.
TEST_F(ZRPDFDropTargetViewTest, TheFileCanBeChosenWithTheAreasButton)
{
    ZRPDFDropTargetView *view = target();
    ASSERT_NE(view->chooseButton(), nullptr);
    EXPECT_TRUE(view->chooseButton()->isVisible());
    // The URL is handed over directly, so no file dialog has to be opened and driven.
    ASSERT_TRUE(view->takeChosenFile(drop.urls().constFirst()));
    ASSERT_TRUE(waitFor([this] { return document().zqAsset().has_value(); }, 20000));
    EXPECT_TRUE(waitFor([this] { return detail->pdfView()->pageCount() == 2; }));
}

TEST_F(ZRPDFDropTargetViewTest, ALockedDocumentRefusesWithOneBeepPerDrag)
{
    setRevisionSafety(true);
    ZRPDFDropTargetView *view = target();
    view->updateDropView();
    EXPECT_TRUE(view->isLocked());
    ZqLogRecorder log;
    EXPECT_EQ(enter(view, drop), Qt::IgnoreAction);
    EXPECT_EQ(enter(view, drop), Qt::IgnoreAction); // hovering on: no second beep
    EXPECT_EQ(log.messages().filter(u"Drop rejected: document is locked for revision safety"_s).size(), 1);
    EXPECT_TRUE(view->didShowLockedFeedback());
    leave(view);
    EXPECT_FALSE(view->didShowLockedFeedback());
    // The leave above ended the first drag, so this enter counts as a new one: one message from
    // the first two enters plus one from here makes the two expected below.
    enter(view, drop);
    EXPECT_EQ(log.messages().filter(u"Drop rejected"_s).size(), 2) << "entering again beeps again";
    EXPECT_FALSE(dropOn(view, drop));
    // isVisibleTo(view) asks whether the button itself is hidden within the view, so the check
    // holds whether or not the view is on screen.
    EXPECT_FALSE(view->chooseButton()->isVisibleTo(view));
    EXPECT_FALSE(view->takeChosenFile(drop.urls().constFirst()));
    EXPECT_FALSE(document().zqAsset().has_value());
}
