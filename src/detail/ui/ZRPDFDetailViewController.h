// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRFoundValueEdits.h"
#include "foundation/ui/ZqViewController.h"

#include <QColor>
#include <QPointer>
#include <QSettings>

#include <functional>
#include <memory>
#include <optional>

class DocumentSchema;
class QMimeData;
class ZRLibraryRecords;
class ZRFoundElement;
class ZRPDFController;
class ZRPDFDropTargetView;
class ZRPDFView;
class ZRSidebarToggle;
class ZRSplitViewCollapsable;

// The pane beside the document list for the one selected document: its pages (the PDF controller) and
// the info sidebar, both handed the document's uid, which is this controller's represented object. It
// turns hovering over found values into highlights of the matching info fields and clicks on them into
// edits of the document, re-renders the found values on request, and takes a dropped file as the
// document's file. Main thread.
class ZRPDFDetailViewController : public ZqViewController
{
    Q_OBJECT

public:
    // library held weakly; defaults: the user defaults of the PDF view.
    ZRPDFDetailViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                              QSettings *defaults,
                              QObject *parent = nullptr);
    ~ZRPDFDetailViewController() override;

    ZRPDFController *pdfController();
    ZRPDFView *pdfView();
    ZqViewController *infoController();
    // The split between the pages and the info sidebar, whose sidebar collapses through the toggle over
    // the pages' top-right corner; both live with the view.
    ZRSplitViewCollapsable *splitView() const;
    ZRSidebarToggle *sidebarToggle() const;

    // The represented document, fetched afresh on the library's main context; none without one.
    std::optional<DocumentSchema> document() const;
    std::shared_ptr<ZRLibraryRecords> libraryRecords() const;

    bool isPointerInsideOfPDFView() const { return m_pointerInsideOfPDFView; }

    void setPointerInsideOfPDFView(bool inside) { m_pointerInsideOfPDFView = inside; }

    // How many found-value buttons the pointer is inside; the view shows the pointing hand above 0.
    int isPointerInsideOfButton() const { return m_pointerInsideOfButton; }

    const std::shared_ptr<const ZRFoundElement> &currentElement() const { return m_currentElement; }

    // The keys held now (Option: tax mode; Shift or Command: add mode); tests put their own source in.
    ZRFoundValueModifiers modifiers() const;

    bool isAddMode() const { return modifiers().addMode; }

    void setModifierSource(std::function<ZRFoundValueModifiers()> source);

    // The text background colour the highlights are cleared to.
    QColor defaultBackgroundColor() const;

    // From the found-value buttons.
    void didMouseEnter(const std::shared_ptr<const ZRFoundElement> &element);
    void didMouseExit(const std::shared_ptr<const ZRFoundElement> &element);
    void didClick(const std::shared_ptr<const ZRFoundElement> &element);

    // A debounced render of the found values.
    void triggerRender();

    // Imports the dropped data into the shown document (its new file); refused (false) without a document
    // or for a locked one.
    bool performDragOperation(const QMimeData &data);
    // The drop area over the pages, shown while the document has no file.
    ZRPDFDropTargetView *dropImage() const;
    void updateDropImage();

    // Saves the document's context, logging a failure.
    void saveDocument(const DocumentSchema &document);

protected:
    QWidget *loadView() override;
    void addRepresentedObjectObservers() override;
    void removeRepresentedObjectObservers() override;

private:
    void postHighlight(const QString &name, const QColor &color, const QString &action = {});
    QList<Decimal> taxRates() const;

    std::weak_ptr<ZRLibraryRecords> m_library;
    QPointer<QSettings> m_defaults;
    std::unique_ptr<ZRPDFController> m_pdfController;
    std::unique_ptr<ZqViewController> m_infoController;
    QPointer<ZRSplitViewCollapsable> m_splitter;
    QPointer<ZRSidebarToggle> m_sidebarToggle;
    QPointer<ZRPDFDropTargetView> m_dropImage;
    bool m_pointerInsideOfPDFView = false;
    int m_pointerInsideOfButton = 0;
    std::shared_ptr<const ZRFoundElement> m_currentElement;
    std::function<ZRFoundValueModifiers()> m_modifierSource;
    bool m_observing = false;
};
