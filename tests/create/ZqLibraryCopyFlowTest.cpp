// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCopyFlow.h"

#include "LibraryCopyFixtures.h"
#include "create/StateCreate.h"
#include "create/ui/LibraryCopyRequest.h"
#include "create/ui/ZqLibraryCreateDialog.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "library/LibraryFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Follows a copy from the dialog to its outcome: the proposed name, the request built from the
// dialog's state, the places the panel refuses, and the job that writes the copy and opens it. The
// job tests open a library over a folder with a gap in its transactions, run a job and wait for
// its signals. RecordedPrompts answers in place of message boxes and logs what was asked, so that
// the questions can be compared with the result. The last test puts up the real alerts and
// destroys the window beneath them.
ZqJsonValue::Object titled(const QString &uid, qint64 version, const QString &title)
{
    return {{QStringLiteral("_id"), uid},
            {QStringLiteral("_v"), ZqJsonValue(static_cast<long long>(version))},
            {QStringLiteral("_type"), ZqJsonValue("doc")},
            {QStringLiteral("title"), title}};
}

// What the prompts of a copy were asked, and how the test answers.
struct RecordedPrompts {
    QStringList calls;
    // The answer to the retry question. It is no unless a test says otherwise, so a failing job
    // ends after its first attempt.
    bool retry = false;

    // The callbacks hold a pointer to this object, so it must stay at its address and outlive each
    // job that was given them.
    LibraryCopyPrompts prompts()
    {
        LibraryCopyPrompts made;
        made.askToRetryInRepairMode = [this](QWidget *, const std::exception &) {
            calls.append(QStringLiteral("retry?"));
            return retry;
        };
        made.showSkipped = [this](QWidget *, qint64 skipped) {
            calls.append(QStringLiteral("skipped %1").arg(skipped));
        };
        made.showFailure = [this](const std::exception &error) {
            calls.append(QStringLiteral("failed ") + zqDescribe(error));
        };
        return made;
    }
};

// A ready library of the application whose folder other machines filled with transactions.
struct CopyJobTest : ::testing::Test {
    // Must stay the first member: folder and destination are initialised from it, and members are
    // initialised in the order of their declaration.
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library;
    ZqStorageSystem folder{fixture.folderUrl()};
    QString client = zqNewUID();
    RecordedPrompts prompts;
    QList<QUrl> opened;
    QUrl destination = QUrl::fromLocalFile(fixture.root.filePath(QStringLiteral("Copy.dorvane-kestrum")));

    void SetUp() override
    {
        // Leaves out 2 and 3, the two skipped items the tests expect. The files are in place
        // before the library is opened on the folder.
        for (qint64 index : {0, 1, 4})
            folder.zqWrite(
                *folder.transactionFilePath(client, index),
                encodeSyncTransaction({titled(QStringLiteral("d1"), index + 1, QStringLiteral("t"))}));
        library = fixture.openReady();
    }

    void TearDown() override
    {
        // The library is null after a test that closed and released it itself.
        if (library)
            library->close();
    }

    // Runs one copy job to its end; answers whether it wrote the copy.
    bool runJob(const LibraryCopyRequest &request)
    {
        auto *job = new ZqLibraryCopyJob(
            library,
            request,
            prompts.prompts(),
            [this](const QUrl &url) { opened.append(url); },
            nullptr);
        // Both spies are connected before the job starts, so neither signal can slip past them.
        QSignalSpy finished(job, &ZqLibraryCopyJob::copyFinished);
        QSignalSpy retried(job, &ZqLibraryCopyJob::retryStarted);
        job->start();
        // Waiting runs an event loop, so the main thread goes on serving events while the job
        // works.
        EXPECT_TRUE(finished.wait(30000));
        if (finished.isEmpty())
            return false;
        QCoreApplication::processEvents();
        // A retry is a job of its own, delivered as the argument of retryStarted. Its result is
        // then the answer, because the first job ended in the failure that led to the question.
        if (!retried.isEmpty()) {
            QSignalSpy again(retried.at(0).at(0).value<ZqLibraryCopyJob *>(),
                             &ZqLibraryCopyJob::copyFinished);
            EXPECT_TRUE(again.wait(30000));
            return !again.isEmpty() && again.at(0).at(0).toBool();
        }
        return finished.at(0).at(0).toBool();
    }
};

} // namespace

