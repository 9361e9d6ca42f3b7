// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/DestinationViewManager.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqOpenLibrary.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRLibraryRecords.h"
#include "window/ZRTreeObject.h"
#include "window/ui/ZRPlaceholderViewController.h"

#include <QHash>
#include <QPointer>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace
{

// Chooses which controller fills the destination view for a selected tree node and owns the
// controllers it shows. Subsystems register makers in a table shared by all managers; a
// destination without a usable maker gets a placeholder instead. After setupManager() has made the
// general placeholder and the settings controller, showViewController() picks one of them or a
// document list, which it makes on demand as list or table. The view only borrows controllers, so
// a replaced document list is retired after its successor has been installed, and cleanup()
// detaches the view before anything is freed.
struct Registration {
    DestinationViewManager::Maker maker;
    DestinationViewManager::Retire retire;
};

// The table is created on first use, so registration works even during static initialization. It
// has no lock, so access must stay on one thread.
QHash<int, Registration> &registrations()
{
    static QHash<int, Registration> table;
    return table;
}

// Returns a copy, so the maker and the retire hook stay valid even if the table changes while one
// of them runs. An entry without a maker counts as not registered.
std::optional<Registration> registrationFor(DestinationViewManager::Destination destination)
{
    const auto found = registrations().constFind(int(destination));
    if (found == registrations().constEnd() || !found->maker)
        return std::nullopt;
    return *found;
}

QString nodeDescription(const ZRTreeObject *node)
{
    return node ? node->description() : u"nil"_s;
}

} // namespace

class DestinationViewManagerPrivate
{
public:
    QPointer<ZqView> destinationView;
    // Weak, so the manager does not keep a library alive; each use has to lock it and handle the
    // case that it has gone.
    std::weak_ptr<ZRLibraryRecords> library;
    QSettings *defaults = nullptr;
    std::unique_ptr<ZqViewControllerBase> settings;
    std::unique_ptr<ZRPlaceholderViewController> placeholder;
    std::unique_ptr<ZqViewControllerBase> documentList;
    // Tells which form the document list has. It decides whether the list can be reused and which
    // registration's hook retires it.
    bool documentListIsTable = false;
    // A placeholder standing in for a document list that no subsystem registered yet.
    ZRPlaceholderViewController *documentListStandIn = nullptr;
    // Does not own: it points to one of the controllers held above and becomes null by itself when
    // that one is destroyed.
    QPointer<ZqViewControllerBase> destinationViewController;

    // The registered controller, or a placeholder named for the destination.
    std::unique_ptr<ZqViewControllerBase> make(DestinationViewManager::Destination destination,
                                               const std::shared_ptr<ZRLibraryRecords> &library,
                                               ZRPlaceholderViewController **standIn) const
    {
        std::unique_ptr<ZqViewControllerBase> made;
        // A maker may also return null, which leads to the placeholder below just like a missing
        // registration.
        if (const std::optional<Registration> registration = registrationFor(destination))
            made = registration->maker(library);
        if (made) {
            // Both ways out call this before the controller is handed over, so the caller must not
            // call it again.
            made->didFinishInit();
            return made;
        }
        auto placeholder = std::make_unique<ZRPlaceholderViewController>();
        placeholder->setOwnLibrary(zrOpenLibrary(library));
        placeholder->didFinishInit();
        // Written only when a placeholder was made, so callers start with null and read a non-null
        // value as "nothing real was made".
        if (standIn)
            *standIn = placeholder.get();
        return placeholder;
    }

    // Takes ownership: the hook gets the controller while it is still alive, and it is destroyed
    // when this function returns.
    void retire(std::unique_ptr<ZqViewControllerBase> controller, bool isTable)
    {
        if (!controller)
            return;
        if (controller.get() == documentListStandIn)
            documentListStandIn = nullptr;
        const auto destination = isTable ? DestinationViewManager::Destination::documentTable
                                         : DestinationViewManager::Destination::documentList;
        if (const std::optional<Registration> registration = registrationFor(destination);
            registration && registration->retire)
            registration->retire(controller.get());
    }

