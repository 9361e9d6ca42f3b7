// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContextTestSupport.h"
#include "foundation/ZRUndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

using Told = std::pair<ManagedObject *, QString>;

// Collects what the value signal tells, in order, for as long as it lives.
class ValueRecorder
{
public:
    explicit ValueRecorder(ManagedObjectContext &context)
        : m_receiver(std::make_unique<QObject>())
    {
        QObject::connect(
            &context,
            &ManagedObjectContext::objectValueChanged,
            m_receiver.get(),
            [this](ManagedObject *object, const QString &key) { told.emplace_back(object, key); });
    }

    std::vector<Told> told;

private:
    std::unique_ptr<QObject> m_receiver;
};

class ManagedObjectContextMergeTest : public ::testing::Test, public ContextFixtureBase
{
protected:
    // The one event the spy caught since it was last asked, which must be exactly one.
    static ObjectsDidChangeEvent takeEvent(QSignalSpy &spy)
    {
        EXPECT_EQ(spy.count(), 1);
        return spy.isEmpty() ? ObjectsDidChangeEvent{}
                             : spy.takeFirst().first().value<ObjectsDidChangeEvent>();
    }

    static const ObjectChange *changeOf(const ChangeSet &set, const ManagedObject *object)
    {
        for (const ObjectChange &change : set.updated)
            if (change.object == object)
                return &change;
        return nullptr;
    }

    static QHash<QString, StoreValue> texts(std::initializer_list<std::pair<QString, StoreValue>> values)
    {
        QHash<QString, StoreValue> hash;
        for (const auto &[key, value] : values)
            hash.insert(key, value);
        return hash;
    }
};

// A merged save's undo restores its values newest first, signalling each, and its redo puts them back in
// the order they were merged: the same whether or not the value signal had receivers during the merge
// (without any, the merge may keep its undo in fewer actions).
class MergedUndoTest : public ManagedObjectContextMergeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MergedUndoTest, UndoAndRedoTellEveryValueInTurn)
{
    const bool receiverDuringMerge = GetParam();
    seed(u"DocumentSchema"_s,
         {{{"title", u"A0"_s}, {"notes", u"a0"_s}}, {{"title", u"B0"_s}, {"notes", u"b0"_s}}});
    const QList<ManagedObject *> inMain = main->fetch(requestFor(u"DocumentSchema"_s));
    ASSERT_EQ(inMain.size(), 2);
    ManagedObject *a = inMain[0]->value(u"title"_s) == StoreValue(u"A0"_s) ? inMain[0] : inMain[1];
    ManagedObject *b = a == inMain[0] ? inMain[1] : inMain[0];
    main->processPendingChanges();

    std::unique_ptr<ValueRecorder> recorder;
    if (receiverDuringMerge)
        recorder = std::make_unique<ValueRecorder>(*main);
    auto child = main->makePrivateChild();
    child->performAndWait([&] {
        for (ManagedObject *document : child->fetch(requestFor(u"DocumentSchema"_s))) {
            if (document->value(u"title"_s) == StoreValue(u"A0"_s)) {
                document->setValue(u"title"_s, u"A1"_s);
                document->setValue(u"notes"_s, u"a1"_s);
            }
        }
        for (ManagedObject *document : child->fetch(requestFor(u"DocumentSchema"_s, u"title == 'B0'"_s)))
            document->setValue(u"title"_s, u"B1"_s);
        ASSERT_TRUE(child->save());
    });
    main->processPendingChanges();
    EXPECT_EQ(a->value(u"title"_s), StoreValue(u"A1"_s));
    EXPECT_EQ(a->value(u"notes"_s), StoreValue(u"a1"_s));
    EXPECT_EQ(b->value(u"title"_s), StoreValue(u"B1"_s));

