// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRLibraryController.h"

#include "app/FakeLibraryFactory.h"
#include "app/ZRLibraryControllerError.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqUserDefaults.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// What a completion delivered. The flag is needed because a request that is still waiting and an
// answer with null pointers would otherwise look alike.
struct Outcome {
    std::shared_ptr<ZRLibraryDocument> library;
    std::exception_ptr error;
    bool called = false;
};

// Reduces an error to the controller's own case. No error and a foreign error both give nullopt,
// so comparing the result with a case fails for either.
std::optional<ZRLibraryControllerError::Case> controllerCase(const std::exception_ptr &error)
{
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, so "no error" has to skip the
        // throw.
        if (error)
            std::rethrow_exception(error);
    } catch (const ZRLibraryControllerError &controllerError) {
        return controllerError.errorCase();
    } catch (...) {
        return std::nullopt; // any other error is no controller error
    }
    return std::nullopt;
}

class ZRLibraryControllerTest : public testing::Test
{
protected:
    ZRLibraryControllerTest()
    {
        // Captures errors as "title: message" strings in place of showing them. The presentation
        // test matches on this joined form.
        m_controller.setErrorPresenter([this](const QString &title, const QString &message) {
            m_presented.append(title + u": "_s + message);
        });
    }

    // Builds a completion that replaces the whole Outcome and ignores the bool. It keeps a
    // reference, so the Outcome must live until the request is answered. When one Outcome is
    // reused, its flag stays true from the earlier answer.
    ZRLibraryController::Completion record(Outcome &outcome)
    {
        return [&outcome](std::shared_ptr<ZRLibraryDocument> library, bool, std::exception_ptr error) {
            outcome = {std::move(library), std::move(error), true};
        };
    }

    static QUrl library(const char *name)
    {
        return QUrl::fromLocalFile(u"/libraries/"_s + QLatin1String(name));
    }

    // Reads the stored setting directly, not through the controller, so the tests see what was
    // really remembered.
    QString lastURL() const
    {
        return m_defaults.stringValue(QString::fromLatin1(ZRLibraryController::lastOpenDocumentURLKey));
    }

    // An open that had to wait is handed over through the event loop, so tests call this before
    // they look for its request at the factory.
    void runQueued() { QCoreApplication::processEvents(); }

    // Declaration order matters from here on: the settings need the folder, and the controller
    // needs the factory and the settings. Destruction runs the other way round.
    QTemporaryDir m_folder;
    ZqUserDefaults m_defaults{m_folder.filePath(u"settings.ini"_s)};
    // Shared with the controller, so a test can inspect the pending requests and decide when and
    // how each one is answered.
    std::shared_ptr<FakeLibraryFactory> m_factory = std::make_shared<FakeLibraryFactory>();
    ZRLibraryController m_controller{m_factory, m_defaults};
    QStringList m_presented;
};

TEST_F(ZRLibraryControllerTest, OpensRemembersAndListsTheLibrary)
{
    Outcome outcome;
    QSignalSpy accepted(&m_controller, &ZRLibraryController::openAccepted);
    m_controller.openDocument(library("a"), true, record(outcome));
    EXPECT_EQ(m_controller.currentlyOpening(), 1);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(lastURL(), library("a").toString()); // remembered before it opened
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_TRUE(m_factory->requests.front().display);

    // The fake answers within this call, so the completion, the count and the lists can be checked
    // without running the event loop.
    const auto opened = m_factory->succeed();
    EXPECT_TRUE(outcome.called);
    EXPECT_EQ(outcome.library, opened);
    EXPECT_EQ(m_controller.currentlyOpening(), 0);
    EXPECT_EQ(m_controller.currentDocument(), opened);
    EXPECT_EQ(m_controller.recentDocumentURLs(), QList<QUrl>{library("a")});
}

