// SPDX-License-Identifier: AGPL-3.0-or-later
// The info sidebar over a receipt of a small library, unlocked and then locked, for judging its look: run
// under a display (or Xvfb) with an output folder, and it saves detail-sidebar.png and
// detail-sidebar-locked.png there. Not part of the application.
#include "detail/ui/ZRInfoViewController.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());

    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    ManagedObjectContext &moc = *library->moc();
    SettingsSchema settings = *library->settingsShare();
    settings.setSShowReference(true);
    settings.setSShowTitle(true);
    settings.setSShowNotes(true);
    settings.setSShowID(true);
    settings.setSShowPayment(true);
    DocumentSchema receipt = DocumentSchema::zqCreateDocument(moc);
    receipt.setTitle(u"Cora Café, lunch with a client"_s);
    receipt.setName(u"2026-0017"_s);
    receipt.setNotes(u"Project kick-off with Bolt Hardware.\nTwo persons, tip included."_s);
    receipt.setGross(Decimal::fromInt64(48));
    if (!moc.save())
        return 1;

    std::unique_ptr<ZRInfoViewController> sidebar(
        ZqViewControllerBase::create<ZRInfoViewController>(library));
    QWidget *view = sidebar->view();
    view->setWindowTitle(u"Info"_s);
    view->resize(320, 560);
    view->show();
    sidebar->setRepresentedObject(receipt.uid());
    settle();
    bool saved = zqSaveScreenshot(*view, output.filePath(u"detail-sidebar.png"_s));

    settings.setSRevisionSafetyMode(1);
    receipt.setConfirmed(true);
    if (!moc.save())
        return 1;
    sidebar->handleUpdateView();
    settle();
    saved = zqSaveScreenshot(*view, output.filePath(u"detail-sidebar-locked.png"_s)) && saved;

    sidebar.reset();
    library->close();
    return saved ? 0 : 1;
}
