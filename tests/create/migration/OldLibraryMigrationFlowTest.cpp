// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/ui/OldLibraryMigrationFlow.h"

#include "OldLibraryFixture.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/ZqAlerts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives the shared migration flow from its first question through the name panel to the finished
// library, with a handler answering the alerts in place of a user. SetUp builds an old library
// inside a holder folder, offer() starts the flow, and confirm() fills in and accepts the panel
// the flow then shows. The alerts, the answer to give and the addresses opened are kept in the
// fixture, where the callbacks reach them. The flow outlives a single test, so TearDown dismisses
// a panel left open and takes the handler away again.
struct OldLibraryMigrationFlowTest : ::testing::Test {
    QTemporaryDir temp;
    // Members are initialised in the order they are declared: temp must stand before holder, and
    // holder before oldFolder.
    QString holder = temp.filePath(u"Holder.dorvane-kestrum"_s);
    QString oldFolder = holder + u"/Old.dorvane-kestrum"_s;
    QList<ZqAlert> alerts;
    int answer = zqAlertFirstButtonResponse;
    QList<QUrl> opened;
    OldLibraryMigrationFlow &flow = OldLibraryMigrationFlow::shared();

    void SetUp() override
    {
        // The handler reads answer when an alert comes, so a test may still change it after SetUp.
        // It holds this, which is why TearDown has to replace it before the fixture goes.
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.append(alert);
            return answer;
        });
        OldLibraryFixture old(oldFolder);
        old.add(OldLibraryFixture::tagEntity, {{u"uid"_s, u"TAG1"_s}, {u"title"_s, u"Trip"_s}});
    }

    void TearDown() override
    {
        if (ZqLibraryCreatePanel *panel = flow.currentPanel())
            panel->reject();
        zqSetAlertHandler({});
    }

    void offer()
    {
        flow.migrationDorvane1(QUrl::fromLocalFile(oldFolder), nullptr, [this](const QUrl &url) {
            opened.append(url);
        });
    }

    // Confirms the name in the folder; a refusal's warning box is closed as it opens.
    void confirm(const QString &directory, const QString &name)
    {
        ZqLibraryCreatePanel *panel = flow.currentPanel();
        ASSERT_NE(panel, nullptr);
        panel->setDirectory(directory);
        panel->setNameFieldText(name);
        // Queued before accept(), because a warning box that runs its own event loop keeps
        // accept() from returning; only a timer already waiting can fire in that loop and close
        // it. Without a box it does nothing.
        QTimer::singleShot(0, [] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    box->reject();
        });
        panel->accept();
    }
};

TEST_F(OldLibraryMigrationFlowTest, CancelInTheQuestionShowsNoPanel)
{
    answer = zqAlertFirstButtonResponse + 1;
    offer();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].buttons.size(), 2);
    EXPECT_EQ(flow.currentPanel(), nullptr);
}

TEST_F(OldLibraryMigrationFlowTest, TheOldLibraryAndItsParentsAreRefusedBeforeAnythingIsReplaced)
{
    offer();
    ZqLibraryCreatePanel *panel = flow.currentPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nameFieldText(), u"Old.dorvane-kestrum"_s);
    // Has to stay 0: the refusal must come before the question whether to replace the existing
    // item.
    int questions = 0;
    panel->setReplaceQuestion([&](QWidget *, const QString &) {
        ++questions;
        return true; // would trash the item if it were asked
    });
    const QStringList before = OldLibraryFixture::fingerprint(holder);
    // First the old library itself is chosen, then the folder that holds it; replacing either
    // would take the source away. The panel stays open after both refusals, so the third confirm()
    // below can use it again.
    confirm(holder, u"Old.dorvane-kestrum"_s);
    confirm(temp.path(), u"Holder.dorvane-kestrum"_s);
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(panel->chosenUrl());
    EXPECT_EQ(OldLibraryFixture::fingerprint(holder), before);

    QSignalSpy finished(&flow, &OldLibraryMigrationFlow::migrationFinished);
    confirm(temp.path(), u"New.dorvane-kestrum"_s);
    ASSERT_TRUE(finished.wait(20000));
    const QUrl to = QUrl::fromLocalFile(temp.filePath(u"New.dorvane-kestrum"_s));
    EXPECT_EQ(finished.at(0).at(0).toUrl(), to);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_EQ(opened, QList<QUrl>{to});
    EXPECT_TRUE(QFileInfo::exists(to.toLocalFile() + u"/info.json"_s));
    // The same fingerprint after a migration that succeeded: the source was read without changing
    // a file.
    EXPECT_EQ(OldLibraryFixture::fingerprint(holder), before);
}

} // namespace
