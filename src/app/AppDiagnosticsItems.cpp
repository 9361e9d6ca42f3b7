// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppDiagnosticsItems.h"

#include "export/ZqShowInFileManager.h"
#include "foundation/NimLog.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace
{

// Holds the one revealer of the process: revealLogFile calls it and zrSetLogFileRevealer replaces
// it through the returned reference. It starts as zqShowInFileManager on first use and has no
// lock.
std::function<bool(const QStringList &)> &revealer()
{
    static std::function<bool(const QStringList &)> reveal = zqShowInFileManager;
    return reveal;
}

// Asks for the path on each trigger, so the item shows the log file that is current then, not the
// one from when the menu was built.
void revealLogFile()
{
    const QString path = NimLog::sharedObject().currentFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        zqLogInfo(u"#log There is no log file to show"_s);
        return;
    }
    // Without a file manager on the session bus, the user is told where the file is.
    if (!revealer()({path}))
        zqShowAlert(zqLocalized(u"app.logFile.notShown"_s), path);
}

QAction *addItem(QMenu *menu, const QString &action, const QString &textKey)
{
    QAction *item = menu->addAction(zqLocalized(textKey));
    item->setObjectName(action);
    return item;
}

} // namespace

void zrSetLogFileRevealer(std::function<bool(const QStringList &paths)> reveal)
{
    // An empty function restores the default, so the holder is never empty and revealLogFile can
    // call it without a check.
    revealer() = reveal ? std::move(reveal) : zqShowInFileManager;
}

void zrAddDiagnosticsItems(QMenu *help)
{
    help->addSeparator();
    QObject::connect(addItem(help, u"doOpenLogFile:"_s, u"app.menu.showLogFile"_s),
                     &QAction::triggered,
                     help,
                     revealLogFile);
    QAction *error = addItem(help, u"doError:"_s, u"app.menu.testError"_s);
    error->setVisible(zqIsDebug());
    QObject::connect(error, &QAction::triggered, help, [] {
        // The new UUID makes each test error's text different from the one before.
        zqLogError(u"This is a test error: "_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    });
    QAction *crash = addItem(help, u"doCrash:"_s, u"app.menu.testCrash"_s);
    crash->setVisible(zqIsDebug());
    // The trap ends the process on the spot: no destructors run and nothing returns to the event
    // loop.
    QObject::connect(crash, &QAction::triggered, help, [] { __builtin_trap(); });
}