TEST(ZqLibraryCopyFlowTest, ProposesTheNameWithTheAppendix)
{
    // The appendix goes before the library extension, so the copy keeps its type. A name without
    // that extension gets it at the end, and without a URL a fixed name is used.
    const std::pair<std::optional<QUrl>, QString> cases[] = {
        {QUrl::fromLocalFile(QStringLiteral("/data/Expenses 2024.dorvane-kestrum")),
         QStringLiteral("Expenses 2024 Copy.dorvane-kestrum")},
        {QUrl::fromLocalFile(QStringLiteral("/data/Expenses 2024")), QStringLiteral("Expenses 2024 Copy")},
        {std::nullopt, QStringLiteral("Dorvane Kestrum Copy")},
    };
    for (const auto &[url, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(zqProposedCopyName(url), expected);
    }
}

TEST(ZqLibraryCopyFlowTest, TheRequestTakesWhatTheChosenCopyHonours)
{
    StateCreate state;
    state.setOpenAfter(true);
    state.setStripOriginal(true);
    state.setRepairMode(true);
    state.setPassword(QStringLiteral("typed"));
    state.setPasswordConfirm(QStringLiteral("typed"));
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/data/Copy"));

    // One state with every option set is turned into two requests. The stripped copy takes
    // stripOriginal and ignores repairMode, and the full copy does the reverse.
    state.setStripHistory(true);
    LibraryCopyRequest stripped = LibraryCopyRequest::fromState(url, state);
    EXPECT_TRUE(stripped.stripHistory);
    EXPECT_TRUE(stripped.stripOriginal);
    EXPECT_FALSE(stripped.repairMode);
    // Encryption switched off with a password still typed: a plain copy.
    EXPECT_FALSE(stripped.password);

    state.setStripHistory(false);
    state.setUseEncryption(true);
    const LibraryCopyRequest full = LibraryCopyRequest::fromState(url, state);
    EXPECT_FALSE(full.stripOriginal);
    EXPECT_TRUE(full.repairMode);
    EXPECT_TRUE(full.openAfter);
    EXPECT_EQ(full.password, QStringLiteral("typed"));
    EXPECT_EQ(full.destination, url);
}

TEST(ZqLibraryCopyFlowTest, TheDialogProposesTheCopyAndRefusesTheLibraryAndItsFolder)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Expenses.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/transactions")));
    ZqLibraryCreateDialog &dialog = ZqLibraryCreateDialog::shared();
    QList<LibraryCopyRequest> requests;
    // Opens the shared dialog for a copy of the source. One callback tells it where the library
    // lies, the other records the request where the application would start a job.
    const auto open = [&](bool isFolder, bool encrypted) {
        dialog.saveCopyAs(
            isFolder,
            encrypted,
            zqProposedCopyName(QUrl::fromLocalFile(source)),
            nullptr,
            [&] { return std::optional<QUrl>(QUrl::fromLocalFile(source)); },
            [&](const QUrl &url, const StateCreate &state) {
                requests.append(LibraryCopyRequest::fromState(url, state));
            });
        return dialog.currentPanel();
    };

    ZqLibraryCreatePanel *panel = open(true, false);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->nameFieldText(), QStringLiteral("Expenses Copy"));
    // A copy in folder form is no package, and its proposed name loses the extension.
    EXPECT_FALSE(dialog.currentState()->isPackage());

    // The same shared dialog is asked again, so the panel and the state are fetched anew instead
    // of being kept from the first call.
    panel = open(false, true);
    EXPECT_EQ(panel->nameFieldText(), QStringLiteral("Expenses Copy.dorvane-kestrum"));
    EXPECT_EQ(dialog.currentState()->mode(), StateCreateMode::duplicate);
    EXPECT_TRUE(dialog.currentState()->isPackage());
    // A copy of an encrypted library is sealed unless the user says otherwise.
    EXPECT_TRUE(dialog.currentState()->useEncryption());
    // Overrides the proposal, which is why the request at the end carries no password.
    dialog.currentState()->setUseEncryption(false);

    panel->setDirectory(dir.path());
    for (const QString &name : {QStringLiteral("Expenses.dorvane-kestrum"), QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        // From within transactions, .. leads back to the library folder. Both rows therefore name
        // the library, once directly and once by a path that has to be resolved before it can be
        // recognised.
        panel->setDirectory(name == u".." ? source + QStringLiteral("/transactions") : dir.path());
        panel->setNameFieldText(name);
        // Queued before accept() because the refusal is a modal box that holds accept() until it
        // is closed. The timer fires in the box's own event loop and dismisses it.
        QTimer::singleShot(0, [] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    box->reject();
        });
        panel->accept();
        // A refusal must neither pass a request on nor touch the library on disk.
        EXPECT_TRUE(requests.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/transactions")));
    }

    panel->setDirectory(dir.path());
    panel->setNameFieldText(QStringLiteral("Expenses Copy.dorvane-kestrum"));
    panel->accept();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].destination.toLocalFile(),
              dir.filePath(QStringLiteral("Expenses Copy.dorvane-kestrum")));
    EXPECT_FALSE(requests[0].password);
    // Accepting a permitted place ends the panel, whereas the refusals above left it open for
    // another name.
    EXPECT_FALSE(dialog.currentPanel());
}