    // The child's objects in the order they changed, each one's keys in the entity's order.
    const EntityDescription &entity = a->entity();
    const bool titleFirst = entity.attributeIndex(u"title"_s) < entity.attributeIndex(u"notes"_s);
    const std::vector<Told> merged = {{a, titleFirst ? u"title"_s : u"notes"_s},
                                      {a, titleFirst ? u"notes"_s : u"title"_s},
                                      {b, u"title"_s}};
    if (recorder) {
        EXPECT_EQ(recorder->told, merged);
    }
    recorder = std::make_unique<ValueRecorder>(*main);

    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    main->undoManager()->undo();
    EXPECT_EQ(recorder->told, std::vector<Told>(merged.rbegin(), merged.rend()));
    EXPECT_EQ(a->value(u"title"_s), StoreValue(u"A0"_s));
    EXPECT_EQ(a->value(u"notes"_s), StoreValue(u"a0"_s));
    EXPECT_EQ(b->value(u"title"_s), StoreValue(u"B0"_s));
    main->processPendingChanges();
    auto event = takeEvent(changes);
    ASSERT_EQ(event.changeSets.size(), 1);
    ASSERT_EQ(event.changeSets.front().updated.size(), 2);
    EXPECT_EQ(event.changeSets.front().updated[0].object, b) << "the newest value is undone first";
    EXPECT_EQ(changeOf(event.changeSets.front(), a)->oldValues,
              texts({{u"title"_s, u"A1"_s}, {u"notes"_s, u"a1"_s}}));
    EXPECT_EQ(changeOf(event.changeSets.front(), b)->oldValues, texts({{u"title"_s, u"B1"_s}}));

    recorder->told.clear();
    ASSERT_TRUE(main->undoManager()->canRedo());
    main->undoManager()->redo();
    EXPECT_EQ(recorder->told, merged);
    EXPECT_EQ(a->value(u"title"_s), StoreValue(u"A1"_s));
    EXPECT_EQ(a->value(u"notes"_s), StoreValue(u"a1"_s));
    EXPECT_EQ(b->value(u"title"_s), StoreValue(u"B1"_s));
    main->processPendingChanges();
    event = takeEvent(changes);
    ASSERT_EQ(event.changeSets.size(), 1);
    EXPECT_EQ(changeOf(event.changeSets.front(), a)->oldValues,
              texts({{u"title"_s, u"A0"_s}, {u"notes"_s, u"a0"_s}}));

    // Undone again, and saved: the store has the values from before the merge.
    main->undoManager()->undo();
    ASSERT_TRUE(main->save());
    const std::vector<StoreRecord> rows = store->fetchByPrimaryKeys({a->objectID().primaryKey()});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().value(u"notes"_s), StoreValue(u"a0"_s));
}

INSTANTIATE_TEST_SUITE_P(ValueReceivers,
                         MergedUndoTest,
                         ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "WithReceiverDuringMerge" : "WithoutReceiverDuringMerge";
                         });

