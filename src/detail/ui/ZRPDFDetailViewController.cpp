// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFDetailViewController.h"

#include "detail/ZRFoundElement.h"
#include "detail/ZRFoundValueColors.h"
#include "detail/ui/ZRInfoSidebarSlot.h"
#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFDropTargetView.h"
#include "detail/ui/ZRPDFView.h"
#include "detail/ui/ZRSidebarToggle.h"
#include "detail/ui/ZRValueHighlights.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRSplitViewCollapsable.h"
#include "foundation/ui/ZqModifierKeys.h"
#include "library/ZRLibraryRecords.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "platform/store/ManagedObject.h"
#include "window/ui/PasteboardHelper.h"

#include <QApplication>
#include <QPalette>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace
{

// The narrowest the info sidebar is laid out, and where a restore without a remembered divider puts it.
constexpr int sidebarMinimumWidth = 240;

} // namespace

// Creates the controller of the pages and, if zrMakeInfoSidebar supplies one, that of the info
// sidebar, and makes itself the reference controller of both. The sidebar is optional, so its
// pointer is checked wherever it is used. The library is kept as a weak reference and locked anew
// for each use, so this controller does not keep it alive.
ZRPDFDetailViewController::ZRPDFDetailViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                                                     QSettings *defaults,
                                                     QObject *parent)
    : ZqViewController(parent)
    , m_library(library)
    , m_defaults(defaults)
{
    setOwnLibrary(zrOpenLibrary(library));
    m_pdfController.reset(ZqViewControllerBase::create<ZRPDFController>(library, defaults));
    m_pdfController->setReferenceController(this);
    m_infoController = zrMakeInfoSidebar(library);
    if (m_infoController)
        m_infoController->setReferenceController(this);
}

ZRPDFDetailViewController::~ZRPDFDetailViewController()
{
    // Called here, while the members and overrides of this class still exist; from a base class
    // destructor a virtual call would no longer reach them.
    runTeardownOnce();
    // Covers the case that the represented object's observers were not taken down before.
    ZqNotificationCenter::defaultCenter().removeObserver(this);
}

ZRPDFController *ZRPDFDetailViewController::pdfController()
{
    return m_pdfController.get();
}

ZRPDFView *ZRPDFDetailViewController::pdfView()
{
    return m_pdfController ? m_pdfController->pdfView() : nullptr;
}

ZqViewController *ZRPDFDetailViewController::infoController()
{
    return m_infoController.get();
}

ZRSplitViewCollapsable *ZRPDFDetailViewController::splitView() const
{
    return m_splitter;
}

ZRSidebarToggle *ZRPDFDetailViewController::sidebarToggle() const
{
    return m_sidebarToggle;
}

// Null once the library is gone; otherwise the returned pointer keeps it alive for as long as the
// caller holds it.
std::shared_ptr<ZRLibraryRecords> ZRPDFDetailViewController::libraryRecords() const
{
    return m_library.lock();
}

// Looks the record up anew on each call instead of keeping it, so callers see its present state.
// The represented object has to be a QString uid; the invalid QVariant it may hold between
// documents fails the type check and gives no document.
std::optional<DocumentSchema> ZRPDFDetailViewController::document() const
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    const QVariant uid = representedObject();
    if (!library || uid.typeId() != QMetaType::QString)
        return std::nullopt;
    return zqGetRecord<DocumentSchema>(library->safeMOC(), uid.toString());
}

