// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "ImportLibraryOpening.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ZRImport.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportSession.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/ContactSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A real library in a temporary folder, opened with the sync manager and the import module the
// application gives every library, and a folder of source files beside it.
class ImportLibraryFixture
{
public:
    ImportLibraryFixture()
    {
        EXPECT_TRUE(zqWriteImportTestLibrary(libraryPath()));
        EXPECT_TRUE(QDir().mkpath(sourcesPath()));
    }

    ~ImportLibraryFixture()
    {
        ZRImportOperation::setDuplicateQuestion({});
        ZRImportOperation::setTrashMover({});
        close();
    }

    ImportLibraryFixture(const ImportLibraryFixture &) = delete;
    ImportLibraryFixture &operator=(const ImportLibraryFixture &) = delete;

    // A session as an import the user asked for makes it.
    static std::shared_ptr<ZRImportSession> manualSession()
    {
        auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
        session->isManualMode = true;
        return session;
    }

    QString libraryPath() const { return m_root.filePath(QStringLiteral("Books.dorvane-kestrum")); }

    QString sourcesPath() const { return m_root.filePath(QStringLiteral("sources")); }

    static QString bundle()
    {
        return QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
    }

    // Opens the library and waits until it is ready.
    void open()
    {
        library = zqReadImportTestLibrary(libraryPath(), bundle());
        ASSERT_TRUE(QTest::qWaitFor([&] { return library->libraryState() == LibraryState::ready; }, 20000));
    }

    void close()
    {
        if (!library)
            return;
        library->close();
        library.reset();
    }

    ZRImport &module() const { return *static_cast<ZRImport *>(library->importModule()); }

    ManagedObjectContext &moc() const { return *library->moc(); }

    QString writeSource(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(sourcesPath()).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    std::shared_ptr<ZRImportOperation> operationFor(const QString &path,
                                                    const std::shared_ptr<ZRImportSession> &session) const
    {
        auto operation = std::make_shared<ZRImportOperation>(library);
        operation->setUrl(QUrl::fromLocalFile(path));
        operation->setImportSession(session);
        return operation;
    }

    // Queues the operations and runs the main thread until they and the blocks they queued have ended;
    // a run that has not ended after timeout fails the test.
    void run(const std::vector<std::shared_ptr<ZRImportOperation>> &operations, int timeout = 60000) const
    {
        for (const auto &operation : operations)
            module().importQueue().addOperation(operation);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(operations.begin(), operations.end(), [](const auto &o) {
                    return o->isFinished();
                });
            },
            timeout));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void run(const std::shared_ptr<ZRImportOperation> &operation) const { run(std::vector{operation}); }

    // The live documents of the main context.
    QList<DocumentSchema> documents() const
    {
        QList<DocumentSchema> found;
        moc().performAndWait([&] {
            FetchRequest request = DocumentSchema::fetchRequest();
            request.predicate = zqPredicateNotDeleted();
            for (ManagedObject *object : moc().fetch(request))
                found.append(DocumentSchema(object));
        });
        return found;
    }

    // A saved contact with the title and numbers; its uid.
    QString addContact(const QString &title, const QString &iban, const QString &vatId) const
    {
        QString uid;
        moc().performAndWait([&] {
            ContactSchema contact = zqCreateRecord<ContactSchema>(moc(), std::nullopt, title);
            contact.setIban(iban);
            contact.setVatId(vatId);
            uid = contact.uid();
            moc().save();
        });
        return uid;
    }

    // Deletes the document and saves, so that the next case of a table imports into an empty library.
    void removeDocument(const DocumentSchema &doc) const
    {
        moc().performAndWait([&] {
            moc().deleteObject(doc.object());
            moc().save();
        });
    }

    QStringList transactionFiles() const
    {
        QStringList files;
        QDirIterator it(QDir(libraryPath()).filePath(QStringLiteral("transactions")),
                        {QStringLiteral("*.dat")},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }

    // Source files go to this list instead of the trash.
    const QStringList &recordTrash()
    {
        ZRImportOperation::setTrashMover([this](const QString &path) {
            m_trashed.append(path);
            return true;
        });
        return m_trashed;
    }

    std::shared_ptr<ZRDorvaneLibrary> library;

private:
    QStringList m_trashed;
    QTemporaryDir m_root;
};
