// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeObject.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"

#include <QHash>
#include <QThread>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace
{

// Stores the value; true when it differed, so that the caller announces the change.
template <typename Value> bool changeValue(Value &field, const Value &value)
{
    // Setting an equal value stops here without a signal, so a binding that writes a value back
    // does not set off another round.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Only a missing title becomes "Untitled"; an empty text is kept as it is.
ZRTreeObject::ZRTreeObject(const std::optional<QString> &title)
    : m_title(title ? *title : zqLocalized(u"Untitled"_s))
    , m_imageName(u"Action"_s)
{
}

ZRTreeObject::~ZRTreeObject() = default;

// Does not link the new children to this node. Call updateParents() once the tree is assembled, or
// parentNode() stays null or keeps its old value. The same goes for appendChild().
void ZRTreeObject::setChildren(QList<ZRTreeObjectPtr> children)
{
    m_children = std::move(children);
    Q_EMIT childrenChanged();
}

void ZRTreeObject::appendChild(ZRTreeObjectPtr child)
{
    m_children.append(std::move(child));
    Q_EMIT childrenChanged();
}

void ZRTreeObject::storeUid(const std::optional<QString> &uid)
{
    // Compares the stored uid, not the answer of uid(): storing a uid equal to the title still
    // emits, since the node now has one of its own.
    if (changeValue(m_uid, uid))
        Q_EMIT uidChanged();
}

void ZRTreeObject::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    // The title is stored before the signal and the notification go out, so observers that read it
    // back from the node get the new one.
    m_title = title;
    Q_EMIT titleChanged();
    zqLogLine(ZqLogLevel_info,
              u"ZRTreeObject: TITLE changed to '"_s + title + u"' (uid: "_s + uid() + u")"_s);
    // The sender is compared by identity only; the node itself travels under "node" for the observers.
    ZqNotificationCenter::defaultCenter().post(zq_setTreeNodeTitle,
                                               this,
                                               {{u"node"_s, QVariant::fromValue<QObject *>(this)}});
}

bool ZRTreeObject::refreshTitle(const QString &title)
{
    if (!changeValue(m_title, title))
        return false;
    Q_EMIT titleChanged();
    return true;
}

std::optional<QString> ZRTreeObject::badge() const
{
    // Filtered on reading; m_badge keeps the raw text. A change from "0" to none therefore emits
    // badgeChanged although the visible badge stays the same.
    if (!m_badge || m_badge->isEmpty() || *m_badge == u"0"_s)
        return std::nullopt;
    return m_badge;
}

void ZRTreeObject::setBadge(const std::optional<QString> &badge)
{
    if (changeValue(m_badge, badge))
        Q_EMIT badgeChanged();
}

void ZRTreeObject::setDimmed(bool dimmed)
{
    if (changeValue(m_dimmed, dimmed))
        Q_EMIT dimmedChanged();
}

void ZRTreeObject::setPredicate(const std::optional<Predicate> &predicate)
{
    // Stored and announced without a comparison, so setting the same predicate again also emits.
    m_predicate = predicate;
    Q_EMIT predicateChanged();
}

void ZRTreeObject::setEditableTitle(bool editable)
{
    if (changeValue(m_editableTitle, editable))
        Q_EMIT editableTitleChanged();
}

QString ZRTreeObject::cellName() const
{
    return m_sourceGroup ? u"HeaderCell"_s : u"DataCell"_s;
}

// A parent that has been destroyed counts as null here. The link is weak because parents own their
// children; an owning link back would keep both alive for good.
void ZRTreeObject::setParentNode(const std::shared_ptr<ZRTreeObject> &parent)
{
    if (m_parentNode.lock() == parent)
        return;
    m_parentNode = parent;
    Q_EMIT parentNodeChanged();
}

void ZRTreeObject::updateParents()
{
    // The node must already be owned by a shared pointer, otherwise this throws std::bad_weak_ptr.
    // The node's own parent link is left alone.
    const std::shared_ptr<ZRTreeObject> self = shared_from_this();
    for (const ZRTreeObjectPtr &child : std::as_const(m_children)) {
        child->updateParents();
        child->setParentNode(self);
    }
}

bool ZRTreeObject::enumerateChildrenRecursive(
    const std::function<void(ZRTreeObject &node, bool &stop)> &block) const
{
    // The loop runs over the live list, so the block must not add or remove children of a node
    // whose children are being walked.
    for (const ZRTreeObjectPtr &child : m_children) {
        bool stop = false;
        block(*child, stop);
        // A stop deeper down comes back as true and ends the loops of the levels above as well.
        if (stop || child->enumerateChildrenRecursive(block))
            return true;
    }
    return false;
}

ZRTreeObject *ZRTreeObject::childNodeByUID(const QVariant &value) const
{
    // Without the type test a number would be converted, and 42 would find a node with uid "42".
    if (value.typeId() != QMetaType::QString)
        return nullptr;
    return childNodeByUID(value.toString());
}

// Nodes without a stored uid are matched by title, and of several matches the first in display
// order wins. The pointer does not own the node; it is valid while the tree holds it.
ZRTreeObject *ZRTreeObject::childNodeByUID(const QString &uid) const
{
    for (const ZRTreeObjectPtr &child : m_children) {
        if (child->uid() == uid)
            return child.get();
        if (ZRTreeObject *found = child->childNodeByUID(uid))
            return found;
    }
    return nullptr;
}

// Plain nodes refuse drops. A subclass that accepts them has to override performDrop() too, which
// does nothing here.
ZRDragOperation ZRTreeObject::acceptsDrop(const QMimeData &, bool) const
{
    return ZRDragOperation::none;
}

bool ZRTreeObject::performDrop(const QMimeData &,
                               ManagedObjectContext &,
                               const std::optional<QString> &,
                               bool)
{
    return false;
}

bool ZRTreeObject::isEqual(const ZRTreeObject &other) const
{
    if (&other == this)
        return true;
    // The child counts must match before the loop below indexes both lists. The stored uids are
    // compared, so a node with uid "A" differs from one that is only titled "A".
    if (m_uid != other.m_uid || m_title != other.m_title || m_dimmed != other.m_dimmed
        || m_children.size() != other.m_children.size())
        return false;
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->isEqual(*other.m_children[i]))
            return false;
    }
    if (m_predicate.has_value() != other.m_predicate.has_value())
        return false;
    // Predicates are immutable trees with bound values; their written-out forms are equal exactly when
    // they state the same condition over the same values.
    return !m_predicate || m_predicate->description() == other.m_predicate->description();
}

std::size_t ZRTreeObject::hashValue() const
{
    // Uses a subset of what isEqual() compares, so equal nodes hash alike; nodes that differ only
    // in children, dimming or predicate collide. The value changes with the uid or title.
    return qHashMulti(0, m_uid.has_value(), m_uid.value_or(QString()), m_title);
}

QString ZRTreeObject::description() const
{
    return u"<ZRTreeObject: uid="_s + uid() + u">"_s;
}

void ZRTreeObject::moveTreeToThread(QThread *thread)
{
    // Qt moves an object's QObject children along with it, but tree nodes are linked by shared
    // pointers, so each has to be moved by its own call.
    moveToThread(thread);
    for (const ZRTreeObjectPtr &child : std::as_const(m_children))
        child->moveTreeToThread(thread);
}
