// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/CoreDataStack.h"

#include "CoreDataTestSupport.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqThrowException.h"
#include "model/AppWorkspace.h"
#include "model/BaseSchema.h"
#include "model/TagSchema.h"
#include "platform/store/CoreDataError.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "support/ZqLogRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Gives each test a temporary folder, a log recorder and a workspace, along with bundles and paths
// to build a stack from.
class CoreDataStackTest : public ::testing::Test
{
protected:
    // Lies two folders below the temporary one. Neither is made by the fixture, so opening a stack
    // here also tests that missing folders are created.
    QString databasePath() const { return m_folder.filePath(u"data/library/cache.sqlite"_s); }

    QUrl databaseUrl() const { return QUrl::fromLocalFile(databasePath()); }

    // The lines this function itself wrote (the store and the folder helpers log on their own).
    std::vector<ZqLogRecorder::Line> stackLines() const
    {
        // Keeps only lines logged from CoreDataStack.cpp, so that a test can ask for silence there
        // while other code logs as it likes.
        std::vector<ZqLogRecorder::Line> lines;
        for (const ZqLogRecorder::Line &line : m_log.lines())
            if (QString::fromStdString(line.file).endsWith(u"CoreDataStack.cpp"_s))
                lines.push_back(line);
        return lines;
    }

    // A bundle whose model is the shipped one at version 2 with one more document attribute.
    QString newerBundle() const
    {
        QJsonObject model = QJsonDocument::fromJson(readBytes(QStringLiteral(DK_MODEL_FILE))).object();
        // Raising the version marks the model as newer than the one an existing store was made
        // with.
        model[u"version"_s] = model[u"version"_s].toInt() + 1;
        QJsonArray entities = model[u"entities"_s].toArray();
        for (qsizetype i = 0; i < entities.size(); ++i) {
            QJsonObject entity = entities[i].toObject();
            if (entity[u"name"_s] != u"DocumentSchema"_s)
                continue;
            QJsonArray attributes = entity[u"attributes"_s].toArray();
            attributes.append(QJsonObject{{u"name"_s, u"migrationProbe"_s},
                                          {u"type"_s, u"boolean"_s},
                                          {u"default"_s, true}});
            // Qt's JSON arrays and objects are values, so each changed copy has to be put back
            // into its holder: attributes into the entity, the entity into the list, and the list
            // into the model.
            entity[u"attributes"_s] = attributes;
            entities[i] = entity;
        }
        model[u"entities"_s] = entities;
        const QString bundle = m_folder.filePath(u"newer-bundle"_s);
        writeBytes(bundle + u"/model/model.json"_s, QJsonDocument(model).toJson());
        return bundle;
    }

    QTemporaryDir m_folder;
    ZqLogRecorder m_log;
    std::shared_ptr<AppWorkspace> m_workspace = std::make_shared<AppWorkspace>();
};

TEST_F(CoreDataStackTest, MissingFolderIsCreatedAndTheContextIsConfigured)
{
    const std::unique_ptr<ManagedObjectContext> context =
        zqSetupCoreDataStack(databaseUrl(), shippedBundle(), m_workspace);
    ASSERT_TRUE(context);
    EXPECT_TRUE(QFileInfo::exists(databasePath()));
    EXPECT_EQ(context->concurrencyType(), ManagedObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(context->parentContext(), nullptr);
    EXPECT_EQ(zqWorkspace(*context), m_workspace);
    // The cast gives null for any other undo manager as well as for none, so this checks both that
    // one is set and that it is of this type.
    EXPECT_NE(dynamic_cast<ZRUndoManager *>(context->undoManager()), nullptr);
    // The main context reports conflicts as errors, unlike the private child contexts, where
    // changed properties win.
    EXPECT_EQ(context->mergePolicy(), ManagedObjectContext::MergePolicy::errorOnConflict);
    EXPECT_TRUE(context->model().entity(u"BaseSchema"_s)->isComputedKey(u"zqIsDeleted"_s));

    // New records get their insert defaults, and the store takes them.
    TagSchema tag(context->insertObject(QString::fromLatin1(TagSchema::entityName)));
    EXPECT_EQ(tag.uid().size(), 26);
    EXPECT_EQ(tag.title(), QString());
    ASSERT_TRUE(context->save());
    EXPECT_EQ(context->count({QString::fromLatin1(TagSchema::entityName)}), 1);
    EXPECT_TRUE(stackLines().empty());
}

// The model is looked up before anything is made on disk, so a bundle without one leaves not even
// the data folder behind.
TEST_F(CoreDataStackTest, BundleWithoutModelThrowsAndCreatesNothing)
{
    QTemporaryDir emptyBundle;
    try {
        zqSetupCoreDataStack(databaseUrl(), emptyBundle.path(), m_workspace);
        // Reached only if the call returned normally; without it the test would pass when nothing
        // is thrown.
        FAIL() << "a stack without model";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), u"Error finding model in bundle"_s);
    }
    EXPECT_EQ(m_log.messages(ZqLogLevel_error), QStringList{u"Error finding model in bundle"_s});
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(u"data"_s)));
}