TEST_F(ZRLibraryControllerTest, SecondOpenWhileOneRunsIsHandedOverAfterwards)
{
    ZqLogRecorder log;
    Outcome first;
    Outcome second;
    m_controller.openDocument(library("a"), true, record(first));
    m_controller.openDocument(library("b"), false, record(second));
    // The count covers waiting requests as well as running ones: two are counted while the factory
    // has seen only one.
    EXPECT_EQ(m_controller.currentlyOpening(), 2);
    EXPECT_EQ(m_factory->requests.size(), 1u); // b waits
    EXPECT_EQ(lastURL(), library("a").toString());
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#open Waiting to open "_s).size(), 1);

    const auto a = m_factory->succeed();
    EXPECT_TRUE(first.called);
    // Finishing the first open does not start the second inside the same call; that takes a turn
    // of the event loop.
    EXPECT_FALSE(second.called);
    runQueued();

    // b closes a before it opens.
    EXPECT_EQ(a->closeRequests, 1);
    // Still one entry, but a different one: the answered request for a has left the queue and b's
    // has taken its place.
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, library("b"));
    EXPECT_FALSE(m_factory->requests.front().display);
    EXPECT_EQ(lastURL(), library("b").toString());

    const auto b = m_factory->succeed();
    EXPECT_TRUE(second.called);
    EXPECT_EQ(m_controller.documents(), QList<std::shared_ptr<ZRLibraryDocument>>{b});
    EXPECT_EQ(m_controller.currentlyOpening(), 0);
    // The most recent library comes first, and a stays listed although it was closed to make room
    // for b.
    EXPECT_EQ(m_controller.recentDocumentURLs(), (QList<QUrl>{library("b"), library("a")}));
}

TEST_F(ZRLibraryControllerTest, OpenWhileALibraryClosesWaitsUntilItHasClosed)
{
    ZqLogRecorder log;
    Outcome first;
    Outcome second;
    m_controller.openDocument(library("a"), true, record(first));
    const auto a = m_factory->succeed();
    runQueued();
    // a closes by itself (its window went) and serves queued work meanwhile, a later launch among it.
    a->setState(ZRLibraryDocument::State::closing);
    // Here no other open is running; the closing library alone must hold this one back. It is
    // counted as opening at once, but the factory sees nothing yet.
    m_controller.openDocument(library("b"), true, record(second));
    runQueued();
    EXPECT_EQ(a->closeRequests, 0); // closing a second time would let it go under its own close
    EXPECT_TRUE(m_factory->requests.empty());
    EXPECT_EQ(m_controller.currentlyOpening(), 1);
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#open Waiting to open "_s).size(), 1);

    // Reaching the closed state is what releases the waiting open, again by way of the event loop.
    a->setState(ZRLibraryDocument::State::closed);
    runQueued();
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, library("b"));
    m_factory->succeed();
    EXPECT_TRUE(second.called);
    EXPECT_EQ(m_controller.documents().size(), 1);
}

TEST_F(ZRLibraryControllerTest, RefusedCloseAbortsTheOpenAsCancelled)
{
    Outcome first;
    m_controller.openDocument(library("a"), true, record(first));
    const auto a = m_factory->succeed();
    // With nothing else in progress, the next open asks this library to close straight away, so
    // the refusal ends that open before openDocument returns.
    a->refuseClose = true;

    Outcome second;
    m_controller.openDocument(library("b"), true, record(second));
    EXPECT_TRUE(second.called);
    EXPECT_FALSE(second.library);
    EXPECT_EQ(controllerCase(second.error), ZRLibraryControllerError::Case::cancelled);
    EXPECT_TRUE(m_factory->requests.empty()); // b was never opened
    // The refusal leaves the open library in place, and the cancelled request is no longer
    // counted.
    EXPECT_EQ(m_controller.documents(), QList<std::shared_ptr<ZRLibraryDocument>>{a});
    EXPECT_EQ(m_controller.currentlyOpening(), 0);

    // The next request is accepted again.
    a->refuseClose = false;
    Outcome third;
    m_controller.openDocument(library("c"), true, record(third));
    // The request gets through without running the event loop, which shows that the cancelled open
    // left nothing behind that would make later ones wait.
    EXPECT_EQ(m_factory->requests.size(), 1u);
}

TEST_F(ZRLibraryControllerTest, FailedOpenReportsTheErrorAndKeepsTheRememberedURL)
{
    Outcome outcome;
    m_controller.openDocument(library("gone"), true, record(outcome));
    // The URL is remembered when the open is accepted, but the recent list is filled only on
    // success. A failure therefore leaves the first set and the second empty.
    m_factory->fail(std::make_exception_ptr(UserFacingError(u"missingLibrary"_s, u"T"_s, u"gone"_s)));
    EXPECT_TRUE(outcome.called);
    ASSERT_TRUE(outcome.error);
    try {
        // An error of another type would escape the handler and be reported by the test framework
        // as a failure.
        std::rethrow_exception(outcome.error);
    } catch (const UserFacingError &error) {
        EXPECT_EQ(error.caseName(), u"missingLibrary"_s); // the factory's own error reaches the caller
    }
    EXPECT_EQ(lastURL(), library("gone").toString());
    EXPECT_TRUE(m_controller.recentDocumentURLs().isEmpty());
    EXPECT_EQ(m_controller.currentlyOpening(), 0);
}

