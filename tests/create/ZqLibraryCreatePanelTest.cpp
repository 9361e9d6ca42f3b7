// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCreatePanel.h"

#include "create/StateCreate.h"
#include "create/ui/ZqLibraryCreateDialog.h"
#include "create/ui/ZqLibraryCreateView.h"
#include "library/ZqPresentError.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Closes the message box that the next step shows (the timer fires inside its event loop).
void closeNextMessageBox()
{
    // The timer has to be queued before the call that shows the box, because that call does not
    // return until the box closes.
    QTimer::singleShot(0, [] {
        // Only visible message boxes are rejected, so the panel, which is a top-level widget too,
        // stays open. With no box on screen the timer does nothing.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                box->reject();
    });
}

} // namespace

TEST(ZqLibraryCreatePanelTest, NameFollowsTheStorageType)
{
    // The suffix is added only when it is missing: "Books" gains it, and a name that already ends
    // in it is not given a second one.
    EXPECT_EQ(ZqLibraryCreatePanel::nameForStorage(QStringLiteral("Books"), true),
              QStringLiteral("Books.dorvane-kestrum"));
    EXPECT_EQ(ZqLibraryCreatePanel::nameForStorage(QStringLiteral("Books.dorvane-kestrum"), true),
              QStringLiteral("Books.dorvane-kestrum"));
    // Without package storage every occurrence of the suffix goes, not just the one at the end.
    EXPECT_EQ(
        ZqLibraryCreatePanel::nameForStorage(QStringLiteral("A.dorvane-kestrum B.dorvane-kestrum"), false),
        QStringLiteral("A B"));

    StateCreate state;
    ZqLibraryCreatePanel panel(&state);
    // Qt can hold additional form widgets only in its own file dialog, not in the platform's.
    EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
    // A fresh state starts as a package, so the suggested name already carries the suffix.
    EXPECT_TRUE(panel.nameFieldText().endsWith(QStringLiteral(".dorvane-kestrum")));
    panel.setNameFieldText(QStringLiteral("Books.dorvane-kestrum"));
    // Only the state changes here; the panel has to notice and rewrite its own name field, in both
    // directions.
    state.setIsPackage(false);
    EXPECT_EQ(panel.nameFieldText(), QStringLiteral("Books"));
    state.setIsPackage(true);
    EXPECT_EQ(panel.nameFieldText(), QStringLiteral("Books.dorvane-kestrum"));
}

