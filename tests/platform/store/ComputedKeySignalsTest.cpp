// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContextTestSupport.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectsDidChangeEvent.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A model with a chain of derived values: net from gross and tax, its text from net.
std::shared_ptr<ModelDescription> modelWithComputedKeys()
{
    std::shared_ptr<ModelDescription> model = loadShippedModel();
    // The first link of the chain hangs on stored keys, the second only on zqNet, so a changed tax
    // reaches netString by way of zqNet.
    model->addComputedKey(u"DocumentSchema"_s, u"zqNet"_s, {u"gross"_s, u"tax"_s});
    model->addComputedKey(u"DocumentSchema"_s, u"netString"_s, {u"zqNet"_s});
    model->addComputedKey(u"BaseSchema"_s, u"zqIsDeleted"_s, {u"deleted_"_s});
    return model;
}

// The members are built in the order folder, store, main, each from the one before, and are
// destroyed in reverse: the context goes before the store and the store before the folder holding
// its file.
class ComputedKeySignalsTest : public testing::Test
{
protected:
    ComputedKeySignalsTest()
        : store(std::make_shared<SqliteStore>(folder.filePath(u"library.sqlite"_s), modelWithComputedKeys()))
        , main(ManagedObjectContext::makeMainContext(store))
    {
    }

    // The keys the value signal named, in order.
    static QStringList keysOf(const QSignalSpy &spy)
    {
        QStringList keys;
        for (const QList<QVariant> &arguments : spy)
            keys.append(arguments.at(1).toString());
        return keys;
    }

    ManagedObject *savedDocument()
    {
        ManagedObject *document = main->insertObject(u"DocumentSchema"_s);
        document->setValue(u"uid"_s, u"D1"_s);
        EXPECT_TRUE(main->save());
        // Delivers the notifications of the insertion now, so that a spy made afterwards counts
        // only the changes of the test itself.
        main->processPendingChanges();
        return document;
    }

    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
};

// One assignment and the keys the value signal must then name: the assigned key first, the derived
// ones after it by name. That is why netString stands before zqNet, although it is derived from
// it.
struct SignalCase {
    const char *key;
    StoreValue value;
    QStringList told;
};

TEST_F(ComputedKeySignalsTest, AChangedKeyIsFollowedByTheValuesDerivedFromIt)
{
    ManagedObject *document = savedDocument();
    // The rows build on each other, since all of them write to the same document: the second gross
    // row is no change only because the first has already set 10.
    const SignalCase cases[] = {
        {"gross", dec("10"), {u"gross"_s, u"netString"_s, u"zqNet"_s}},
        {"gross", dec("10"), {}}, // the same value is no change
        {"tax", dec("2"), {u"tax"_s, u"netString"_s, u"zqNet"_s}},
        {"deleted_", true, {u"deleted_"_s, u"zqIsDeleted"_s}}, // declared on the parent entity
        {"title", u"Coffee"_s, {u"title"_s}},
    };
    for (const SignalCase &signalCase : cases) {
        // A new spy for each row keeps the signals of earlier rows out of the comparison.
        QSignalSpy values(main.get(), &ManagedObjectContext::objectValueChanged);
        document->setValue(QString::fromLatin1(signalCase.key), signalCase.value);
        EXPECT_EQ(keysOf(values), signalCase.told) << signalCase.key;
        for (const QList<QVariant> &arguments : values)
            EXPECT_EQ(arguments.at(0).value<ManagedObject *>(), document);
    }
}

TEST_F(ComputedKeySignalsTest, TheChangeEventNamesTheDerivedValues)
{
    ManagedObject *document = savedDocument();
    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    document->setValue(u"tax"_s, dec("1"));
    document->setValue(u"notes"_s, u"n"_s);
    main->processPendingChanges();
    // Both assignments are gathered until processPendingChanges() and arrive as one event with one
    // updated object, not as one event for each key.
    ASSERT_EQ(changes.count(), 1);
    const auto event = changes.front().front().value<ObjectsDidChangeEvent>();
    ASSERT_EQ(event.changeSets.size(), 1);
    ASSERT_EQ(event.changeSets.front().updated.size(), 1);
    const ObjectChange &change = event.changeSets.front().updated.front();
    // Both derived keys come from tax; notes has none. The two old values counted below are those
    // of tax and notes.
    EXPECT_EQ(change.computedKeys, (QStringList{u"netString"_s, u"zqNet"_s}));
    EXPECT_EQ(change.oldValues.keys().size(), 2) << "computed keys carry no old values";
}

// The child works on its own object for the record. Its save has to carry the change to the
// parent's object, with the derived keys named as if the value had been set there.
TEST_F(ComputedKeySignalsTest, AChildsSaveTellsTheMainContextsViews)
{
    ManagedObject *document = savedDocument();
    auto child = main->makePrivateChild();
    QSignalSpy values(main.get(), &ManagedObjectContext::objectValueChanged);
    child->performAndWait([&] {
        child->fetch(requestFor(u"DocumentSchema"_s)).front()->setValue(u"gross"_s, dec("5"));
        ASSERT_TRUE(child->save());
    });
    EXPECT_EQ(keysOf(values), (QStringList{u"gross"_s, u"netString"_s, u"zqNet"_s}));
    // The signal carries the main context's object, which is the one its views hold, not the
    // child's.
    EXPECT_EQ(values.front().at(0).value<ManagedObject *>(), document);
}

} // namespace
