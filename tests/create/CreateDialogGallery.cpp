// SPDX-License-Identifier: AGPL-3.0-or-later
// The library creation dialog in each of its modes, for judging its look: run under a display (or Xvfb)
// with an output folder, and it saves one picture per mode ("create-dialog-<mode>.png") and one of a new
// library with encryption on and the two passwords differing. Not part of the application.
#include "create/StateCreate.h"
#include "create/ZqLibraryCreatePanel.h"
#include "foundation/ui/ScreenshotFiles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace
{

bool shoot(StateCreateMode mode,
           bool encrypted,
           const QString &folder,
           const QString &name,
           const QString &dir)
{
    StateCreate state;
    state.setTaxRates({{QStringLiteral("19"), TaxRate(19)},
                       {QStringLiteral("7"), TaxRate(7)},
                       {QStringLiteral("9.975"), TaxRate(9.975)}});
    state.setCurrency(QStringLiteral("EUR"));
    state.setIsPackage(mode != StateCreateMode::duplicate);
    state.setMode(mode);
    ZqLibraryCreatePanel panel(&state);
    panel.setDirectory(dir);
    panel.resize(760, encrypted ? 820 : 640);
    panel.show();
    if (encrypted) {
        state.setUseEncryption(true);
        state.setPassword(QStringLiteral("Tr0ub4dor"));
        state.setPasswordConfirm(QStringLiteral("Tr0ub4do"));
    }
    QTest::qWait(400); // the strength bar's animation
    return zqSaveScreenshot(panel, QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Receipts 2025.dorvane-kestrum"));
    QDir(dir.path()).mkdir(QStringLiteral("Scans"));
    bool ok =
        shoot(StateCreateMode::create, false, folder, QStringLiteral("create-dialog-create.png"), dir.path());
    ok = shoot(StateCreateMode::fake, false, folder, QStringLiteral("create-dialog-fake.png"), dir.path())
         && ok;
    ok = shoot(StateCreateMode::migrate,
               false,
               folder,
               QStringLiteral("create-dialog-migrate.png"),
               dir.path())
         && ok;
    ok = shoot(StateCreateMode::duplicate,
               false,
               folder,
               QStringLiteral("create-dialog-duplicate.png"),
               dir.path())
         && ok;
    ok =
        shoot(StateCreateMode::create, true, folder, QStringLiteral("create-dialog-password.png"), dir.path())
        && ok;
    return ok ? 0 : 1;
}
