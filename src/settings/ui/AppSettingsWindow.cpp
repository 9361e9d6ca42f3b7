// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/AppSettingsWindow.h"

#include "foundation/ZqLocalizedString.h"
#include "settings/ZqDefaults.h"
#include "settings/ui/AppSettingsPanes.h"
#include "settings/ui/GeneralSettingsScreen.h"
#include "settings/ui/OcrSettingsScreen.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds one content widget and one toolbar action for each listed pane and ties the two by the
// pane's identifier, which is both the key in m_panes and the action's object name. Choosing an
// action leads to showPane, which switches the stack and sets the check marks. showShared keeps
// one window in a static pointer and brings it to the front, while a window constructed directly
// is independent of that one.
AppSettingsWindow::AppSettingsWindow(const QStringList &recognizerLanguages,
                                     ZqDefaults *defaults,
                                     QWidget *parent)
    : QDialog(parent)
    , m_defaults(defaults ? defaults : new ZqDefaults(nullptr, this))
    , m_toolBar(new QToolBar(this))
    , m_stack(new QStackedWidget(this))
{
    setWindowTitle(zqLocalized(u"g.settings.title"_s));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    layout->addWidget(m_toolBar);
    layout->addWidget(m_stack);
    auto *group = new QActionGroup(this);
    const QList<AppSettingsPane> panes = appSettingsPanes();
    for (const AppSettingsPane &pane : panes) {
        // Any identifier other than "ocr" gets the general screen, so a further pane needs its own
        // case here. The cast gives both branches a common pointer type.
        QWidget *content =
            pane.identifier == u"ocr"_s
                ? static_cast<QWidget *>(new OcrSettingsScreen(m_defaults, recognizerLanguages))
                : new GeneralSettingsScreen(m_defaults);
        content->setFixedWidth(appSettingsContentWidth);
        content->setContentsMargins(20, 16, 20, 0);
        m_panes.insert(pane.identifier, content);
        m_stack->addWidget(content);
        const QString title = zqLocalized(pane.titleKey);
        QAction *action = m_toolBar->addAction(
            QIcon::fromTheme(pane.iconName, style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
            title);
        // showPane compares this name with the wanted identifier to decide which action is
        // checked.
        action->setObjectName(pane.identifier);
        action->setCheckable(true);
        action->setToolTip(title);
        group->addAction(action);
        // The handler keeps its own copy, because the pane list is gone once the constructor
        // returns.
        const QString identifier = pane.identifier;
        connect(action, &QAction::triggered, this, [this, identifier] { showPane(identifier); });
    }
    m_toolBar->setVisible(panes.size() > 1);
    if (!panes.isEmpty())
        showPane(panes.first().identifier);
}

AppSettingsWindow *AppSettingsWindow::showShared(const std::function<QStringList()> &recognizerLanguages)
{
    // The pointer turns null when the window is destroyed, so a later call builds a new one
    // instead of using a dangling address.
    static QPointer<AppSettingsWindow> shared;
    if (!shared) {
        // The language callback runs only when a window is built; an empty callback gives an empty
        // list.
        shared = new AppSettingsWindow(recognizerLanguages ? recognizerLanguages() : QStringList());
        // A top-level window: it goes with the application, not with any library window.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, shared, &QObject::deleteLater);
    }
    shared->show();
    shared->raise();
    shared->activateWindow();
    return shared;
}

void AppSettingsWindow::showPane(const QString &identifier)
{
    // An unknown identifier yields null, and the current pane and check marks stay as they are.
    QWidget *content = m_panes.value(identifier);
    if (!content)
        return;
    m_stack->setCurrentWidget(content);
    for (QAction *action : m_toolBar->actions())
        action->setChecked(action->objectName() == identifier);
    adjustSize();
}

QString AppSettingsWindow::currentPane() const
{
    // Searches the hash backwards, from widget to identifier; the result is empty when the stack
    // has no current widget.
    return m_panes.key(m_stack->currentWidget());
}
