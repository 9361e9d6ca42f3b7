// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRWindow.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ui/ZRLocalize.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

// Ties a main window to the open library and to the end of text editing. library() answers the
// currently open library and uses the controller's own one only to detect and log a mismatch.
// Closing moves the focus to the window first, which commits a pending edit.
ZRWindow::ZRWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

std::shared_ptr<ZqOpenLibrary> ZRWindow::library() const
{
    const std::shared_ptr<ZqOpenLibrary> current = zqOpenLibrary();
    if (!m_windowController)
        return current;
    const std::shared_ptr<ZqOpenLibrary> own = m_windowController->library();
    // A controller whose library has already gone answers null here, which is not logged.
    if (!own || own == current)
        return current;
    zqLogWarning(u"#ui Library %1 not found in %2. Instead %3"_s.arg(
        QString::number(quintptr(own.get()), 16),
        QString::fromLatin1(m_windowController->metaObject()->className()),
        current ? QString::number(quintptr(current.get()), 16) : u"nil"_s));
    return current;
}

void ZRWindow::endEditing()
{
    zqMainSync([this] { setFocus(Qt::OtherFocusReason); });
}

void ZRWindow::localizeTexts()
{
    setWindowTitle(zqLocalize(windowTitle()));
    const QList<QToolBar *> toolBars = findChildren<QToolBar *>();
    for (QToolBar *toolBar : toolBars)
        zqLocalize(toolBar);
    if (QMenuBar *bar = menuBar())
        zqLocalize(static_cast<QWidget *>(bar));
}

void ZRWindow::closeEvent(QCloseEvent *event)
{
    // Must come before the base class handles the event, so that the edit is committed while the
    // window is still open.
    endEditing();
    QMainWindow::closeEvent(event);
}

ZRWindowController::ZRWindowController(QObject *parent)
    : QObject(parent)
{
}
