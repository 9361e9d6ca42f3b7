// SPDX-License-Identifier: AGPL-3.0-or-later
// The PDF view's context menu and the actions it and the application's menus send to the view.
#include "detail/ZRFoundElement.h"
#include "detail/ZRFoundValueEdits.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "detail/ui/ZRPDFViewPrivate.h"
#include "detail/ui/ZRPageOperations.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/ZRLibraryRecords.h"
#include "model/DocumentSchema.h"
#include "model/SettingsRecords.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Routes action names to the view's work and builds the context menu from the same names. The
// tables here map names to display modes, selection targets and edits of found values;
// respondsToAction() tests a name against them and performAction() looks it up to run it.
// menuForPosition() connects each item to performAction() and takes its enabled state from
// validateAction(), so a new action has to fit all of them. Document edits fetch the record from
// the view controller when the action runs, not when the menu is built.
const QList<std::pair<QString, ZRPDFDisplayMode>> &modeActions()
{
    static const QList<std::pair<QString, ZRPDFDisplayMode>> actions{
        {ZqAction::setPDFDisplayModeSingle, ZRPDFDisplayMode::singlePage},
        {u"setPDFDisplayModeSingleContinuous:"_s, ZRPDFDisplayMode::singlePageContinuous},
        {u"setPDFDisplayModeTwoUp:"_s, ZRPDFDisplayMode::twoUp},
        {u"setPDFDisplayModeTwoUpContinuous:"_s, ZRPDFDisplayMode::twoUpContinuous},
    };
    return actions;
}

// Every mode is a valid answer, so an unknown name gives nullopt rather than a default mode;
// callers use that to fall through to the other kinds of action.
std::optional<ZRPDFDisplayMode> modeOfAction(const QString &action)
{
    for (const auto &[name, mode] : modeActions()) {
        if (name == action)
            return mode;
    }
    return std::nullopt;
}

using SelectionTargets = QHash<QString, ZRSelectionTarget>;

// An entry here is enough for respondsToAction() to claim the name and for performAction() to pass
// the selected text to that target.
const SelectionTargets &selectionActions()
{
    static const SelectionTargets actions{
        {u"doCreateContact:"_s, ZRSelectionTarget::contact},
        {u"doCreateReference:"_s, ZRSelectionTarget::reference},
        {u"doCreateTitle:"_s, ZRSelectionTarget::title},
        {u"doCreateTag:"_s, ZRSelectionTarget::tag},
        {u"doCreateNote:"_s, ZRSelectionTarget::note},
    };
    return actions;
}

using FoundValueAction = std::function<bool(DocumentSchema &, const ZRFoundElement &, QObject *sender)>;

const QHash<QString, FoundValueAction> &foundValueActions()
{
    // Adapts an edit that needs no sender to the table's common signature. The function pointer is
    // captured by value because the stored lambdas outlive this call.
    const auto plain = [](bool (*apply)(DocumentSchema &, const ZRFoundElement &)) {
        return [apply](DocumentSchema &document, const ZRFoundElement &element, QObject *) {
            return apply(document, element);
        };
    };
    static const QHash<QString, FoundValueAction> actions{
        {u"doSetAmount:"_s, plain(&zrSetFoundAmount)},
        {u"doSetTax:"_s,
         [](DocumentSchema &document, const ZRFoundElement &element, QObject *sender) {
             // The item of a configured rate carries it; any other sender sets a plain tax amount.
             std::optional<Decimal> rate;
             // An item whose data is "19" passes 19 as the rate. A null sender, a sender that is
             // no QAction, or an item without data leaves the rate empty.
             if (const auto *item = qobject_cast<QAction *>(sender); item && item->data().isValid())
                 rate = Decimal::fromString(item->data().toString());
             return zrSetFoundTax(document, element, rate);
         }},
        {u"doSetDate:"_s, plain(&zrSetFoundDate)},
        {u"doSetPaymentDate:"_s, plain(&zrSetFoundPaymentDate)},
        {u"doSetIBAN:"_s, plain(&zrSetFoundIBAN)},
        {u"doSetIBANForContact:"_s, plain(&zrSetFoundIBANForContact)},
        {u"doSetVatIdForContact:"_s, plain(&zrSetFoundVatIdForContact)},
        {u"doSetTitle:"_s, plain(&zrSetFoundTitle)},
        {u"doSetReference:"_s, plain(&zrSetFoundReference)},
    };
    return actions;
}

