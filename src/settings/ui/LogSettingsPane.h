// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTreeView;
class SettingsSegmentedPicker;
class UserLogListModel;
class UserLogStore;
class ZRDorvaneLibrary;

// The log tab of a library's settings: the library's user log with a level filter, the integrity check
// (queued on the library's import queue; its lines arrive in this list), the support form with the logs
// attached, and clearing the log. The filter starts at every entry each time the pane is made. Holds the
// library weakly. Main thread only.
class LogSettingsPane : public QWidget
{
    Q_OBJECT

public:
    LogSettingsPane(const std::shared_ptr<ZRDorvaneLibrary> &library, QWidget *parent = nullptr);

    UserLogListModel *model() const { return m_model; }

    QTreeView *list() const { return m_list; }

    // Shown instead of the list while no entry passes the filter.
    QLabel *emptyNote() const { return m_empty; }

    SettingsSegmentedPicker *filterPicker() const { return m_filter; }

    QPushButton *verifyButton() const { return m_verify; }

    QPushButton *supportButton() const { return m_support; }

    QPushButton *clearButton() const { return m_clear; }

    // Queues the integrity check on the library's import queue; nothing without library or import module.
    void verifyLibrary();
    void showSupportForm();
    void clearLog();

private:
    void updateEmptyState();

    std::weak_ptr<ZRDorvaneLibrary> m_library;
    QPointer<UserLogStore> m_store;
    UserLogListModel *m_model;
    QTreeView *m_list;
    QLabel *m_empty;
    SettingsSegmentedPicker *m_filter;
    QPushButton *m_verify;
    QPushButton *m_support;
    QPushButton *m_clear;
};