TEST_F(CopyJobTest, ACompleteCopyIsReportedThenOpened)
{
    LibraryCopyRequest request;
    request.destination = destination;
    request.openAfter = true;

    EXPECT_TRUE(runJob(request));

    // Transactions 2 and 3 were missing: the user hears of them before the copy opens.
    EXPECT_EQ(prompts.calls, QStringList{QStringLiteral("skipped 2")});
    EXPECT_EQ(opened, QList<QUrl>{destination});
    EXPECT_TRUE(LibraryReadBack(destination).verify().passed());
}

TEST_F(CopyJobTest, AFailedCopyIsShownAndNothingOpens)
{
    folder.zqWrite(*folder.transactionFilePath(client, 1), "damaged");
    LibraryCopyRequest request;
    request.destination = destination;
    request.openAfter = true;

    EXPECT_FALSE(runJob(request));

    ASSERT_EQ(prompts.calls.size(), 2);
    // The question comes first. Only after it is answered with no is the failure shown, and the
    // damaged file has left nothing at the destination.
    EXPECT_EQ(prompts.calls[0], QStringLiteral("retry?"));
    EXPECT_TRUE(prompts.calls[1].startsWith(QStringLiteral("failed ")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(destination.toLocalFile()));
}

TEST_F(CopyJobTest, ARetryInRepairModeSkipsTheDamagedTransaction)
{
    folder.zqWrite(*folder.transactionFilePath(client, 1), "damaged");
    prompts.retry = true;
    LibraryCopyRequest request;
    request.destination = destination;
    request.openAfter = true;

    EXPECT_TRUE(runJob(request));

    // Three items: the absent 2 and 3, and the damaged 1 that the second run passes over. No
    // failure is shown, since the retry succeeded.
    EXPECT_EQ(prompts.calls, (QStringList{QStringLiteral("retry?"), QStringLiteral("skipped 3")}));
    EXPECT_EQ(opened, QList<QUrl>{destination});
}

TEST_F(CopyJobTest, AStrippedCopyOfTheOpenLibraryOpens)
{
    LibraryCopyRequest request;
    request.destination = destination;
    request.stripHistory = true;
    request.openAfter = true;

    EXPECT_TRUE(runJob(request));

    // Nothing is reported as skipped, although 2 and 3 are absent here too.
    EXPECT_TRUE(prompts.calls.isEmpty());
    EXPECT_EQ(opened, QList<QUrl>{destination});
    ZqStorageSystem copy(destination);
    // The stripped copy holds a single client and is a workspace of its own, while a full copy
    // keeps the workspace id of its source.
    EXPECT_EQ(copy.zqStorageClientIdList(false).size(), 1);
    EXPECT_NE(copy.loadInfoFile().workspaceId, fixture.info.workspaceId);
}

TEST_F(CopyJobTest, ACopyOfAClosedLibraryIsNotMade)
{
    // The job still gets a library object, but a closed one. It has to finish with false, without
    // a question or a failure message.
    library->close();
    LibraryCopyRequest request;
    request.destination = destination;

    EXPECT_FALSE(runJob(request));
    EXPECT_TRUE(prompts.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(destination.toLocalFile()));
    // Already closed above; releasing it keeps TearDown from closing it a second time.
    library.reset();
}

// The copy's questions sit on the library window, which may close while one is up (the library opened
// from the desktop, a full re-sync): the question goes with it, answers no, and nothing is left behind.
TEST(LibraryCopyPromptsTest, AQuestionWhoseWindowGoesAnswersNo)
{
    const LibraryCopyPrompts prompts = LibraryCopyPrompts::alerts();
    for (const bool retryQuestion : {true, false}) {
        SCOPED_TRACE(retryQuestion ? "retry in repair mode" : "skipped items");
        auto *window = new QWidget;
        window->show();
        // Becomes null when the window is destroyed. The timer uses it to reach the window, and
        // the check below uses it to see that the window is gone.
        const QPointer<QWidget> guard(window);
        // Both prompts block until their box closes, so the window has to be deleted from within
        // the box's event loop. The application is the timer's context, which does not depend on
        // the window.
        QTimer::singleShot(0, qApp, [guard] { delete guard.data(); });
        if (retryQuestion)
            EXPECT_FALSE(prompts.askToRetryInRepairMode(window, std::runtime_error("disk full")));
        else
            prompts.showSkipped(window, 3);
        EXPECT_FALSE(guard);
        // The box must be gone along with its window and not linger as the active modal widget.
        EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    }
}
