// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqLibraryOpenPanel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Checks a folder dialog for libraries: its mode and filters, and that its chosen address follows
// the last outcome of exec(). The tests turn the native dialog off, so that Qt's own widget
// handles selecting, accepting and rejecting.
TEST(ZqLibraryOpenPanelTest, ChoosesOneFolderFilteredToLibraryPackages)
{
    ZqLibraryOpenPanel panel;
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    EXPECT_EQ(panel.fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(panel.nameFilters().constFirst().endsWith(QStringLiteral("(*.dorvane-kestrum)")));
    EXPECT_EQ(panel.nameFilters().size(), 2); // plain library folders too
    EXPECT_FALSE(panel.chosenUrl());          // nothing chosen yet
}

TEST(ZqLibraryOpenPanelTest, AcceptedChoiceIsTheSelectedFolder)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Mine.dorvane-kestrum"));
    // The folder must exist before it can be accepted as a directory choice.
    ASSERT_TRUE(QDir().mkpath(folder));
    ZqLibraryOpenPanel panel;
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setDirectory(root.path());
    panel.selectFile(folder);
    // exec() blocks, so the answer is queued first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, &panel, &QDialog::accept);
    panel.exec();
    ASSERT_TRUE(panel.chosenUrl());
    EXPECT_EQ(panel.chosenUrl()->toLocalFile(), folder);
    // The same panel still holds the accepted folder; rejecting must leave no choice behind.
    QTimer::singleShot(0, &panel, &QDialog::reject);
    panel.exec();
    EXPECT_FALSE(panel.chosenUrl());
}

} // namespace
