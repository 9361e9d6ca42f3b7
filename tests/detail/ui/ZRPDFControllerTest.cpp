// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFController.h"

#include "DetailFixture.h"
#include "content/SmartPDFDocument.h"
#include "detail/ui/ZRAssetLoadingOverlay.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqUid.h"
#include "model/AssetContent.h"
#include "model/ZqAssetLoadingTracker.h"

#include <QPushButton>
#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Follows a document's file into the page view: bytes are set or found on the record, the view
// reads them, and an overlay tells of loading, failure or a file that cannot be had. Reading and
// rendering finish later, so the tests use waitFor() for pages and render counts, while reload
// counts and overlay states are checked straight after the call. The counters tell a needless
// rebuild or render from a needed one.
class ZRPDFControllerTest : public DetailFixture
{
protected:
    // Goes through makeDetail() on every call, so tests ask once and keep the pointer; whatever
    // the detail should find at its start must be prepared before.
    ZRPDFController *controller() { return makeDetail()->pdfController(); }
};

} // namespace

TEST_F(ZRPDFControllerTest, ShowsTheDocumentsFileOnceItsPagesAreRead)
{
    ZRPDFController *pdf = controller();
    // The reload is counted at once, though the pages are not read yet; hence the wait that
    // follows.
    EXPECT_EQ(pdf->reloadCount(), 1);
    ASSERT_TRUE(waitFor([pdf] { return pdf->pdfView()->isDocumentReady(); }));
    EXPECT_EQ(pdf->pdfView()->pageCount(), 2);
    ASSERT_NE(pdf->pdfDocument(), nullptr);
    EXPECT_EQ(pdf->pdfDocument()->pageCount(), 2);
    EXPECT_EQ(pdf->loadingOverlay(), nullptr);
}

TEST_F(ZRPDFControllerTest, EqualBytesRebuildNothingAndChangedBytesRebuildOnce)
{
    ZRPDFController *pdf = controller();
    // Takes a copy, so the bytes stay available after the controller has been given others.
    const QByteArray bytes = *pdf->assetData();
    pdf->setAssetData(bytes);
    pdf->setAssetData(QByteArray(bytes.constData(), bytes.size())); // equal contents in a new buffer
    EXPECT_EQ(pdf->reloadCount(), 1);
    pdf->setAssetData(DetailTestPdfs::receipt(3));
    EXPECT_EQ(pdf->reloadCount(), 2);
    // No data and empty data both clear the view. Neither counts as a reload, so the counter stays
    // at 2.
    pdf->setAssetData(std::nullopt);
    EXPECT_FALSE(pdf->pdfView()->hasDocument());
    pdf->setAssetData(QByteArray());
    EXPECT_FALSE(pdf->pdfView()->hasDocument());
    EXPECT_EQ(pdf->reloadCount(), 2);
}

TEST_F(ZRPDFControllerTest, ANewFileOfTheDocumentIsShownWithoutAnyCall)
{
    ZRPDFController *pdf = controller();
    ASSERT_TRUE(waitFor([pdf] { return pdf->pdfView()->pageCount() == 2; }));
    DocumentSchema record = document();
    // Only the record is changed, without a save or a call on the controller, which has to notice
    // the new file itself.
    record.zqSetAssetData(DetailTestPdfs::receipt(4), u"Receipt"_s, u"application/pdf"_s);
    EXPECT_EQ(pdf->reloadCount(), 2);
    EXPECT_TRUE(waitFor([pdf] { return pdf->pdfView()->pageCount() == 4; }));
}

TEST_F(ZRPDFControllerTest, LoadingAndFailedStatesShowTheirOverlayAndOthersNone)
{
    ZRPDFController *pdf = controller();
    // The raw values 1 and 2 arrive as downloading and failed. Retry is offered only for the
    // failed state, as there is nothing to repeat while a download runs.
    pdf->setAssetLoadingState(1);
    ASSERT_NE(pdf->loadingOverlay(), nullptr);
    EXPECT_EQ(pdf->loadingOverlay()->state(), ZqAssetLoadingState::downloading);
    EXPECT_TRUE(pdf->loadingOverlay()->retryButton()->isHidden());
    pdf->setAssetLoadingState(2);
    EXPECT_EQ(pdf->loadingOverlay()->state(), ZqAssetLoadingState::failed);
    EXPECT_FALSE(pdf->loadingOverlay()->retryButton()->isHidden());
    pdf->setAssetLoadingState(7); // no state: as ready
    EXPECT_EQ(pdf->loadingOverlay(), nullptr);
    EXPECT_EQ(pdf->assetLoadingState(), ZqAssetLoadingState::ready);
}