// These names are dispatched one by one in performAction(); the list only lets respondsToAction()
// claim them, so the two must be kept in step.
const QStringList &viewActions()
{
    static const QStringList actions{u"togglePDFAutoScales:"_s,
                                     u"setPDFActualSize:"_s,
                                     u"togglePDFControlsHUD:"_s,
                                     u"zoomIn:"_s,
                                     u"zoomOut:"_s,
                                     ZqAction::copy,
                                     u"doCreatePayment:"_s};
    return actions;
}

} // namespace

std::unique_ptr<QMenu> ZRPDFView::pageMenu(bool withImages)
{
    return zrMakePageMenu(*this, withImages);
}

// Says only that the name belongs to this view, not that it can run now: copy is claimed without a
// selection too, and validateAction() disables it.
bool ZRPDFView::respondsToAction(const QString &action) const
{
    return modeOfAction(action) || selectionActions().contains(action) || foundValueActions().contains(action)
           || viewActions().contains(action) || zrIsPageOperation(action);
}

void ZRPDFView::performAction(const QString &action, QObject *sender)
{
    if (zrIsPageOperation(action)) {
        zrPerformPageOperation(*this, action, sender);
        return;
    }
    if (const std::optional<ZRPDFDisplayMode> mode = modeOfAction(action)) {
        setDisplayMode(*mode);
        return;
    }
    // This chain does not return: the view's own commands go on to the document part below, where
    // their names match nothing. Copy takes the text as it was read, while the document edits use
    // selectionText() with its whitespace collapsed.
    if (action == u"togglePDFAutoScales:"_s)
        setAutoScales(!autoScales());
    else if (action == u"setPDFActualSize:"_s)
        setActualSize();
    else if (action == u"togglePDFControlsHUD:"_s)
        toggleControlsHUD();
    else if (action == u"zoomIn:"_s)
        zoomIn();
    else if (action == u"zoomOut:"_s)
        zoomOut();
    else if (action == ZqAction::copy && hasSelection())
        QGuiApplication::clipboard()->setText(d->selection->read.text);
    // The controller is held by a QPointer, which turns null when the controller is destroyed. The
    // commands above work without one; everything below needs its document.
    if (!d->viewController)
        return;
    std::optional<DocumentSchema> document = d->viewController->document();
    if (!document)
        return;
    if (const auto target = selectionActions().constFind(action); target != selectionActions().constEnd()) {
        // Left unsaved, as a typed edit is: the library saves it with the rest.
        zrApplySelection(*document, *target, selectionText());
        return;
    }
    // Changes nothing in the document: it only posts the purpose for observers to act on. The
    // conditions are tested again because an action can arrive without having been validated.
    if (action == u"doCreatePayment:"_s) {
        const QString purpose = selectionText();
        if (!purpose.isEmpty() && document->hasBankPaymentData())
            ZqNotificationCenter::defaultCenter().post(zq_shouldPerformPayment,
                                                       nullptr,
                                                       {{u"purpose"_s, purpose}});
        return;
    }
    // The element is asked for again at this moment, and the shared pointer keeps it alive during
    // the edit. Unlike the selection edits above, the result is saved at once.
    if (const auto found = foundValueActions().constFind(action); found != foundValueActions().constEnd()) {
        const std::shared_ptr<const ZRFoundElement> element = d->viewController->currentElement();
        if (!element)
            return;
        (*found)(*document, *element, sender);
        d->viewController->saveDocument(*document);
    }
}

