// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>

class QStackedWidget;
class QToolBar;
class ZqDefaults;

// The application settings window: one pane per entry of appSettingsPanes(), switched from a toolbar
// (none with a single pane). There is no Apply or Cancel: the panes write the user defaults as the
// controls change. Made once per run, on its first show, together with its panes and the language list.
// Main thread only.
class AppSettingsWindow : public QDialog
{
    Q_OBJECT

public:
    // Works on the given defaults (the application's when none); the languages are the recognizer's.
    explicit AppSettingsWindow(const QStringList &recognizerLanguages,
                               ZqDefaults *defaults = nullptr,
                               QWidget *parent = nullptr);

    // Shows the window of the run, made at the first call with the recognizer's languages as then listed.
    static AppSettingsWindow *showShared(const std::function<QStringList()> &recognizerLanguages);

    void showPane(const QString &identifier);
    QString currentPane() const;

    QWidget *pane(const QString &identifier) const { return m_panes.value(identifier); }

    QToolBar *toolBar() const { return m_toolBar; }

private:
    ZqDefaults *m_defaults;
    QToolBar *m_toolBar;
    QStackedWidget *m_stack;
    QHash<QString, QWidget *> m_panes;
};