// Builds the splitter with the pages at index 0 and the sidebar, if there is one, at index 1. The
// drop image and the sidebar toggle are children of the PDF view and not of the splitter, so they
// lie over the pages and are placed by hand.
QWidget *ZRPDFDetailViewController::loadView()
{
    auto *splitter = new ZRSplitViewCollapsable;
    m_splitter = splitter;
    splitter->setObjectName(u"detailSplit"_s);
    splitter->addWidget(m_pdfController->view());
    if (m_infoController)
        splitter->addWidget(m_infoController->view());
    // The pages never collapse; the sidebar keeps its width while the window is resized.
    splitter->setCollapsible(0, false);
    splitter->setFixRight(true);
    splitter->setMinRight(sidebarMinimumWidth);
    // The sidebar starts at 260, above its minimum of 240.
    splitter->setSizes({600, 260});
    ZRPDFView *view = m_pdfController->pdfView();
    m_dropImage = new ZRPDFDropTargetView(view);
    m_dropImage->hide();
    if (m_infoController) {
        m_sidebarToggle = new ZRSidebarToggle(view);
        splitter->setToggleButton(m_sidebarToggle);
        connect(m_sidebarToggle, &QToolButton::clicked, splitter, &ZRSplitViewCollapsable::doToggleCollapse);
    }
    // Nothing lays out the widgets over the pages, so they are fitted again whenever the view
    // reports a move. The drop image is the context object, which ends the connection together
    // with it.
    connect(view, &ZRPDFView::pagesMoved, m_dropImage, [this] {
        if (ZRPDFView *shown = pdfView())
            m_dropImage->setGeometry(shown->rect());
        if (m_sidebarToggle)
            m_sidebarToggle->place();
    });
    // A rebuilt document may have gained or lost its file, which decides whether the drop image
    // shows.
    connect(m_pdfController.get(), &ZRPDFController::documentReloaded, this, [this] { updateDropImage(); });
    return splitter;
}

// Reads the keys at the moment of the call, so a hover and the click after it may see different
// modifiers. A source set through setModifierSource replaces the keyboard entirely; an empty one
// brings the keyboard back.
ZRFoundValueModifiers ZRPDFDetailViewController::modifiers() const
{
    if (m_modifierSource)
        return m_modifierSource();
    return ZRFoundValueModifiers{zqIsOptionKeyDown(), zqIsShiftKeyDown() || zqIsCommandKeyDown()};
}

void ZRPDFDetailViewController::setModifierSource(std::function<ZRFoundValueModifiers()> source)
{
    m_modifierSource = std::move(source);
}

QColor ZRPDFDetailViewController::defaultBackgroundColor() const
{
    return QApplication::palette().color(QPalette::Base);
}

// The window's base colour goes along with each highlight. didMouseExit passes an empty name to
// take the highlight back.
void ZRPDFDetailViewController::postHighlight(const QString &name, const QColor &color, const QString &action)
{
    ZRValueHighlights::shared().post(name, color, defaultBackgroundColor(), action);
}

// Chooses the highlight by the element's concrete type. A number stands for the gross amount, or
// for the tax while taxMode is held, where addMode turns the action from set into add. An element
// of another type becomes the current one but posts nothing.
void ZRPDFDetailViewController::didMouseEnter(const std::shared_ptr<const ZRFoundElement> &element)
{
    // Counted even for a null element, so that each enter is balanced by its exit.
    ++m_pointerInsideOfButton;
    m_currentElement = element;
    if (!element)
        return;
    if (dynamic_cast<const ZRFoundNumber *>(element.get())) {
        const ZRFoundValueModifiers held = modifiers();
        if (held.taxMode)
            postHighlight(u"tax"_s, dorvaneTaxColor(), held.addMode ? u"add"_s : u"set"_s);
        else
            postHighlight(u"gross"_s, zrWithAlpha(dorvaneAmountColor(), 0.25));
    } else if (dynamic_cast<const ZRFoundDate *>(element.get())) {
        postHighlight(u"date"_s, zrWithAlpha(dorvaneDateColor(), 0.25));
    } else if (dynamic_cast<const ZRFoundIdentifier *>(element.get())) {
        postHighlight(u"ident"_s, zrWithAlpha(dorvaneIdentColor(), 0.25));
    }
}

// Enter and exit may overlap between neighbouring buttons. For enter A, enter B, exit A, the
// counter goes 1, 2, 1 and the exit of A returns early because B is current; only the exit of B
// clears the highlight.
void ZRPDFDetailViewController::didMouseExit(const std::shared_ptr<const ZRFoundElement> &element)
{
    --m_pointerInsideOfButton;
    // A late exit of a button that is no longer current leaves the newer highlight alone.
    if (!element || m_currentElement != element)
        return;
    m_currentElement.reset();
    postHighlight(QString(), defaultBackgroundColor());
}

// An empty list stands for a missing library, context or setting alike, so callers need no
// separate check.
QList<Decimal> ZRPDFDetailViewController::taxRates() const
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    ManagedObjectContext *moc = library ? library->safeMOC() : nullptr;
    if (!moc)
        return {};
    return zqSharedSetting(*moc, &SettingsSchema::zqTaxRatesList).value_or(QList<Decimal>());
}

