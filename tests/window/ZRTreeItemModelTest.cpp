// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeItemModel.h"

#include "TreeTestSupport.h"
#include "foundation/ZqPasteboardTypes.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "window/ZRTreeFactory.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QThread>

using namespace Qt::StringLiterals;

namespace
{

// Feeds a Qt item model with the nodes a factory generates from the fixture's library and checks
// what views would read from it. The constructor turns the contacts section on, so that trees
// built later have it. Tests call content() after their records are saved and pass the result to
// setContent(); indexForUid() then turns a uid into the index used to read roles, flags and drop
// answers. Changes to a node reach views only once the model is told of them.
struct ItemModelFixture : TreeFixture {
    ZRTreeFactory factory;
    ZRTreeItemModel model{nullptr};

    ItemModelFixture()
    {
        changeSettings([](SettingsSchema &settings) { settings.setSShowContact(true); });
    }

    // Generates the tree directly on the test's own thread, with the calendar and current time
    // that build() supplies, so that the dates match the rest of the fixture.
    QList<ZRTreeObjectPtr> content()
    {
        ZRTreeFactory::Options options;
        options.calendar = build().calendar;
        options.now = build().now;
        options.targetThread = QThread::currentThread();
        // The empty second member is the library's closing check, which nothing here needs.
        return factory.generateContent(ZRTreeLibrary{main.get(), {}}, options);
    }
};

using ZRTreeItemModelTest = ItemModelFixture;

TEST_F(ZRTreeItemModelTest, PassesTheItemModelTesterThroughResetsAndChanges)
{
    zqCreateRecord<ContactSchema>(*main, u"c-1"_s, u"Acme"_s);
    document(utc(2024, 2, 3));
    save();
    // The tester is attached before the first setContent(), so it watches every reset and change
    // below; in Fatal mode the first broken rule of the model contract ends the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setContent(content());
    ASSERT_GT(model.rowCount(), 5);
    const QModelIndex contact = model.indexForUid(u"c-1"_s);
    ASSERT_TRUE(contact.isValid());
    EXPECT_EQ(contact.data().toString(), u"Acme"_s);
    EXPECT_EQ(contact.parent().data(ZRTreeItemModel::uidRole).toString(), u"contacts"_s);
    // Going from the index to its row and parent and back must give the same index, otherwise
    // views would lose track of the node.
    EXPECT_EQ(model.index(contact.row(), 0, contact.parent()), contact);

    // The badge is written straight to the node. The spy starts only afterwards, so the one signal
    // it counts comes from badgesChanged().
    model.node(contact)->setBadge(u"3"_s);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.badgesChanged({u"c-1"_s, u"absent"_s});
    ASSERT_EQ(changes.size(), 1) << "one change for the node found, none for the absent uid";
    EXPECT_EQ(changes.front().at(0).toModelIndex(), contact);
    EXPECT_EQ(changes.front().at(2).value<QList<int>>(), QList<int>{ZRTreeItemModel::badgeRole});
    EXPECT_EQ(contact.data(ZRTreeItemModel::badgeRole).toString(), u"3"_s);
    // Only the first call changes anything: the same title again is refused, and so is one made of
    // blanks.
    EXPECT_TRUE(model.setData(contact, u"Acme Ltd"_s));
    EXPECT_FALSE(model.setData(contact, u"Acme Ltd"_s));
    EXPECT_FALSE(model.setData(contact, u"  "_s));
    model.setContent(content());
    model.setContent({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ZRTreeItemModelTest, SectionHeadersAreNotSelectableAndDataRowsAre)
{
    model.setContent(content());

    struct Case {
        QString uid;
        bool selectable;
        bool editable;
        QString cell;
    };

    // The three cases are a plain top-level node, a section header and a child of that section.
    // Only the header differs, in being unselectable and in its cell.
    const Case cases[] = {{u"all"_s, true, false, u"DataCell"_s},
                          {u"contacts"_s, false, false, u"HeaderCell"_s},
                          {u"contacts/unassigned"_s, true, false, u"DataCell"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uid.toStdString());
        const QModelIndex index = model.indexForUid(c.uid);
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(model.flags(index).testFlag(Qt::ItemIsSelectable), c.selectable);
        EXPECT_EQ(model.flags(index).testFlag(Qt::ItemIsEditable), c.editable);
        EXPECT_EQ(index.data(ZRTreeItemModel::cellNameRole).toString(), c.cell);
    }
    EXPECT_FALSE(model.indexForUid(u"nothing"_s).isValid());
}

TEST_F(ZRTreeItemModelTest, DropsNeedANodeAndALibrary)
{
    model.setContent(content());
    QMimeData data;
    data.setData(zqPasteboardType3, QByteArray("{}"));
    // With this index as parent and row -1, Qt means a drop onto the node itself, not between its
    // children.
    const QModelIndex starred = model.indexForUid(u"filter/starred"_s);
    // No library: nothing is accepted.
    EXPECT_FALSE(model.canDropMimeData(&data, Qt::CopyAction, -1, 0, starred));
    // From here on a library is there, so the refusals below must have another cause than the
    // first one.
    model.setDropTarget([this] {
        return std::optional(ZRTreeItemModel::DropTarget{main.get(), std::nullopt});
    });
    // At the top level there is no node to take the drop.
    EXPECT_FALSE(model.canDropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model.dropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()));
    // A node that takes no drops.
    EXPECT_FALSE(model.canDropMimeData(&data, Qt::CopyAction, -1, 0, model.indexForUid(u"all"_s)));
    EXPECT_EQ(model.mimeTypes(), QStringList{zqPasteboardType3});
}

} // namespace
