// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRListNode.h"

#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRJournalTreeObject.h"
#include "window/ZRTagTreeObject.h"

// Gets the tree node out of a represented object and reduces it to the uid and kind that the
// filter bar works with. The pointer returned does not own the node, so its holder must outlive
// the use.
ZRTreeObject *zrTreeObject(const QVariant &representedObject)
{
    if (representedObject.metaType() == QMetaType::fromType<ZRTreeObjectPtr>())
        return representedObject.value<ZRTreeObjectPtr>().get();
    if (!representedObject.isValid()
        || !representedObject.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    // Gives null for a QObject of another class.
    return qobject_cast<ZRTreeObject *>(representedObject.value<QObject *>());
}

ZRFilterNode zrFilterNode(const ZRTreeObject &node)
{
    ZRFilterNode filterNode;
    filterNode.identity = node.uid();
    // The first matching class decides; a node of none of them keeps the default kind.
    if (dynamic_cast<const ZRCategoryTreeObject *>(&node))
        filterNode.kind = ZRFilterNode::Kind::category;
    else if (dynamic_cast<const ZRContactTreeObject *>(&node))
        filterNode.kind = ZRFilterNode::Kind::contact;
    else if (dynamic_cast<const ZRTagTreeObject *>(&node))
        filterNode.kind = ZRFilterNode::Kind::tag;
    else if (dynamic_cast<const ZRJournalTreeObject *>(&node))
        filterNode.kind = ZRFilterNode::Kind::period;
    return filterNode;
}
