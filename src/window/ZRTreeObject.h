// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class ManagedObjectContext;
class QMimeData;
class QThread;
class ZRTreeObject;
using ZRTreeObjectPtr = std::shared_ptr<ZRTreeObject>;

// Where a badge count can come from one grouped count of the section instead of a count of its own: the
// documents whose `key` holds `value` (a record uid; none: documents without such a record). For the key
// "tagsJson" the value is a tag uid the documents' tag set holds. With a range, the documents whose date
// under `key` lies in [rangeStart, rangeEnd) (a period of the journal). The badge predicate stays the
// authority: a node counted alone gives the same number.
struct ZRBadgeGroup {
    QString key;
    std::optional<QString> value;
    std::optional<QDateTime> rangeStart;
    std::optional<QDateTime> rangeEnd;
};

// What a drop on a node would do, shown while documents are dragged over it.
enum class ZRDragOperation { none, link, remove };

// One node of the source tree: a section header, a smart filter, a contact, category or tag, a period of
// the journal or the recent imports. It carries what the outline shows, the document filter and sort order
// the list takes while it is selected, and the predicate counted for its badge. The factory builds a tree
// on a worker and hands it to the main thread, which owns it from then on; the badge pass may read `uid`,
// `badgePredicate` and `children` on a worker. Nodes hold their children; the parent link is weak.
class ZRTreeObject : public QObject, public std::enable_shared_from_this<ZRTreeObject>
{
    Q_OBJECT
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString badge READ badgeText WRITE setBadgeText NOTIFY badgeChanged)
    Q_PROPERTY(bool dimmed READ dimmed WRITE setDimmed NOTIFY dimmedChanged)
    Q_PROPERTY(bool editableTitle READ editableTitle WRITE setEditableTitle NOTIFY editableTitleChanged)

public:
    // No title: the localised "Untitled". Titles made on a worker are given here, never through
    // setTitle(), which announces renames to the main thread's observers.
    explicit ZRTreeObject(const std::optional<QString> &title = std::nullopt);
    ~ZRTreeObject() override;

    const QList<ZRTreeObjectPtr> &children() const { return m_children; }

    void setChildren(QList<ZRTreeObjectPtr> children);
    void appendChild(ZRTreeObjectPtr child);

    // The stored uid, or the title while none is stored.
    QString uid() const { return m_uid.value_or(m_title); }

    bool hasStoredUid() const { return m_uid.has_value(); }

    void setUid(const QString &uid) { storeUid(uid); }

    // After this the title answers as uid.
    void clearUid() { storeUid(std::nullopt); }

    ZRTreeObject *parentNode() const { return m_parentNode.lock().get(); }

    bool sourceGroup() const { return m_sourceGroup; }

    void setSourceGroup(bool sourceGroup) { m_sourceGroup = sourceGroup; }

    const QString &title() const { return m_title; }

    // A changed title is logged and posted as zq_setTreeNodeTitle with the node as sender and, under
    // "node", in the user info.
    void setTitle(const QString &title);

    // Shows the record's stored title (after a sync, say) without announcing a rename, so that nothing is
    // written back. True when the title changed.
    bool refreshTitle(const QString &title);

    // None for no badge, an empty text or "0".
    std::optional<QString> badge() const;
    void setBadge(const std::optional<QString> &badge);

    QString badgeText() const { return badge().value_or(QString()); }

    void setBadgeText(const QString &badge) { setBadge(badge); }

    const std::optional<Predicate> &badgePredicate() const { return m_badgePredicate; }

    void setBadgePredicate(const std::optional<Predicate> &predicate) { m_badgePredicate = predicate; }

    const std::optional<ZRBadgeGroup> &badgeGroup() const { return m_badgeGroup; }

    void setBadgeGroup(const std::optional<ZRBadgeGroup> &group) { m_badgeGroup = group; }

    // The name of the node's icon in the application's images ("Action" until one is set); the view turns
    // it into an icon on the main thread.
    const QString &imageName() const { return m_imageName; }

    void setImageName(const QString &name) { m_imageName = name; }

    bool dimmed() const { return m_dimmed; }

    void setDimmed(bool dimmed);

    const std::optional<Predicate> &predicate() const { return m_predicate; }

    void setPredicate(const std::optional<Predicate> &predicate);

    const std::optional<QList<SortDescriptor>> &sorting() const { return m_sorting; }

    void setSorting(const std::optional<QList<SortDescriptor>> &sorting) { m_sorting = sorting; }

    bool trash() const { return m_trash; }

    void setTrash(bool trash) { m_trash = trash; }

    // Renamable; on contact, category and tag nodes also the mark of a record's node (the node of
    // documents without one is not).
    bool editableTitle() const { return m_editableTitle; }

    void setEditableTitle(bool editable);

    virtual bool isLeaf() const { return m_children.isEmpty(); }

    virtual QString hashString() const { return uid(); }

    virtual double cellHeight() const { return 20.0; }

    // The outline's cell identifier.
    virtual QString cellName() const;

    virtual QString titleDashboard() const { return m_title; }

    // Sets the parent link throughout the subtree.
    void updateParents();

    // Depth first in display order, the node itself excluded; the block sets its flag to stop. True when
    // the block stopped the walk.
    bool enumerateChildrenRecursive(const std::function<void(ZRTreeObject &node, bool &stop)> &block) const;

    // The first descendant, depth first, whose uid is the text; none for a value that is no text.
    ZRTreeObject *childNodeByUID(const QVariant &value) const;
    ZRTreeObject *childNodeByUID(const QString &uid) const;

    // Drops (documents dragged from the list); `alternate` is the modifier variant (Shift).
    virtual ZRDragOperation acceptsDrop(const QMimeData &data, bool alternate) const;
    virtual bool performDrop(const QMimeData &data,
                             ManagedObjectContext &moc,
                             const std::optional<QString> &libraryUid,
                             bool alternate);

    // Same uid (presence and text), title, dimmed state, children pair by pair and predicate; badge, icon
    // and sorting take no part.
    bool isEqual(const ZRTreeObject &other) const;
    std::size_t hashValue() const;

    QString description() const;

    // Hands the subtree to the thread that will own it (the main thread after a build on a worker); called
    // on the thread the nodes live on.
    void moveTreeToThread(QThread *thread);

Q_SIGNALS:
    void childrenChanged();
    void uidChanged();
    void parentNodeChanged();
    void titleChanged();
    void badgeChanged();
    void dimmedChanged();
    void predicateChanged();
    void editableTitleChanged();

private:
    void storeUid(const std::optional<QString> &uid);
    void setParentNode(const std::shared_ptr<ZRTreeObject> &parent);

    QList<ZRTreeObjectPtr> m_children;
    std::optional<QString> m_uid;
    std::weak_ptr<ZRTreeObject> m_parentNode;
    bool m_sourceGroup = false;
    QString m_title;
    std::optional<QString> m_badge;
    std::optional<Predicate> m_badgePredicate;
    std::optional<ZRBadgeGroup> m_badgeGroup;
    QString m_imageName;
    bool m_dimmed = false;
    std::optional<Predicate> m_predicate;
    std::optional<QList<SortDescriptor>> m_sorting;
    bool m_trash = false;
    bool m_editableTitle = false;
};