    // A library that has gone counts as one without documents.
    bool libraryHasDocuments() const
    {
        const std::shared_ptr<ZRLibraryRecords> shown = library.lock();
        return shown && shown->count() > 0;
    }
};

void DestinationViewManager::registerDestination(Destination destination, Maker maker, Retire retire)
{
    // An empty maker removes the registration. Otherwise a later call for the same destination
    // replaces the earlier one; controllers already made are not touched.
    if (!maker) {
        registrations().remove(int(destination));
        return;
    }
    registrations().insert(int(destination), Registration{std::move(maker), std::move(retire)});
}

DestinationViewManager::DestinationViewManager(ZqView *destinationView,
                                               const std::shared_ptr<ZRLibraryRecords> &library,
                                               QSettings *settings)
    : d(std::make_unique<DestinationViewManagerPrivate>())
{
    d->defaults = settings;
    // With either argument missing, neither the library nor the view is stored, so later calls end
    // at their own null checks.
    if (!library) {
        zqLogWarning(u"#tm DocumentListDestinationManager.init: Library is nil"_s);
        return;
    }
    if (!destinationView) {
        zqLogWarning(u"#tm DocumentListDestinationManager.init: destinationView is nil"_s);
        return;
    }
    d->destinationView = destinationView;
    d->library = library;
}

// Releasing the references is all: a controller still embedded leaves with the destination view's
// content when the owner tears it down (cleanup() first, as the owner does).
DestinationViewManager::~DestinationViewManager()
{
    // The view holds a borrowed pointer, so it has to let go before the members that own the
    // controllers are destroyed.
    if (d->destinationView && d->destinationViewController)
        d->destinationView->setViewController(nullptr, ZqView::Ownership::borrowed);
}

ZqViewControllerBase *DestinationViewManager::destinationViewController() const
{
    return d->destinationViewController;
}

ZRPlaceholderViewController *DestinationViewManager::placeholderViewController() const
{
    return d->placeholder.get();
}

ZqViewControllerBase *DestinationViewManager::settingsViewController() const
{
    return d->settings.get();
}

ZqViewControllerBase *DestinationViewManager::documentListViewController() const
{
    return d->documentList.get();
}

// Must run before the first showViewController(), which takes the placeholder and the settings
// controller from here.
void DestinationViewManager::setupManager()
{
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    if (!library) {
        zqLogWarning(u"#tm DocumentListDestinationManager.setup: Library is nil"_s);
        return;
    }
    d->placeholder = std::make_unique<ZRPlaceholderViewController>();
    d->placeholder->setOwnLibrary(zrOpenLibrary(library));
    d->placeholder->didFinishInit();
    ZRPlaceholderViewController *standIn = nullptr;
    d->settings = d->make(Destination::settings, library, &standIn);
    if (standIn)
        standIn->setTexts(zqLocalized(u"Library Settings"_s),
                          zqLocalized(u"window.placeholder.settingsLater"_s),
                          false);
}

