// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRTableView.h"
#include "foundation/ui/ZqView.h"
#include "library/LibraryFixture.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "list/ui/ZRFilterViewController.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/ZqLogRecorder.h"
#include "window/ZRTreeObject.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// An opened library with a few documents, user defaults of its own and a list controller over it that
// is shown (its visible hooks ran), for the list's tests.
class ListFixture : public ::testing::Test
{
protected:
    // A failed ASSERT_TRUE leaves only this function, but googletest then skips the test body and
    // still runs TearDown().
    void SetUp() override
    {
        library = libraryFolder.openReady();
        ASSERT_TRUE(library);
        moc = library->moc().get();
        ASSERT_TRUE(moc);
    }

    // The controllers were made over the library, so they go before it closes. The nodes and the
    // settings are members and are destroyed after this has run, so they are still there while the
    // controllers are deleted. An override has to call this last.
    void TearDown() override
    {
        for (ZRDocumentListViewController *controller : std::as_const(controllers))
            delete controller;
        controllers.clear();
        library->close();
    }

    // Returns the uid, the form in which document() takes a contact. Nothing is saved until save()
    // is called.
    QString contact(const QString &title)
    {
        ContactSchema record(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
        record.setTitle(title);
        return record.uid();
    }

    // The day counts within March 2026, so it has to lie between 1 and 31, and a higher day sorts
    // later. The document starts out confirmed; a test that needs an unconfirmed one has to reset
    // that itself.
    DocumentSchema document(const QString &title, int day, const QString &contactUid = {})
    {
        DocumentSchema record(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        record.setTitle(title);
        record.setDate(QDateTime(QDate(2026, 3, day), QTime(12, 0)));
        record.setConfirmed(true);
        if (!contactUid.isEmpty())
            record.setContact(contactUid);
        return record;
    }

    // The assertion returns from this helper alone: a failed save marks the test as failed, but
    // the test goes on.
    void save() { ASSERT_TRUE(moc->save()); }

    // The appearance hooks are called by hand, in the order of a real appearance, after following
    // the view's visibility is switched off. The fixture owns the result, so a test must not
    // delete it.
    template <typename Controller = ZRDocumentListViewController> Controller *makeList(bool show = true)
    {
        auto *controller = ZqViewControllerBase::create<Controller>(library, &settings);
        controller->setFollowsViewVisibility(false);
        controller->view()->resize(900, 500);
        if (show) {
            controller->view()->show();
            controller->viewWillAppear();
            controller->viewDidAppear();
        }
        controllers.append(controller);
        return controller;
    }

    // Kept until the test ends: a list holds its node weakly, as the source tree owns the nodes.
    std::shared_ptr<ZRTreeObject> node(const QString &uid, const std::optional<Predicate> &predicate = {})
    {
        auto made = std::make_shared<ZRTreeObject>(uid);
        made->setUid(uid);
        made->setPredicate(predicate);
        nodes.append(made);
        return made;
    }

    static void show(ZRDocumentListViewController *list, const std::shared_ptr<ZRTreeObject> &tree)
    {
        // Hands over a bare pointer, so the node has to outlive its use by the list; node() sees
        // to that.
        list->setRepresentedObject(QVariant::fromValue(tree.get()));
    }

    static QStringList titles(const QList<DocumentSchema> &documents)
    {
        QStringList result;
        for (const DocumentSchema &document : documents)
            result << document.title();
        return result;
    }

    LibraryFixture libraryFolder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    ManagedObjectContext *moc = nullptr;
    // Has to stay above the settings, whose initializer asks it for the file path: members are
    // initialized in the order of their declaration.
    QTemporaryDir settingsFolder;
    QSettings settings{settingsFolder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    QList<ZRDocumentListViewController *> controllers;
    QList<std::shared_ptr<ZRTreeObject>> nodes;
};
