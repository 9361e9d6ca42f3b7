// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRDragDestinationTreeObject.h"

#include "TreeTestSupport.h"
#include "foundation/ZqPasteboardTypes.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRStarTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTrashTreeObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace
{

// Checks what dropping documents on a tree node does to them, which drags are taken and which are
// turned away. envelope() packs document uids as the drag data, makeNode() builds the target, and
// state() reads a document back for comparison. The table cases take the state before the drop,
// let the case edit it into the expected one and compare the whole, so a field the case does not
// touch must stay as it was. The single tests cover what the table's start document cannot show,
// and drags that must change nothing. Library uids have to match for a drop to count.
const QString libraryUid = u"library-1"_s;

// Builds the drag data as JSON: the library's uid under "id" and one object per document under
// "items". For library-1 and a document x this is {"id":"library-1","items":[{"id":"x"}]}.
std::unique_ptr<QMimeData> envelope(const QString &fromLibrary, const QStringList &documentUids)
{
    QJsonArray items;
    for (const QString &uid : documentUids)
        items.append(QJsonObject{{u"id"_s, uid}});
    auto data = std::make_unique<QMimeData>();
    data->setData(zqPasteboardType3,
                  QJsonDocument(QJsonObject{{u"id"_s, fromLibrary}, {u"items"_s, items}}).toJson());
    return data;
}

// What a document looks like to the drop table.
struct DocumentState {
    bool star = false;
    bool archived = false;
    QString contact;
    QString category;
    QStringList tags;

    // Compares member by member, and the tags as a list with their order, which is why state()
    // sorts them.
    friend bool operator==(const DocumentState &, const DocumentState &) = default;
};

// GoogleTest finds this by argument lookup and uses it to print both states when a comparison
// fails.
void PrintTo(const DocumentState &s, std::ostream *os)
{
    *os << "star=" << s.star << " archived=" << s.archived << " contact=" << s.contact.toStdString()
        << " category=" << s.category.toStdString() << " tags=" << s.tags.join(u',').toStdString();
}

struct DropFixture : TreeFixture {
    QString contactUid;
    QString categoryUid;

    // Creates the records the nodes of makeNode() stand for. The old contact, the old category and
    // tag-c of furnishedDocument() get no record here, so the documents carry them as bare uids.
    DropFixture()
    {
        contactUid = zqCreateRecord<ContactSchema>(*main, u"contact-a"_s, u"Acme"_s).uid();
        categoryUid = zqCreateRecord<CategorySchema>(*main, u"category-a"_s, u"Travel"_s).uid();
        zqCreateRecord<TagSchema>(*main, u"tag-a"_s, u"Alpha"_s);
        zqCreateRecord<TagSchema>(*main, u"tag-b"_s, u"Beta"_s);
        save();
    }

    // A document with something to clear: a contact, a category and two tags.
    QString furnishedDocument(bool confirmed = false)
    {
        DocumentSchema doc = document(utc(2024, 3, 5));
        doc.setContact(u"contact-old"_s);
        doc.setCategory(u"category-old"_s);
        doc.zqSetTag(u"tag-b"_s, true);
        doc.zqSetTag(u"tag-c"_s, true);
        doc.setConfirmed(confirmed);
        const QString uid = doc.uid();
        save();
        return uid;
    }

    // Reads the document anew, so it sees what a drop left behind. The uid must belong to an
    // existing document, because the lookup result is used without a check.
    DocumentState state(const QString &uid)
    {
        const DocumentSchema doc = *zqGetRecord<DocumentSchema>(main.get(), uid);
        QStringList tags = doc.zqTagsUIDList();
        tags.sort();
        return DocumentState{doc.star(), doc.zqIsArchived(), doc.contact(), doc.category(), tags};
    }
};

using ZRDragDestinationTreeObjectTest = DropFixture;

// The three kinds beginning with "no" are the same node classes as their partners, but with the
// uid "unassigned": a drop there clears the value instead of setting it.
enum class NodeKind { star, trash, category, noCategory, contact, noContact, tag, noTags };

// alternate is the modifier passed to performDrop(). locked makes the test switch the safety mode
// on and use a confirmed document. expected turns the state before the drop into the one wanted
// after it.
struct DropCase {
    const char *name;
    NodeKind kind;
    bool alternate;
    bool locked;
    std::function<void(DocumentState &)> expected;
};

void PrintTo(const DropCase &c, std::ostream *os)
{
    *os << c.name;
}

std::shared_ptr<ZRDragDestinationTreeObject> makeNode(NodeKind kind)
{
    std::shared_ptr<ZRDragDestinationTreeObject> made;
    QString uid;
    bool record = true;
    switch (kind) {
    case NodeKind::star:
        made = std::make_shared<ZRStarTreeObject>(u"Starred"_s);
        record = false;
        break;
    case NodeKind::trash:
        made = std::make_shared<ZRTrashTreeObject>(u"Trash"_s);
        record = false;
        break;
    case NodeKind::category:
    case NodeKind::noCategory:
        made = std::make_shared<ZRCategoryTreeObject>(u"Travel"_s);
        uid = u"category-a"_s;
        record = kind == NodeKind::category;
        break;
    case NodeKind::contact:
    case NodeKind::noContact:
        made = std::make_shared<ZRContactTreeObject>(u"Acme"_s);
        uid = u"contact-a"_s;
        record = kind == NodeKind::contact;
        break;
    case NodeKind::tag:
    case NodeKind::noTags:
        made = std::make_shared<ZRTagTreeObject>(u"Alpha"_s);
        uid = u"tag-a"_s;
        record = kind == NodeKind::tag;
        break;
    }
    // Nodes without a record get the uid "unassigned" and a fixed title. For noTags this gives a
    // tag node titled "Alpha" with the uid "unassigned", so the uid and not the title must decide
    // what the drop does. Star and trash nodes get that uid too.
    made->setUid(record ? uid : u"unassigned"_s);
    made->setEditableTitle(record && !uid.isEmpty());
    return made;
}

class DropTableTest : public DropFixture, public testing::WithParamInterface<DropCase>
{
};

TEST_P(DropTableTest, AppliesTheNodeToEachDocument)
{
    const DropCase &c = GetParam();
    if (c.locked)
        changeSettings([](SettingsSchema &settings) { settings.setSRevisionSafetyMode(1); });
    const QString uid = furnishedDocument(c.locked);
    DocumentState expected = state(uid);
    c.expected(expected);

    const std::shared_ptr<ZRDragDestinationTreeObject> target = makeNode(c.kind);
    // The second uid belongs to no document. The drop must pass over it, still treat the first one
    // and report true; it reports true for a locked document that stays unchanged as well.
    const std::unique_ptr<QMimeData> data = envelope(libraryUid, {uid, u"no-such-document"_s});
    EXPECT_TRUE(target->performDrop(*data, *main, libraryUid, c.alternate));
    EXPECT_FALSE(main->hasChanges()); // saved
    EXPECT_EQ(state(uid), expected);
}

const auto unchanged = [](DocumentState &) {};

// The start document has tag-b and tag-c, no star and is not archived. So TagAdds ends with three
// tags, while removing tag-a or restoring from the trash changes nothing here. The lock holds back
// every kind of change in the table but the star. The case names become test names, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DropTableTest,
    testing::Values(
        DropCase{"StarStars", NodeKind::star, false, false, [](DocumentState &s) { s.star = true; }},
        DropCase{"StarModifierUnstars",
                 NodeKind::star,
                 true,
                 false,
                 [](DocumentState &s) { s.star = false; }},
        DropCase{"StarIgnoresTheLock", NodeKind::star, false, true, [](DocumentState &s) { s.star = true; }},
        DropCase{"TrashArchives", NodeKind::trash, false, false, [](DocumentState &s) { s.archived = true; }},
        DropCase{"TrashModifierRestores", NodeKind::trash, true, false, unchanged},
        DropCase{"TrashLeavesLocked", NodeKind::trash, false, true, unchanged},
        DropCase{"CategorySets",
                 NodeKind::category,
                 false,
                 false,
                 [](DocumentState &s) { s.category = u"category-a"_s; }},
        DropCase{"CategoryModifierSetsToo",
                 NodeKind::category,
                 true,
                 false,
                 [](DocumentState &s) { s.category = u"category-a"_s; }},
        DropCase{"NoCategoryClears",
                 NodeKind::noCategory,
                 false,
                 false,
                 [](DocumentState &s) { s.category = QString(); }},
        DropCase{"CategoryLeavesLocked", NodeKind::category, false, true, unchanged},
        DropCase{"ContactSets",
                 NodeKind::contact,
                 false,
                 false,
                 [](DocumentState &s) { s.contact = u"contact-a"_s; }},
        DropCase{"NoContactClears",
                 NodeKind::noContact,
                 true,
                 false,
                 [](DocumentState &s) { s.contact = QString(); }},
        DropCase{"ContactLeavesLocked", NodeKind::contact, false, true, unchanged},
        DropCase{"TagAdds",
                 NodeKind::tag,
                 false,
                 false,
                 [](DocumentState &s) {
                     // Written in sorted order, as state() delivers the tags.
                     s.tags = QStringList{u"tag-a"_s, u"tag-b"_s, u"tag-c"_s};
                 }},
        DropCase{"TagModifierRemovesOnlyThatTag", NodeKind::tag, true, false, unchanged},
        DropCase{"NoTagsClearsEveryTag",
                 NodeKind::noTags,
                 false,
                 false,
                 [](DocumentState &s) { s.tags.clear(); }},
        DropCase{"TagLeavesLocked", NodeKind::tag, false, true, unchanged},
        DropCase{"NoTagsLeavesLocked", NodeKind::noTags, false, true, unchanged}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZRDragDestinationTreeObjectTest, TagModifierRemovesTheTag)
{
    const QString uid = furnishedDocument();
    const std::shared_ptr<ZRDragDestinationTreeObject> tagB = makeNode(NodeKind::tag);
    // makeNode() gives the tag node tag-a, which the document lacks, so the uid is changed to a
    // tag it does have. Of tag-b and tag-c just tag-c may remain.
    tagB->setUid(u"tag-b"_s);
    EXPECT_TRUE(tagB->performDrop(*envelope(libraryUid, {uid}), *main, libraryUid, true));
    EXPECT_EQ(state(uid).tags, QStringList{u"tag-c"_s});
}

TEST_F(ZRDragDestinationTreeObjectTest, ContextMenuAppliesTheSameRulesByUid)
{
    const QString uid = furnishedDocument();
    const std::shared_ptr<ZRDragDestinationTreeObject> star = makeNode(NodeKind::star);
    // One known document is enough for true, even beside a missing one; with none found, as in the
    // last call, the result is false. The star set here is what gives the modifier call something
    // to take away.
    EXPECT_TRUE(star->applyToDocuments(*main, {uid, u"missing"_s}, false));
    EXPECT_TRUE(state(uid).star);
    EXPECT_TRUE(star->applyToDocuments(*main, {uid}, true));
    EXPECT_FALSE(state(uid).star);
    EXPECT_FALSE(star->applyToDocuments(*main, {u"missing"_s}, false));
    EXPECT_FALSE(main->hasChanges());
}

TEST_F(ZRDragDestinationTreeObjectTest, TrashModifierRestoresAnArchivedDocument)
{
    const QString uid = furnishedDocument();
    const std::shared_ptr<ZRDragDestinationTreeObject> trash = makeNode(NodeKind::trash);
    // The document has to be archived first, or restoring it would prove nothing; the assertion
    // after it stops the test if that fails.
    ASSERT_TRUE(trash->performDrop(*envelope(libraryUid, {uid}), *main, libraryUid, false));
    ASSERT_TRUE(state(uid).archived);
    EXPECT_TRUE(trash->performDrop(*envelope(libraryUid, {uid}), *main, libraryUid, true));
    EXPECT_FALSE(state(uid).archived);
}

TEST_F(ZRDragDestinationTreeObjectTest, DragsFromElsewhereChangeNothing)
{
    const QString uid = furnishedDocument();
    const DocumentState before = state(uid);
    const std::shared_ptr<ZRDragDestinationTreeObject> star = makeNode(NodeKind::star);

    QMimeData notOurs;
    notOurs.setText(uid);
    QMimeData otherShape;
    // The library matches and the JSON is valid, but the second item is a bare string instead of
    // an object with an id.
    otherShape.setData(zqPasteboardType3, R"({"id":"library-1","items":[{"id":"x"}, "y"]})");
    QMimeData garbage;
    garbage.setData(zqPasteboardType3, "not json");

    struct Case {
        const char *name;
        const QMimeData *data;
        std::optional<QString> library;
    };

    // The cases keep plain pointers, so these owners must live until the loop has ended.
    const std::unique_ptr<QMimeData> otherLibrary = envelope(u"library-2"_s, {uid});
    const std::unique_ptr<QMimeData> ours = envelope(libraryUid, {uid});
    const Case cases[] = {{"AnotherLibrary", otherLibrary.get(), libraryUid},
                          {"NoLibraryOpen", ours.get(), std::nullopt},
                          {"ForeignType", &notOurs, libraryUid},
                          {"ItemsOfAnotherShape", &otherShape, libraryUid},
                          {"Unreadable", &garbage, libraryUid}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(star->performDrop(*c.data, *main, c.library, false));
        EXPECT_EQ(state(uid), before);
    }
    // The drag is in order here, but none of its documents exists, so the result is false; in the
    // table one known document beside an unknown one gives true.
    EXPECT_FALSE(star->performDrop(*envelope(libraryUid, {u"missing"_s}), *main, libraryUid, false));
}

TEST_F(ZRDragDestinationTreeObjectTest, AcceptsOnlyTheApplicationsDocumentDrags)
{
    // An empty list of documents is enough: whether a node accepts a drag is settled by its data
    // format, before the items matter.
    const std::unique_ptr<QMimeData> ours = envelope(libraryUid, {});
    QMimeData text;
    text.setText(u"hello"_s);
    for (NodeKind kind : {NodeKind::star, NodeKind::trash, NodeKind::category, NodeKind::contact}) {
        const std::shared_ptr<ZRDragDestinationTreeObject> target = makeNode(kind);
        EXPECT_EQ(target->acceptsDrop(*ours, false), ZRDragOperation::link);
        EXPECT_EQ(target->acceptsDrop(*ours, true), ZRDragOperation::link);
        EXPECT_EQ(target->acceptsDrop(text, false), ZRDragOperation::none);
    }
    const std::shared_ptr<ZRDragDestinationTreeObject> tag = makeNode(NodeKind::tag);
    EXPECT_EQ(tag->acceptsDrop(*ours, false), ZRDragOperation::link);
    // Of the kinds tried here, just the tag node announces a removal under the modifier. A star
    // node still answers link, although its drop then takes the star away.
    EXPECT_EQ(tag->acceptsDrop(*ours, true), ZRDragOperation::remove);
    EXPECT_EQ(tag->acceptsDrop(text, true), ZRDragOperation::none);
    // A plain tree node is no drop target and turns down even the application's own drag.
    EXPECT_EQ(ZRTreeObject(u"All"_s).acceptsDrop(*ours, false), ZRDragOperation::none);
}

} // namespace