TEST(ZqLibraryCreatePanelTest, ConfirmationChecks)
{
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("Open.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(open));
    StateCreate state;
    ZqLibraryCreatePanel panel(&state);
    // Tells the panel which library counts as open, which the second step below relies on.
    panel.setOpenLibraryFolder([open] { return std::optional<QUrl>(QUrl::fromLocalFile(open)); });
    int questions = 0;
    bool answer = false;
    // Stands in for the replace prompt. It captures by reference, so changing answer later changes
    // the reply without installing it again.
    panel.setReplaceQuestion([&](QWidget *, const QString &) {
        ++questions;
        return answer;
    });
    panel.setDirectory(dir.path());
    panel.show();

    // A password that differs from its confirmation keeps the panel open.
    state.setUseEncryption(true);
    // The confirmation is still empty, which counts as different from "a" once the panel is
    // accepted.
    state.setPassword(QStringLiteral("a"));
    panel.setNameFieldText(QStringLiteral("New.dorvane-kestrum"));
    closeNextMessageBox();
    panel.accept();
    EXPECT_FALSE(panel.chosenUrl());
    // From here the passwords match, so the later steps reach the checks on the name.
    state.setPasswordConfirm(QStringLiteral("a"));

    // The open library is refused without a question, and stays.
    panel.setNameFieldText(QStringLiteral("Open.dorvane-kestrum"));
    closeNextMessageBox();
    panel.accept();
    EXPECT_FALSE(panel.chosenUrl());
    // A count of zero shows that the open library is turned away before the replace question could
    // be asked.
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(QFileInfo::exists(open));

    // An existing item is replaced only when the user says so.
    const QString taken = dir.filePath(QStringLiteral("Taken.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(taken));
    panel.setNameFieldText(QStringLiteral("Taken.dorvane-kestrum"));
    // No message box needs closing here, since the prompt is answered by the function set above.
    panel.accept();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(panel.chosenUrl());
    EXPECT_TRUE(QFileInfo::exists(taken));

    // The same name is accepted again, now with a yes: the old folder is gone from its path and
    // the panel ends with that path as its URL.
    answer = true;
    panel.accept();
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(QFileInfo::exists(taken));
    ASSERT_TRUE(panel.chosenUrl());
    EXPECT_EQ(panel.chosenUrl()->toLocalFile(), taken);
}

// Return in the tax-rate field adds the typed rate and leaves the panel open for the next one; in the
// empty field it ends the panel as Return elsewhere does.
TEST(ZqLibraryCreatePanelTest, ReturnInTheTaxRateFieldAddsTheRateAndKeepsThePanelOpen)
{
    QTemporaryDir dir;
    StateCreate state;
    // Starting without rates means the chips checked below can come only from typing.
    state.setTaxRates({});
    ZqLibraryCreatePanel panel(&state);
    panel.setDirectory(dir.path());
    panel.setNameFieldText(QStringLiteral("Rates.dorvane-kestrum"));
    panel.show();
    // Key focus goes to widgets of the active window, so the panel is activated before the field
    // asks for focus.
    QApplication::setActiveWindow(&panel);
    auto *view = panel.findChild<ZqLibraryCreateView *>();
    ASSERT_NE(view, nullptr);
    QLineEdit *input = view->taxRateInput();
    input->setFocus();
    // 19 and 7 are taken, while 0 is refused; Return must keep the panel open in both cases.
    for (const char *typed : {"19", "7", "0"}) {
        QTest::keyClicks(input, QString::fromLatin1(typed));
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(panel.isVisible()) << typed;
        EXPECT_FALSE(panel.chosenUrl()) << typed;
    }
    // Chips are ordered by value, not by typing: 19 was entered first but comes after 7.
    EXPECT_EQ(view->chipTexts(), (QStringList{QStringLiteral("7\u2009%"), QStringLiteral("19\u2009%")}));
    // The refused rate stays for correcting, and Return there does not end the panel either.
    EXPECT_EQ(input->text(), QStringLiteral("0"));

    // The refused 0 is still in the field and would hold Return back, so it is removed first.
    input->clear();
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(panel.chosenUrl());
    EXPECT_EQ(panel.chosenUrl()->toLocalFile(), dir.filePath(QStringLiteral("Rates.dorvane-kestrum")));
}

TEST(ZqLibraryCreatePanelTest, TheDialogWritesTheLibraryAndOpensIt)
{
    QTemporaryDir dir;
    // The dialog is one shared object, so each test opens its own panel instead of relying on an
    // earlier one.
    ZqLibraryCreateDialog &dialog = ZqLibraryCreateDialog::shared();
    QList<QUrl> opened;
    // Passing true gives a state that is not a package; the second call passes false and gets one.
    dialog.createNewDocument(true, nullptr, [&](const QUrl &url) { opened.append(url); }, {});
    ZqLibraryCreatePanel *panel = dialog.currentPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(dialog.currentState()->isPackage());
    EXPECT_EQ(dialog.currentState()->mode(), StateCreateMode::create);
    // Opening again closes the panel on screen first.
    dialog.createNewDocument(false, nullptr, [&](const QUrl &url) { opened.append(url); }, {});
    ASSERT_TRUE(dialog.currentPanel());
    EXPECT_NE(dialog.currentPanel(), panel);
    // The earlier pointer belongs to the closed panel, so it is fetched again before use.
    panel = dialog.currentPanel();
    EXPECT_TRUE(dialog.currentState()->isPackage());

    // The spy is attached before accept() so that the signal cannot be missed.
    QSignalSpy finished(&dialog, &ZqLibraryCreateDialog::newLibraryFinished);
    panel->setDirectory(dir.path());
    panel->setNameFieldText(QStringLiteral("Mine"));
    dialog.currentState()->setUseEncryption(true);
    dialog.currentState()->setPassword(QStringLiteral("pw"));
    dialog.currentState()->setPasswordConfirm(QStringLiteral("pw"));
    panel->accept();
    // The panel is gone as soon as it is accepted, while the outcome arrives later through the
    // signal, whose second argument tells success.
    EXPECT_FALSE(dialog.currentPanel());
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    const QString path = dir.filePath(QStringLiteral("Mine.dorvane-kestrum"));
    // Both calls append to the same list, so a single entry also shows that the replaced panel
    // opened nothing.
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/info.json")));
}

TEST(ZqLibraryCreatePanelTest, AFailedLibraryIsShownAndNothingOpens)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file.txt")));
    // Opening for writing creates the file on disk, which then blocks the folder path used below.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList alerts;
    zqSetErrorPresenter(
        [&](const ZqErrorPresentation &presentation) { alerts.append(presentation.message); });
    ZqLogRecorder log;
    ZqLibraryCreateDialog &dialog = ZqLibraryCreateDialog::shared();
    QList<QUrl> opened;
    dialog.createNewDocument(false, nullptr, [&](const QUrl &url) { opened.append(url); }, {});
    QSignalSpy finished(&dialog, &ZqLibraryCreateDialog::newLibraryFinished);
    dialog.currentPanel()->setDirectory(dir.path());
    // A folder cannot be made below a file.
    dialog.currentPanel()->setNameFieldText(QStringLiteral("file.txt/Lib"));
    dialog.currentPanel()->accept();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    // The alert may come after the finished signal, so it is polled for instead of checked at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(log.messages(ZqLogLevel_error, QStringLiteral("Failed to create new library at ")).size(), 1);
    // The presenter refers to the local alerts list, so it is removed before that list is
    // destroyed.
    zqSetErrorPresenter({});
}
