// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqViewControllerBase.h"

#include <QMetaObject>

namespace
{

// Creates a controller's view on demand, looks up its library through a chain of sources and moves
// observers from one represented object to the next. The view carries a dynamic property pointing
// back to its controller, set by view(), read by controllerOfView() and cleared at teardown. The
// destructors of several class levels may each ask for the teardown; a flag lets only the first
// request through.
qint64 g_descriptionCounter = 0;

constexpr const char *controllerProperty = "zqViewController";

} // namespace

bool zqIsSameRepresentedObject(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // QObject pointers are compared by address as QObject, so one object stored once as QWidget
    // pointer and once as QObject pointer still counts as the same.
    if (a.canConvert<QObject *>() && b.canConvert<QObject *>()
        && a.metaType().flags().testFlag(QMetaType::PointerToQObject)
        && b.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return a.value<QObject *>() == b.value<QObject *>();
    return a == b;
}

ZqViewControllerBase::ZqViewControllerBase(QObject *parent)
    : QObject(parent)
{
}

ZqViewControllerBase::~ZqViewControllerBase()
{
    runTeardownOnce();
    // The view may have been deleted by a container that owned it meanwhile: QPointer tells.
    delete m_view.data();
}

QWidget *ZqViewControllerBase::view()
{
    // Also true again after a container deleted the view: the next call then loads a new one and
    // viewDidLoad() runs for it.
    if (!m_view) {
        // Stored before viewDidLoad() runs, because overrides call view() themselves and would
        // otherwise load a second view without end.
        m_view = loadView();
        if (m_view) {
            m_view->setProperty(controllerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
            viewDidLoad();
        }
    }
    return m_view;
}

ZqViewControllerBase *ZqViewControllerBase::controllerOfView(const QWidget *view)
{
    if (!view)
        return nullptr;
    return qobject_cast<ZqViewControllerBase *>(view->property(controllerProperty).value<QObject *>());
}

QWidget *ZqViewControllerBase::loadView()
{
    return new QWidget; // owned through m_view, see the destructor
}

std::shared_ptr<ZqOpenLibrary> ZqViewControllerBase::library() const
{
    // An expired own link counts as no link, and the search goes on.
    if (std::shared_ptr<ZqOpenLibrary> own = m_library.lock())
        return own;
    if (ZRLibraryAware *reference = referenceController()) {
        if (std::shared_ptr<ZqOpenLibrary> lent = reference->library())
            return lent;
    }
    return zqOpenLibrary();
}

ZRLibraryAware *ZqViewControllerBase::referenceController() const
{
    // The raw pointer keeps its old address after the object died. The flag tells such a dead
    // QObject from a plain reference, whose tracking pointer is null from the start.
    if (m_referenceIsObject && m_referenceObject.isNull())
        return nullptr;
    return m_referenceController;
}

void ZqViewControllerBase::setReferenceController(ZRLibraryAware *reference)
{
    m_referenceController = reference;
    m_referenceObject = dynamic_cast<QObject *>(reference);
    m_referenceIsObject = !m_referenceObject.isNull();
}

void ZqViewControllerBase::didFinishInit()
{
    if (m_didFinishInitFlag)
        return;
    m_didFinishInitFlag = true;
    // metaObject() is virtual and would name only a base class if called from that base's
    // constructor. The wrapper made by create() has no meta-object of its own, so T is named, as
    // in "ZqViewController.0" for the first.
    m_description = QString::fromLatin1(metaObject()->className()) + QLatin1Char('.')
                    + QString::number(g_descriptionCounter);
    ++g_descriptionCounter;
}

qint64 ZqViewControllerBase::descriptionCounter()
{
    return g_descriptionCounter;
}

void ZqViewControllerBase::setRepresentedObject(const QVariant &object)
{
    const QVariant old = m_representedObject;
    // The old observers go while the member still holds the old object, and the new ones come
    // after it holds the new. Setting an equal object again leaves the observers alone but still
    // emits the signal.
    if (!zqIsSameRepresentedObject(object, old) && old.isValid())
        removeRepresentedObjectObservers();
    m_representedObject = object;
    Q_EMIT representedObjectChanged();
    if (!zqIsSameRepresentedObject(m_representedObject, old) && m_representedObject.isValid())
        addRepresentedObjectObservers();
}

void ZqViewControllerBase::teardownBeforeDestruction()
{
    setRepresentedObject(QVariant());
    m_library.reset();
}

void ZqViewControllerBase::runTeardownOnce()
{
    if (m_tornDown)
        return;
    // Set before the work starts, so that a call arriving during the teardown returns at once.
    m_tornDown = true;
    // From here on the view no longer names this controller: a half-destroyed one must not get actions.
    if (m_view)
        m_view->setProperty(controllerProperty, QVariant());
    teardownBeforeDestruction();
}