// An observer of a remote merge's event changes a merged object; the change belongs to the remote
// changes still, so that until the next report the object has pending changes of both origins. Each
// origin keeps its own first old values.
TEST_F(ManagedObjectContextMergeTest, EachOriginKeepsItsOwnOldValuesOfAnObjectChangedUnderBoth)
{
    seed(u"DocumentSchema"_s,
         {{{"title", u"T0"_s}, {"notes", u"N0"_s}}, {{"title", u"B0"_s}, {"notes", u"M0"_s}}});
    ManagedObject *a = main->fetch(requestFor(u"DocumentSchema"_s, u"title == 'T0'"_s)).front();
    ManagedObject *b = main->fetch(requestFor(u"DocumentSchema"_s, u"title == 'B0'"_s)).front();
    main->processPendingChanges();

    bool observed = false;
    QObject observer;
    QObject::connect(main.get(),
                     &ManagedObjectContext::objectsDidChange,
                     &observer,
                     [&](const ObjectsDidChangeEvent &event) {
                         if (observed || event.changeSets.front().origin != ChangeOrigin::remote)
                             return;
                         observed = true;
                         a->setValue(u"notes"_s, u"Observer"_s);
                     });
    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    auto child = main->makePrivateChild();
    child->setRemoteChangeMode(true);
    child->performAndWait([&] {
        child->fetch(requestFor(u"DocumentSchema"_s, u"title == 'T0'"_s))
            .front()
            ->setValue(u"title"_s, u"Remote"_s);
        ASSERT_TRUE(child->save());
    });
    ASSERT_TRUE(observed);
    const auto merged = takeEvent(changes);
    ASSERT_EQ(merged.changeSets.size(), 1);
    EXPECT_EQ(changeOf(merged.changeSets.front(), a)->oldValues, texts({{u"title"_s, u"T0"_s}}));

    // Local changes now: another object first, so that the two origins list the object at different
    // places, then the object again and again.
    b->setValue(u"notes"_s, u"Local B"_s);
    a->setValue(u"title"_s, u"Local"_s);
    a->setValue(u"notes"_s, u"Local notes"_s);
    a->setValue(u"title"_s, u"Local again"_s);
    main->processPendingChanges();
    const auto event = takeEvent(changes);
    ASSERT_EQ(event.changeSets.size(), 2);
    const ChangeSet &local = event.changeSets[0];
    const ChangeSet &remote = event.changeSets[1];
    EXPECT_EQ(local.origin, ChangeOrigin::local);
    EXPECT_EQ(remote.origin, ChangeOrigin::remote);
    ASSERT_EQ(local.updated.size(), 2);
    EXPECT_EQ(local.updated[0].object, b);
    EXPECT_EQ(local.updated[0].oldValues, texts({{u"notes"_s, u"M0"_s}}));
    EXPECT_EQ(local.updated[1].object, a);
    EXPECT_EQ(local.updated[1].oldValues, texts({{u"title"_s, u"Remote"_s}, {u"notes"_s, u"Observer"_s}}));
    ASSERT_EQ(remote.updated.size(), 1);
    EXPECT_EQ(remote.updated[0].object, a);
    EXPECT_EQ(remote.updated[0].oldValues, texts({{u"notes"_s, u"N0"_s}}));

    // Both reported: the next change of the object is noted afresh.
    a->setValue(u"title"_s, u"Last"_s);
    main->processPendingChanges();
    const auto last = takeEvent(changes);
    ASSERT_EQ(last.changeSets.size(), 1);
    ASSERT_EQ(last.changeSets.front().updated.size(), 1);
    EXPECT_EQ(last.changeSets.front().updated[0].oldValues, texts({{u"title"_s, u"Local again"_s}}));
}

// The root saves title "B" over a record the middle context still holds as "A"; a grandchild reads "B"
// (from the store: the middle context did not change the title), sets "A" and saves through the middle
// context. What it saved reaches the store, whether or not the middle context has a pending change of
// its own to the record.
class SavedThroughOutOfDateMiddleTest : public ManagedObjectContextMergeTest,
                                        public ::testing::WithParamInterface<bool>
{
};

TEST_P(SavedThroughOutOfDateMiddleTest, TheGrandchildsValueReachesTheStore)
{
    const bool middleHasItsOwnChange = GetParam();
    seed(u"DocumentSchema"_s, {{{"title", u"A"_s}, {"notes", u"n0"_s}}});
    auto middle = main->makePrivateChild();
    middle->performAndWait([&] {
        ManagedObject *held = middle->fetch(requestFor(u"DocumentSchema"_s)).front();
        EXPECT_EQ(held->value(u"title"_s), StoreValue(u"A"_s));
        if (middleHasItsOwnChange)
            held->setValue(u"notes"_s, u"middle"_s);
    });
    ManagedObject *root = main->fetch(requestFor(u"DocumentSchema"_s)).front();
    root->setValue(u"title"_s, u"B"_s);
    ASSERT_TRUE(main->save());

    {
        auto grandchild = middle->makePrivateChild();
        grandchild->performAndWait([&] {
            ManagedObject *read = grandchild->fetch(requestFor(u"DocumentSchema"_s)).front();
            ASSERT_EQ(read->value(u"title"_s), StoreValue(u"B"_s));
            read->setValue(u"title"_s, u"A"_s);
            ASSERT_TRUE(grandchild->save());
        });
    }
    middle->performAndWait([&] { ASSERT_TRUE(middle->save()); });
    ASSERT_TRUE(main->save());

    EXPECT_EQ(root->value(u"title"_s), StoreValue(u"A"_s));
    const std::vector<StoreRecord> stored = store->fetch(requestFor(u"DocumentSchema"_s));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().value(u"title"_s), StoreValue(u"A"_s));
    EXPECT_EQ(stored.front().value(u"notes"_s), StoreValue(middleHasItsOwnChange ? u"middle"_s : u"n0"_s));
}

INSTANTIATE_TEST_SUITE_P(MiddleContext, SavedThroughOutOfDateMiddleTest, ::testing::Bool());

} // namespace