void DestinationViewManager::showViewController(ZRTreeObject *node)
{
    zqLogDebug(u"#mainvc doShowViewController "_s + nodeDescription(node));
    if (!node) {
        setDestinationViewController(d->placeholder.get(), true);
        return;
    }
    const QString uid = node->uid();
    // Tested before the document count, so that the settings can be reached in an empty library
    // too.
    if (uid == u"settings"_s) {
        setDestinationViewController(d->settings.get(), true);
        return;
    }
    // An empty library still lists its trash and its recent imports.
    if (!d->libraryHasDocuments() && uid != u"trash"_s && uid != u"filter/recent"_s) {
        setDestinationViewController(d->placeholder.get(), true);
        return;
    }
    // The strong reference is kept to the end, since both the maker and the count below use it.
    // For nodes other than trash and recent imports, an expired library has already led to the
    // placeholder.
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    if (!library) {
        zqLogWarning(u"DestinationViewManager.showViewController: Library is nil"_s);
        return;
    }
    // Only the value 1 selects the table; a missing setting, or no settings object at all, gives
    // the list.
    const bool wantsTable = d->defaults && d->defaults->value(u"ViewMode"_s, 0).toInt() == 1;
    // A list of the right form is reused, so moving from node to node only changes its represented
    // object further down.
    if (d->documentList && d->documentListIsTable == wantsTable) {
        setDestinationViewController(d->documentList.get(), false);
    } else {
        ZRPlaceholderViewController *standIn = nullptr;
        std::unique_ptr<ZqViewControllerBase> made =
            d->make(wantsTable ? Destination::documentTable : Destination::documentList, library, &standIn);
        ZqViewControllerBase *shown = made.get();
        // The new controller first goes on screen; the one of the other form is retired only then.
        std::unique_ptr<ZqViewControllerBase> previous = std::move(d->documentList);
        // Saved before the member is overwritten, because the old controller must be retired
        // through the hook of its own form.
        const bool previousIsTable = d->documentListIsTable;
        d->documentList = std::move(made);
        d->documentListIsTable = wantsTable;
        d->documentListStandIn = standIn;
        // The member already holds the new list here, so the clearing that is asked for finds
        // nothing to retire.
        setDestinationViewController(shown, true);
        d->retire(std::move(previous), previousIsTable);
    }
    if (d->documentList) {
        // Runs for new and reused lists alike. shared_from_this() requires that the node is owned
        // by a shared_ptr.
        d->documentList->setRepresentedObject(QVariant::fromValue(node->shared_from_this()));
        // The number is that of the whole library, not of the node: 1 takes the singular text,
        // while 0 or 5 is filled into the plural one.
        if (d->documentListStandIn)
            d->documentListStandIn->setTexts(
                node->title(),
                library->count() == 1 ? zqLocalized(u"app.library.oneDocument"_s)
                                      : zqLocalized(u"app.library.documents"_s).arg(library->count()),
                false);
    }
}

void DestinationViewManager::updateViewControllerIfNeeded(ZRTreeObject *node)
{
    const bool hasDocuments = d->libraryHasDocuments();
    const bool placeholderShown = d->destinationViewController.data() == d->placeholder.get();
    if (hasDocuments != placeholderShown)
        return;
    showViewController(node);
}

void DestinationViewManager::setDestinationViewController(ZqViewControllerBase *controller,
                                                          bool clearDocumentListVC)
{
    if (!d->destinationView) {
        zqLogWarning(u"#tm DocumentListDestinationManager.init: destinationView is nil"_s);
        return;
    }
    // Showing the current controller again changes nothing, so it is neither embedded anew nor
    // retired.
    if (controller == d->destinationViewController.data())
        return;
    // The document list being replaced: retired once the new controller shows, unless it is the new one.
    std::unique_ptr<ZqViewControllerBase> replaced;
    bool replacedIsTable = d->documentListIsTable;
    // Moving the list out makes the next document node build a new one. Settings and placeholder
    // are not retired this way; they stay until cleanup().
    if (clearDocumentListVC && d->documentList && d->documentList.get() != controller)
        replaced = std::move(d->documentList);
    d->destinationView->setViewController(controller, ZqView::Ownership::borrowed);
    d->destinationViewController = controller;
    if (replaced)
        d->retire(std::move(replaced), replacedIsTable);
}

// Detaches first, so the retire hook and the destructors work on controllers that the view no
// longer holds. A second call finds null members and does nothing more.
void DestinationViewManager::cleanup()
{
    if (d->destinationView && d->destinationViewController)
        d->destinationView->setViewController(nullptr, ZqView::Ownership::borrowed);
    d->destinationViewController = nullptr;
    d->retire(std::move(d->documentList), d->documentListIsTable);
    d->settings.reset();
    d->placeholder.reset();
}
