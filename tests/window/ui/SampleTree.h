// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRContactTreeObject.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTreeObject.h"

// A small source tree without a library: All, Library Settings, a contacts section of `contacts` contacts
// (the second one archived, so dimmed) and a tags section with one tag.
inline QList<ZRTreeObjectPtr> sampleTree(int contacts = 3)
{
    // Sets the uid and returns the same object, so that a node can be made and appended in one
    // expression.
    auto node = [](std::shared_ptr<ZRTreeObject> item, const QString &uid) {
        item->setUid(uid);
        return item;
    };
    QList<ZRTreeObjectPtr> content;
    content.append(node(std::make_shared<ZRTreeObject>(QStringLiteral("All")), QStringLiteral("all")));
    content.append(
        node(std::make_shared<ZRTreeObject>(QStringLiteral("Library Settings")), QStringLiteral("settings")));
    auto section = std::make_shared<ZRGroupTreeObject>(QStringLiteral("Contacts"));
    section->setUid(QStringLiteral("contacts"));
    QList<ZRTreeObjectPtr> children;
    // Uids and titles count from 0: with the default of 3 they are c-0, c-1 and c-2, and c-1 is
    // the dimmed one. With fewer than 2 contacts none is dimmed, and with 0 the section stays but
    // has no children.
    for (int i = 0; i < contacts; ++i) {
        auto contact = std::make_shared<ZRContactTreeObject>(QStringLiteral("Contact %1").arg(i));
        contact->setUid(QStringLiteral("c-%1").arg(i));
        contact->setEditableTitle(true);
        contact->setDimmed(i == 1);
        children.append(contact);
    }
    section->setChildren(children);
    content.append(section);
    auto tags = std::make_shared<ZRGroupTreeObject>(QStringLiteral("Tags"));
    tags->setUid(QStringLiteral("tags"));
    auto tag = std::make_shared<ZRTagTreeObject>(QStringLiteral("red"));
    tag->setUid(QStringLiteral("t-1"));
    tag->setEditableTitle(true);
    tags->setChildren({tag});
    content.append(tags);
    // Done last, when the sections have their children, and called on the top-level items only.
    for (const ZRTreeObjectPtr &item : content)
        item->updateParents();
    return content;
}