TEST_F(ZRPDFControllerTest, RetryClearsTheFailedStateOfTheFile)
{
    const QString asset = *document().zqAsset();
    // Set before the controller exists, which must therefore pick up a state that is already there
    // and not just later changes.
    zqAssetLoadingTracker()->setState(asset, ZqAssetLoadingState::failed);
    ZRPDFController *pdf = controller();
    ASSERT_NE(pdf->loadingOverlay(), nullptr);
    EXPECT_EQ(pdf->loadingOverlay()->state(), ZqAssetLoadingState::failed);
    // Retry resets the tracker's entry for this asset; the overlay goes, and the stored file is
    // shown.
    pdf->loadingOverlay()->retryButton()->click();
    EXPECT_EQ(zqAssetLoadingTracker()->state(asset), ZqAssetLoadingState::ready);
    EXPECT_EQ(pdf->loadingOverlay(), nullptr);
    EXPECT_TRUE(pdf->pdfView()->hasDocument());
}

// A document whose file is not in the library folder, or does not open, shows a notice of that and of how
// to get the file back instead of an empty page pane; a file that opens again takes the notice away.
TEST_F(ZRPDFControllerTest, AMissingOrDamagedFileSaysSoAndHowToGetItBack)
{
    struct Case {
        const char *name;
        // Damages the record before the save and before the controller is made, so the bad file is
        // what the controller meets first.
        std::function<void(DocumentSchema &)> spoil;
    };

    const std::vector<Case> cases = {
        {"missing",
         [](DocumentSchema &record) {
             // The asset address is built with a fresh uid and written straight into the record,
             // so it names a file that was never stored.
             record.object()->setValue(
                 u"asset"_s,
                 AssetContent::fromData("%PDF never stored", u"r.pdf"_s, u"application/pdf"_s)
                     .assetUrl(zqNewUID(), 99));
         }},
        {"damaged",
         [](DocumentSchema &record) {
             // Here the file is stored, but its content breaks off after the header: data is
             // present and opening it fails, unlike in the missing case.
             record.zqSetAssetData("%PDF-1.4 cut short", u"Receipt"_s, u"application/pdf"_s);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSchema record = document();
        c.spoil(record);
        ASSERT_TRUE(moc->save());
        ZRPDFController *pdf = controller();
        // The notice appears only once opening has failed, so it is waited for. The streamed
        // values are printed only if the wait runs out, to show which stage was reached.
        ASSERT_TRUE(waitFor([pdf] {
            return pdf->loadingOverlay() && pdf->loadingOverlay()->isUnavailable();
        })) << int(pdf->assetLoadingState())
            << " " << (pdf->loadingOverlay() != nullptr) << " " << pdf->assetData().has_value() << " "
            << pdf->pdfView()->documentFailed() << " "
            << document().zqAsset().value_or(QString()).toStdString();
        ZRAssetLoadingOverlay *notice = pdf->loadingOverlay();
        EXPECT_EQ(notice->text(), zqLocalized(u"asset.unavailable"_s));
        EXPECT_EQ(notice->hint(), zqLocalized(u"asset.unavailable.help"_s));
        EXPECT_FALSE(notice->retryButton()->isHidden());
        // Checked relative to the page view, so the notice has to be shown inside it and not
        // merely exist.
        EXPECT_TRUE(notice->isVisibleTo(pdf->pdfView()));

        // The file put back: shown, and the notice gone.
        record.zqSetAssetData(DetailTestPdfs::receipt(2), u"Receipt"_s, u"application/pdf"_s);
        ASSERT_TRUE(moc->save());
        // Waits for the new pages first, since the notice is expected to be gone by then.
        EXPECT_TRUE(waitFor([pdf] { return pdf->pdfView()->isDocumentReady(); }));
        EXPECT_EQ(pdf->loadingOverlay(), nullptr);
    }
}

TEST_F(ZRPDFControllerTest, ABurstOfRenderRequestsRendersOnce)
{
    ZRPDFController *pdf = controller();
    ASSERT_TRUE(waitFor([pdf] { return pdf->renderCount() == 1; })); // the one after loading
    // Five requests in a row may raise the render count only from 1 to 2.
    for (int i = 0; i < 5; ++i)
        detail->triggerRender();
    ASSERT_TRUE(waitFor([pdf] { return pdf->renderCount() == 2; }));
    // Well past the debounce interval, no second pass follows.
    EXPECT_FALSE(waitFor([pdf] { return pdf->renderCount() > 2; }, 1000));
}

TEST_F(ZRPDFControllerTest, AnotherDocumentRemovesTheOverlaysOfTheFirst)
{
    ZRPDFController *pdf = controller();
    // Its parent, the viewport, owns the widget, so the test does not delete it.
    auto *overlay = new QWidget(pdf->pdfView()->viewport());
    // This property marks the widget as an overlay of a found value; a plain child widget would
    // not stand for one.
    overlay->setProperty(ZRPDFController::foundOverlayProperty, true);
    // Turns null when the widget is destroyed, so the deletion can be checked without touching
    // freed memory.
    QPointer<QWidget> watched(overlay);
    // An empty value means that no document is selected.
    detail->setRepresentedObject(QVariant());
    EXPECT_FALSE(pdf->pdfView()->hasDocument());
    EXPECT_TRUE(waitFor([&watched] { return watched.isNull(); }));
}
