// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentTypeSchema.h"

#include "ModelTestSupport.h"
#include "model/DocumentSchema.h"

namespace
{

using DocumentTypeSchemaTest = ModelFixture;

// Counts through the given context, so for a private child it has to run inside performAndWait, as
// the first test does. The predicate looks at the uid alone, which means a record flagged as
// deleted is counted too.
std::int64_t plainTypeCount(ManagedObjectContext &context)
{
    FetchRequest request = DocumentTypeSchema::fetchRequest();
    request.predicate = Predicate::fromFormat(QStringLiteral("uid = %@"),
                                              {QString::fromLatin1(DocumentSchema::plainDocumentTypeUid)});
    return context.count(request);
}

// Asks for the type twice: on the main context, where it is made, and on a child after it has been
// flagged as deleted. The count of 1 at the end shows that the second call added nothing.
TEST_F(DocumentTypeSchemaTest, DefaultDocumentTypeIsMadeOnceWithItsTitleAndFoundWhenDeleted)
{
    const DocumentTypeSchema made = DocumentTypeSchema::zqDefaultDocumentType(*main);
    EXPECT_EQ(made.uid(), QString::fromLatin1(DocumentSchema::plainDocumentTypeUid));
    EXPECT_EQ(made.title(), QStringLiteral("Document"));
    EXPECT_EQ(made.via(), QStringLiteral("singleton"));
    EXPECT_EQ(made.name(), QStringLiteral("document"));
    ASSERT_TRUE(main->save());

    DocumentTypeSchema(made).setZqIsDeleted(true);
    ASSERT_TRUE(main->save());
    std::unique_ptr<ManagedObjectContext> child = main->makePrivateChild();
    QString foundUid;
    // Called from the main thread on a private context: it waits on the child's queue.
    const DocumentTypeSchema found = DocumentTypeSchema::zqDefaultDocumentType(*child);
    // The found record belongs to the child, so its attributes are read on the child's queue. The
    // uid is copied out so that it can be compared after the block has ended.
    child->performAndWait([&] {
        foundUid = found.uid();
        EXPECT_TRUE(found.zqIsDeleted()) << "a deleted type is found, not made again";
    });
    EXPECT_EQ(foundUid, made.uid());
    child->performAndWait([&] { EXPECT_EQ(plainTypeCount(*child), 1); });
}

// Both children ask before either has saved, so the second call cannot lean on a save made by the
// first.
TEST_F(DocumentTypeSchemaTest, ChildrenThatBothMissTheDefaultTypeShareOneRecord)
{
    std::unique_ptr<ManagedObjectContext> first = main->makePrivateChild();
    std::unique_ptr<ManagedObjectContext> second = main->makePrivateChild();
    const DocumentTypeSchema inFirst = DocumentTypeSchema::zqDefaultDocumentType(*first);
    const DocumentTypeSchema inSecond = DocumentTypeSchema::zqDefaultDocumentType(*second);
    for (ManagedObjectContext *child : {first.get(), second.get()}) {
        const DocumentTypeSchema &type = child == first.get() ? inFirst : inSecond;
        child->performAndWait([&] {
            // Each child must get an object of its own context, even though both objects stand for
            // the same record.
            EXPECT_EQ(type.object()->context(), child);
            EXPECT_EQ(type.uid(), QString::fromLatin1(DocumentSchema::plainDocumentTypeUid));
            EXPECT_EQ(type.name(), QStringLiteral("document"));
            QString error;
            EXPECT_TRUE(child->save(&error)) << error.toStdString();
        });
    }
    // The children saved only into main; this save writes the result to the store. A count of 2
    // would mean that each child had brought its own record.
    ASSERT_TRUE(main->save());
    EXPECT_EQ(plainTypeCount(*main), 1);
}

} // namespace