// Returns whether the action can run, and also updates the item's tick or visibility on the way.
// The item may be null when only the answer is wanted.
bool ZRPDFView::validateAction(const QString &action, QAction *item)
{
    const auto check = [item](bool on) {
        if (item) {
            item->setCheckable(true);
            item->setChecked(on);
        }
    };
    // The tick is set before readiness is considered, so the current mode stays marked even while
    // the items are disabled.
    if (const std::optional<ZRPDFDisplayMode> mode = modeOfAction(action)) {
        check(displayMode() == *mode);
        return isDocumentReady();
    }
    if (zrIsPageOperation(action))
        return zrValidatePageOperation(*this, action);
    if (action == u"togglePDFAutoScales:"_s) {
        check(autoScales());
        return isDocumentReady();
    }
    if (action == u"setPDFActualSize:"_s || action == u"zoomIn:"_s || action == u"zoomOut:"_s)
        return isDocumentReady();
    // The control bar's switch is a setting of the view, so it stays enabled without a document.
    if (action == u"togglePDFControlsHUD:"_s) {
        check(controlsHUDEnabled());
        return true;
    }
    if (action == ZqAction::copy)
        return hasSelection();
    if (action == u"doSetAmount:"_s)
        return d->viewController && d->viewController->isPointerInsideOfButton() >= 1;
    if (action == u"doCreateContact:"_s || action == u"doCreateNote:"_s || action == u"doCreateTitle:"_s)
        return !selectionText().isEmpty();
    // An unavailable payment is hidden, not just disabled. Visibility is set both ways so that an
    // item validated repeatedly reappears once there is a document with bank data and a selection.
    if (action == u"doCreatePayment:"_s) {
        const std::optional<DocumentSchema> document =
            d->viewController ? d->viewController->document() : std::nullopt;
        const bool offered = document && document->hasBankPaymentData() && hasSelection();
        if (item)
            item->setVisible(offered);
        return offered;
    }
    // Names without a rule above, such as "doSetDate:", count as enabled; for those
    // menuForPosition() decides by whether it adds the item at all.
    return true;
}

