// SPDX-License-Identifier: AGPL-3.0-or-later
// The library creation dialog in each of its modes, for judging its look: run under a display (or Xvfb)
// with an output folder, and it saves one picture per mode ("create-dialog-<mode>.png") and two of a new
// library whose encryption was switched on after opening, as a user does: the two passwords equal
// ("create-dialog-password.png") and differing ("create-dialog-password-mismatch.png"), and one of
// a narrow panel with the confirmation not yet typed ("create-dialog-password-narrow.png"). Not part
// of the application.
#include "create/StateCreate.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/ui/ScreenshotFiles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace
{

struct Passwords {
    const char *password;
    const char *confirm;
};

bool shoot(StateCreateMode mode,
           std::optional<Passwords> passwords,
           const QString &folder,
           const QString &name,
           const QString &dir,
           int width = 760)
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
    panel.resize(width, 640);
    panel.show();
    QApplication::processEvents();
    if (passwords) {
        state.setUseEncryption(true);
        state.setPassword(QString::fromLatin1(passwords->password));
        state.setPasswordConfirm(QString::fromLatin1(passwords->confirm));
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
    bool ok = shoot(StateCreateMode::create,
                    std::nullopt,
                    folder,
                    QStringLiteral("create-dialog-create.png"),
                    dir.path());
    ok = shoot(StateCreateMode::fake,
               std::nullopt,
               folder,
               QStringLiteral("create-dialog-fake.png"),
               dir.path())
         && ok;
    ok = shoot(StateCreateMode::migrate,
               std::nullopt,
               folder,
               QStringLiteral("create-dialog-migrate.png"),
               dir.path())
         && ok;
    ok = shoot(StateCreateMode::duplicate,
               std::nullopt,
               folder,
               QStringLiteral("create-dialog-duplicate.png"),
               dir.path())
         && ok;
    ok = shoot(StateCreateMode::create,
               Passwords{"Tr0ub4dor&3", "Tr0ub4dor&3"},
               folder,
               QStringLiteral("create-dialog-password.png"),
               dir.path())
         && ok;
    ok = shoot(StateCreateMode::create,
               Passwords{"Tr0ub4dor", "Tr0ub4do"},
               folder,
               QStringLiteral("create-dialog-password-mismatch.png"),
               dir.path())
         && ok;
    ok = shoot(StateCreateMode::create,
               Passwords{"correct horse", ""},
               folder,
               QStringLiteral("create-dialog-password-narrow.png"),
               dir.path(),
               480)
         && ok;
    return ok ? 0 : 1;
}
