// SPDX-License-Identifier: AGPL-3.0-or-later
// The duplicate dialog as the "Save a Copy" commands open it, for judging its look: run under a display (or
// Xvfb) with an output folder, and it saves the dialog for a full copy ("duplicate-dialog-full.png"),
// for a copy without history ("duplicate-dialog-stripped.png"), for a copy of an encrypted library with
// its passwords typed ("duplicate-dialog-encrypted.png"), the progress window of a running copy
// ("duplicate-progress.png") and the notice of skipped items ("duplicate-skipped.png"). Not part of the
// application.
#include "create/StateCreate.h"
#include "create/ui/ZqLibraryCopyFlow.h"
#include "create/ui/ZqLibraryCreateDialog.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/ui/ScreenshotFiles.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace
{

bool shootDialog(bool encrypted,
                 const std::function<void(StateCreate &)> &choose,
                 const QString &dir,
                 const QString &path)
{
    const QString library = QDir(dir).filePath(QStringLiteral("Expenses 2024.dorvane-kestrum"));
    ZqLibraryCreateDialog &dialog = ZqLibraryCreateDialog::shared();
    dialog.saveCopyAs(false,
                      encrypted,
                      zqProposedCopyName(QUrl::fromLocalFile(library)),
                      nullptr,
                      [library] { return std::optional<QUrl>(QUrl::fromLocalFile(library)); },
                      {});
    ZqLibraryCreatePanel *panel = dialog.currentPanel();
    panel->setDirectory(dir);
    panel->resize(760, 600);
    choose(*dialog.currentState());
    zqSettleForScreenshot(400);
    const bool saved = zqSaveScreenshot(*panel, path);
    panel->reject();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Expenses 2024.dorvane-kestrum"));
    QDir(dir.path()).mkdir(QStringLiteral("Tax adviser"));

    bool ok = shootDialog(
        false,
        [](StateCreate &state) { state.setOpenAfter(true); },
        dir.path(),
        folder.filePath(QStringLiteral("duplicate-dialog-full.png")));
    ok = shootDialog(
             false,
             [](StateCreate &state) {
                 state.setStripHistory(true);
                 state.setStripOriginal(true);
             },
             dir.path(),
             folder.filePath(QStringLiteral("duplicate-dialog-stripped.png")))
         && ok;
    ok = shootDialog(
             true,
             [](StateCreate &state) {
                 state.setPassword(QStringLiteral("Tr0ub4dor&3"));
                 state.setPasswordConfirm(QStringLiteral("Tr0ub4dor&3"));
             },
             dir.path(),
             folder.filePath(QStringLiteral("duplicate-dialog-encrypted.png")))
         && ok;

    const std::unique_ptr<QProgressDialog> progress(ZqLibraryCopyJob::makeProgressWindow(nullptr));
    progress->setValue(ZqLibraryCopyJob::progressSteps * 2 / 5);
    progress->show();
    zqSettleForScreenshot(300);
    ok = zqSaveScreenshot(*progress, folder.filePath(QStringLiteral("duplicate-progress.png"))) && ok;
    progress->hide();

    QTimer::singleShot(300, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                ok = zqSaveScreenshot(*box, folder.filePath(QStringLiteral("duplicate-skipped.png"))) && ok;
                box->accept();
            }
    });
    LibraryCopyPrompts::alerts().showSkipped(nullptr, 4);
    return ok ? 0 : 1;
}
