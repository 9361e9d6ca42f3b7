// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewController.h"
#include "model/ZqAssetLoadingState.h"

#include <QByteArray>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class DocumentSchema;
class QSettings;
class SmartPDFDocument;
class ZRAssetLoadingOverlay;
class ZRLibraryRecords;
class ZRFoundOverlays;
class ZRPDFControlsOverlay;
class ZRPDFControlsState;
class ZRPDFControllerPrivate;
class ZRPDFDetailViewController;
class ZRPDFView;

// Shows the PDF of the document whose uid is its represented object, in a ZRPDFView with the control
// bar and the loading overlay over it. It follows the document's file bytes and their loading state
// (as the document offers them without waiting): changed bytes rebuild the shown document once, equal
// bytes rebuild nothing, and the state shows the busy or the failed overlay. Found-value overlays are
// laid out again through one debounced render. Main thread.
class ZRPDFController : public ZqViewController
{
    Q_OBJECT

public:
    static constexpr double renderInterval = 0.2;

    // library held weakly; defaults: the user defaults of the view's settings.
    ZRPDFController(const std::shared_ptr<ZRLibraryRecords> &library,
                    QSettings *defaults,
                    QObject *parent = nullptr);
    ~ZRPDFController() override;

    ZRPDFView *pdfView();
    // The represented document, fetched afresh on the library's main context.
    std::optional<DocumentSchema> document() const;

    void setDelegate(ZRPDFDetailViewController *delegate);
    ZRPDFDetailViewController *delegate() const;

    // The bytes last taken from the document, and how often a change of them rebuilt the view.
    const std::optional<QByteArray> &assetData() const;
    int reloadCount() const;
    ZqAssetLoadingState assetLoadingState() const;
    // The state as the document reports it, raw: every value but 1 and 2 counts as ready.
    void setAssetLoadingState(qint64 raw);
    void setAssetData(const std::optional<QByteArray> &data);

    // The shown PDF as the found values are read from it, made on first use from the bytes; none for a
    // picture or no file.
    SmartPDFDocument *pdfDocument();

    // Shows the bytes of pdfDocument() after it was changed in place: the changed document stays the one
    // the found values are read from, and the document's file arriving with the same bytes later
    // rebuilds nothing.
    void showChangedDocument(const QByteArray &bytes);
    // Shows the document's stored file again, after a change of it could not be stored.
    void reloadStoredDocument();

    ZRAssetLoadingOverlay *loadingOverlay() const;
    ZRPDFControlsState *controlsState() const;
    ZRPDFControlsOverlay *controlsOverlay() const;

    // Clears the failed state of the document's file and reads it again, which starts a new download.
    void retryAssetLoading();

    // Shows or hides the control bar as its switch says.
    void updatePDFControlsVisibility();

    // Asks for the found-value overlays to be laid out again, 0.2 s after the last such request.
    void requestRender();
    void cancelRender();
    // Removes every found-value overlay over the pages.
    void removeAllOverlays();
    int renderCount() const;

    // The found-value buttons over the pages, built by each render.
    ZRFoundOverlays &foundOverlays();
    // The property a widget over the viewport carries to count as a found-value overlay.
    static constexpr const char *foundOverlayProperty = "zrFoundValueOverlay";

Q_SIGNALS:
    void documentReloaded();
    void loadingStateChanged();

protected:
    QWidget *loadView() override;
    void setupViewController() override;
    void addRepresentedObjectObservers() override;
    void removeRepresentedObjectObservers() override;

private:
    friend class ZRPDFControllerPrivate;
    std::unique_ptr<ZRPDFControllerPrivate> d;
};
