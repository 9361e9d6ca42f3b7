// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "settings/LibrarySettingsTab.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class LibrarySettingsRecords;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class UserLogStore;
class ZRDorvaneLibrary;

// The settings of one open library as the library window's destination area shows them: a title, a row
// of tab buttons and, in a scroll area, the pane of the selected tab, made when the tab is first chosen.
// It opens on the general tab. Until the library's start-up sync has ended a note stands in for the panes
// (the records may still arrive from another machine); once the library is gone the content is empty.
// The log tab's icon carries a warning sign while the user log holds warnings or errors. Holds the
// library weakly. Main thread only.
class LibrarySettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit LibrarySettingsView(const std::shared_ptr<ZRDorvaneLibrary> &library, QWidget *parent = nullptr);
    ~LibrarySettingsView() override;

    LibrarySettingsTab selectedTab() const { return m_selectedTab; }

    void selectTab(LibrarySettingsTab tab);

    // The pane of the tab; none before the tab was first shown.
    QWidget *pane(LibrarySettingsTab tab) const { return m_panes.value(tab); }

    QToolButton *tabButton(LibrarySettingsTab tab) const { return m_buttons.value(tab); }

    // The warning sign on the log tab's icon.
    bool showsLogBadge() const;

    // The note that stands in while the records are not available yet.
    QLabel *waitingNote() const { return m_waiting; }

    LibrarySettingsRecords *records() const { return m_records; }

private:
    void showSelectedPane();
    QWidget *makePane(LibrarySettingsTab tab);
    void updateLogBadge();

    std::weak_ptr<ZRDorvaneLibrary> m_library;
    LibrarySettingsRecords *m_records;
    QPointer<UserLogStore> m_logStore;
    LibrarySettingsTab m_selectedTab = LibrarySettingsTab::general;
    QHash<LibrarySettingsTab, QToolButton *> m_buttons;
    QHash<LibrarySettingsTab, QWidget *> m_panes;
    QLabel *m_logBadge = nullptr;
    QLabel *m_waiting;
    QScrollArea *m_scroll;
    QStackedWidget *m_stack;
};