void ZRPDFDetailViewController::didClick(const std::shared_ptr<const ZRFoundElement> &element)
{
    std::optional<DocumentSchema> shown = document();
    if (!shown || !element)
        return;
    // The click is applied to the freshly fetched record, and the context is saved only when the
    // call reports true.
    if (zrApplyFoundValueClick(*shown, *element, modifiers(), taxRates()))
        saveDocument(*shown);
}

// Goes through the debounced request, so several notifications in quick succession end in one
// render.
void ZRPDFDetailViewController::triggerRender()
{
    if (m_pdfController)
        m_pdfController->requestRender();
}

// Refuses the drop without a document, for a locked one, or once the library is gone. The lock is
// checked at the drop itself, as it may have changed since the drop image appeared.
bool ZRPDFDetailViewController::performDragOperation(const QMimeData &data)
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown || shown->zqIsLocked())
        return false;
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    if (!library)
        return false;
    // The import reads the drop as it reads any other: the file it takes becomes this document's file.
    return PasteboardHelper::read(data, library, shown->uid());
}

ZRPDFDropTargetView *ZRPDFDetailViewController::dropImage() const
{
    return m_dropImage;
}

void ZRPDFDetailViewController::updateDropImage()
{
    if (!m_dropImage)
        return;
    const std::optional<DocumentSchema> shown = document();
    // True only for an existing document whose asset name is absent or empty. With no document at
    // all the drop image stays hidden.
    const bool missing = shown && shown->zqAsset().value_or(QString()).isEmpty();
    // The drop image has a delegate only while a file is missing, so an existing file is not
    // replaced through it.
    m_dropImage->setDelegate(missing ? this : nullptr);
    m_dropImage->setVisible(missing);
    if (missing) {
        m_dropImage->setGeometry(pdfView()->rect());
        // The order counts: the drop image covers the whole view, so the toggle has to be raised
        // after it to stay visible and clickable.
        m_dropImage->raise();
        if (m_sidebarToggle)
            m_sidebarToggle->raise();
    }
}

void ZRPDFDetailViewController::saveDocument(const DocumentSchema &document)
{
    // A record without an object or a context has nowhere to be saved and is passed over.
    if (ManagedObjectContext *context = document.object() ? document.object()->context() : nullptr)
        zqSaveAndHandleError(*context);
}

void ZRPDFDetailViewController::addRepresentedObjectObservers()
{
    if (m_infoController)
        m_infoController->setRepresentedObject(representedObject());
    if (m_pdfController) {
        // The delegate and the view's controller are set before the represented object, so they
        // are in place when the new document is taken up. The control bar's state, for one, reads
        // the document's lock through the view's controller and takes it as unlocked without one.
        m_pdfController->setDelegate(this);
        ZRPDFView *view = m_pdfController->pdfView();
        view->setViewController(this);
        m_pdfController->setRepresentedObject(representedObject());
        // A new document starts at its top rather than at the scroll position of the previous one.
        view->verticalScrollBar()->setValue(0);
    }
    updateDropImage();
    // Keeps a repeated call without a removal between from registering twice, which would request
    // a render twice for each notification.
    if (!m_observing) {
        m_observing = true;
        // The weak pointer makes a notification harmless once this controller is gone.
        QPointer<ZRPDFDetailViewController> self(this);
        ZqNotificationCenter::defaultCenter().addObserver(this,
                                                          zq_shouldUpdatePDFView,
                                                          nullptr,
                                                          [self](const ZqNotification &) {
                                                              if (self)
                                                                  self->triggerRender();
                                                          });
    }
}

void ZRPDFDetailViewController::removeRepresentedObjectObservers()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    // Reset together with the removal; otherwise the next document would find the flag set and
    // never register again.
    m_observing = false;
    if (m_pdfController) {
        // Detached before the represented object is cleared, so the PDF controller no longer has
        // this one as its delegate while it lets go of the document.
        m_pdfController->setDelegate(nullptr);
        m_pdfController->setRepresentedObject(QVariant());
    }
    if (m_infoController)
        m_infoController->setRepresentedObject(QVariant());
}