// The menu is also a child of the view, so the caller must let go of it before the view is
// destroyed, or it would be deleted twice.
std::unique_ptr<QMenu> ZRPDFView::menuForPosition(QPoint viewportPoint)
{
    auto menu = std::make_unique<QMenu>(this);
    const std::optional<DocumentSchema> document =
        d->viewController ? d->viewController->document() : std::nullopt;
    // Without a document this is false: the editing items still appear, but performAction()
    // returns before reaching them.
    const bool locked = document && document->zqIsLocked();
    const std::optional<int> page = pageForPoint(viewportPoint, true);
    // Has to be set before pageMenu() is called, since the page operations act on this index. A
    // click beside the pages takes the nearest one; with no page at all it becomes 0.
    d->currentPageIndex = page.value_or(0);

    // The item passes itself as sender, which is how "doSetTax:" finds its rate. Validating may
    // tick the item, but QAction::setChecked() does not emit triggered, so building the menu runs
    // no action.
    const auto add = [this, &menu](const QString &title, const QString &action, const QVariant &data = {}) {
        QAction *item = menu->addAction(title);
        item->setObjectName(action);
        item->setData(data);
        connect(item, &QAction::triggered, this, [this, item, action] { performAction(action, item); });
        item->setEnabled(validateAction(action, item));
        return item;
    };
    const auto localized = [](const char *english) { return zqLocalized(QString::fromLatin1(english)); };

    const std::shared_ptr<const ZRFoundElement> element =
        d->viewController ? d->viewController->currentElement() : nullptr;
    // Both the pointer test and an element are required. The first matching type decides the
    // items, so a type derived from another one tested here would have to come before its base.
    if (d->viewController && d->viewController->isPointerInsideOfButton() >= 1 && element) {
        if (dynamic_cast<const ZRFoundNumber *>(element.get())) {
            if (!locked) {
                add(localized("Set Amount"), u"doSetAmount:"_s);
                const std::shared_ptr<ZRLibraryRecords> library = d->viewController->libraryRecords();
                // Without a library or a context the rate list is empty, and only "Set Amount" is
                // offered.
                ManagedObjectContext *moc = library ? library->safeMOC() : nullptr;
                const QList<Decimal> rates =
                    moc ? zqSharedSetting(*moc, &SettingsSchema::zqTaxRatesList).value_or(QList<Decimal>())
                        : QList<Decimal>();
                // Rates of 7 and 19 give two items, "Set Tax as 7%" and "Set Tax as 19%", each
                // carrying its own rate as text.
                for (const Decimal &rate : rates)
                    add(zqLocalizedFormat(u"Set Tax as %@%%"_s, {rate.toString()}),
                        u"doSetTax:"_s,
                        rate.toString());
            }
        } else if (dynamic_cast<const ZRFoundDate *>(element.get())) {
            if (!locked)
                add(localized("Set Date"), u"doSetDate:"_s);
        } else if (dynamic_cast<const ZRFoundIBAN *>(element.get())) {
            add(localized("Set IBAN"), u"doSetIBAN:"_s);
            add(localized("Set IBAN for Contact"), u"doSetIBANForContact:"_s);
        } else if (dynamic_cast<const ZRFoundVatId *>(element.get())) {
            add(localized("Set VAT ID for Contact"), u"doSetVatIdForContact:"_s);
        } else if (dynamic_cast<const ZRFoundIdentifier *>(element.get())) {
            if (!locked) {
                add(localized("Set Title"), u"doSetTitle:"_s);
                add(localized("Set Reference"), u"doSetReference:"_s);
            }
        }
        // A locked document can leave the section above empty; QMenu by default collapses a
        // separator that has nothing before it.
        menu->addSeparator();
    }
    // A lock removes the items that set contact, reference and title; tag, note and payment stay
    // on offer.
    if (!locked) {
        add(localized("Set selection as contact"), u"doCreateContact:"_s);
        add(localized("Set selection as reference"), u"doCreateReference:"_s);
        add(localized("Set selection as title"), u"doCreateTitle:"_s);
    }
    add(localized("Add selection as tag"), u"doCreateTag:"_s);
    add(localized("Add selection to note"), u"doCreateNote:"_s);
    add(localized("Payment with purpose"), u"doCreatePayment:"_s);
    if (!locked) {
        if (std::unique_ptr<QMenu> pages = pageMenu(false)) {
            menu->addSeparator();
            // QMenu::addMenu() does not take ownership of a submenu, so the menu is made its
            // parent to delete it. The window flags are passed along because setParent() without
            // them would reset them and the submenu would no longer be a popup.
            QMenu *submenu = pages.release();
            submenu->setParent(menu.get(), submenu->windowFlags());
            submenu->setTitle(localized("PDF Document"));
            menu->addMenu(submenu);
        }
    }
    menu->addSeparator();

    // What the view itself offers.
    add(localized("Copy"), ZqAction::copy);
    menu->addSeparator();
    add(localized("Zoom In"), u"zoomIn:"_s);
    add(localized("Zoom Out"), u"zoomOut:"_s);
    add(localized("Actual Size"), u"setPDFActualSize:"_s);
    add(localized("Automatically Resize"), u"togglePDFAutoScales:"_s);
    menu->addSeparator();
    // validateAction() ticks whichever of these four matches the current display mode.
    add(localized("Single Page"), ZqAction::setPDFDisplayModeSingle);
    add(localized("Single Page Continuous"), u"setPDFDisplayModeSingleContinuous:"_s);
    add(localized("Two Pages"), u"setPDFDisplayModeTwoUp:"_s);
    add(localized("Two Pages Continuous"), u"setPDFDisplayModeTwoUpContinuous:"_s);
    menu->addSeparator();
    add(localized("Show PDF Controls"), u"togglePDFControlsHUD:"_s);
    return menu;
}