TEST_F(CoreDataStackTest, UnloadableModelNamesItsUrlInTheErrorAndTheLog)
{
    const QString bundle = m_folder.filePath(u"broken-bundle"_s);
    const QString modelPath = bundle + u"/model/model.json"_s;
    writeBytes(modelPath, "{ not a model");
    // The message holds the model's location as a URL, not as a plain path, so the expected text
    // is built through QUrl too.
    const QString expected =
        u"Error loading model from bundle at "_s + QUrl::fromLocalFile(modelPath).toString();
    try {
        zqSetupCoreDataStack(databaseUrl(), bundle, m_workspace);
        FAIL() << "a stack with a broken model";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), expected);
    }
    // The thrown message and the logged one must be the same text, and it is logged once.
    EXPECT_EQ(m_log.messages(ZqLogLevel_error), QStringList{expected});
    EXPECT_FALSE(QFileInfo::exists(databasePath()));
}

TEST_F(CoreDataStackTest, FileThatIsNoDatabaseGivesProblemsWithStoreWithoutALogLine)
{
    writeBytes(databasePath(), QByteArray("just some text, no database").repeated(100));
    // Taken before the attempt, so the comparison at the end shows that a failed open neither
    // rewrote nor replaced the file.
    const QByteArray before = readBytes(databasePath());
    try {
        zqSetupCoreDataStack(databaseUrl(), shippedBundle(), m_workspace);
        FAIL() << "a stack over a text file";
    } catch (const CoreDataError &error) {
        // The error carries a case of its own, by which a caller can tell an unusable store from a
        // missing model or folder.
        EXPECT_EQ(error.errorCase(), CoreDataError::Case::problemsWithStore);
    }
    EXPECT_TRUE(stackLines().empty());
    EXPECT_EQ(readBytes(databasePath()), before) << "the caller discards the file, not the stack";
}

TEST_F(CoreDataStackTest, FolderThatCannotBeMadeThrowsTheFolderError)
{
    // A plain file already holds the name of the first folder in the path, so the folders below it
    // cannot be created.
    writeBytes(m_folder.filePath(u"data"_s), "a file where the folder should be");
    // The folder helper's error comes through as it is, and the stack adds no log line of its own.
    EXPECT_THROW(zqSetupCoreDataStack(databaseUrl(), shippedBundle(), m_workspace), ZqFileError);
    EXPECT_TRUE(stackLines().empty());
}

TEST_F(CoreDataStackTest, OlderStoreIsMigratedAndKeepsItsRecords)
{
    QString uid;
    {
        // Lives in its own block, so the first context is destroyed before the same file is opened
        // again with the newer model.
        const std::unique_ptr<ManagedObjectContext> old =
            zqSetupCoreDataStack(databaseUrl(), shippedBundle(), m_workspace);
        ManagedObject *document = old->insertObject(u"DocumentSchema"_s);
        document->setValue(u"title"_s, u"Receipt"_s);
        // The uid is made at insertion, so it is noted here to prove later that the record is the
        // same one and not a new copy.
        uid = BaseSchema(document).uid();
        ASSERT_TRUE(old->save());
    }
    // Same file, but a model one version higher with an added attribute, which makes opening it
    // migrate the store.
    const std::unique_ptr<ManagedObjectContext> context =
        zqSetupCoreDataStack(databaseUrl(), newerBundle(), m_workspace);
    const QList<ManagedObject *> documents = context->fetch({u"DocumentSchema"_s});
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(BaseSchema(documents[0]).uid(), uid);
    EXPECT_EQ(documents[0]->value(u"title"_s), StoreValue(u"Receipt"_s));
    // The record was saved before this attribute existed, so true can only come from the default
    // in the newer model.
    EXPECT_EQ(documents[0]->value(u"migrationProbe"_s), StoreValue(true)) << "the new column has its default";
}

} // namespace