TEST_F(ZRLibraryControllerTest, ReopeningTheOpenLibraryClosesItFirst)
{
    Outcome outcome;
    m_controller.openDocument(library("a"), true, record(outcome));
    const auto first = m_factory->succeed();
    // The same URL gets no shortcut: the open library is closed and a new request goes to the
    // factory.
    m_controller.openDocument(library("a"), true, record(outcome));
    EXPECT_EQ(first->closeRequests, 1);
    const auto second = m_factory->succeed();
    // The first library is still held here, so its address cannot be reused and differing pointers
    // do mean two objects.
    EXPECT_NE(first, second);
    // Opening a URL again does not add a second entry for it.
    EXPECT_EQ(m_controller.recentDocumentURLs(), QList<QUrl>{library("a")});
}

TEST_F(ZRLibraryControllerTest, LibraryThatClosesByItselfLeavesTheList)
{
    Outcome outcome;
    m_controller.openDocument(library("a"), true, record(outcome));
    const auto a = m_factory->succeed();
    a->setState(ZRLibraryDocument::State::closed);
    // The entry goes during the state change itself, with no event loop turn in between.
    EXPECT_TRUE(m_controller.documents().isEmpty());
}

TEST_F(ZRLibraryControllerTest, LibraryHeldOnlyByTheListOutlivesItsOwnClosedSignal)
{
    Outcome outcome;
    m_controller.openDocument(library("a"), true, record(outcome));
    // A raw and a weak pointer let the test drive and watch the library without owning it. The
    // inner scope, the fake's list and the Outcome each give up their reference before the signal.
    FakeLibrary *raw = nullptr;
    std::weak_ptr<FakeLibrary> watched;
    {
        const auto a = m_factory->succeed();
        raw = a.get();
        watched = a;
    }
    m_factory->opened.clear();
    outcome = {};
    // The list holds the last reference: leaving it must not end the library inside its own signal.
    raw->setState(ZRLibraryDocument::State::closed);
    EXPECT_TRUE(m_controller.documents().isEmpty());
    // The library has left the list but is still alive, so its last reference must be held until
    // posted events are delivered.
    EXPECT_FALSE(watched.expired());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(watched.expired());
}

TEST_F(ZRLibraryControllerTest, RecentListIsCapped)
{
    // Opens three more than the limit. The last index is the limit plus two, so /l/12 as the
    // newest entry goes with a limit of ten, and /l/0 to /l/2 have dropped out.
    for (int index = 0; index < ZRLibraryController::maximumRecentLibraries + 3; ++index) {
        // May be local to the loop because the request is answered before the iteration ends.
        Outcome outcome;
        m_controller.openDocument(QUrl::fromLocalFile(u"/l/"_s + QString::number(index)),
                                  true,
                                  record(outcome));
        m_factory->succeed();
    }
    const QList<QUrl> recent = m_controller.recentDocumentURLs();
    ASSERT_EQ(recent.size(), ZRLibraryController::maximumRecentLibraries);
    EXPECT_EQ(recent.constFirst(), QUrl::fromLocalFile(u"/l/12"_s));
}

TEST_F(ZRLibraryControllerTest, ErrorsAreLoggedAndShown)
{
    ZqLogRecorder log;
    // Every error is shown, the controller's own cases among them.
    const std::vector<std::exception_ptr> errors = {
        std::make_exception_ptr(ZRLibraryControllerError(ZRLibraryControllerError::Case::cancelled)),
        std::make_exception_ptr(UserFacingError(u"storageFailed"_s, u"Title"_s, u"Storage failed"_s)),
        std::make_exception_ptr(std::runtime_error("plain")),
    };
    for (const auto &error : errors)
        EXPECT_FALSE(m_controller.presentError(error));
    ASSERT_EQ(m_presented.size(), 3);
    EXPECT_TRUE(m_presented.at(1).startsWith(u"Title: Storage failed"_s));
    // A plain standard exception has no title or message of its own kind, so its what() text must
    // end the shown message.
    EXPECT_TRUE(m_presented.at(2).endsWith(u"plain"_s));
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"Library Error "_s).size(), 3);
}

} // namespace
