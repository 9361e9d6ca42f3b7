// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QFileDialog;
class QObject;
class QWidget;

// What a save panel shows: its object name (tests and the window walk find it by it), its title, the
// proposed file (a name, or a path in the folder to start in) and the name filter.
struct ZqSavePanelRequest {
    QString objectName;
    QString title;
    QString proposedPath;
    QString filter;
};

// Opens a save panel as a sheet of `parent` and answers later: `chosen` gets the path the user picked,
// never an empty one, while `receiver` lives. The panel deletes itself once closed and goes with its
// parent: a window that closes while it is up takes it along, and nothing is chosen. Answers the panel,
// open already. Main thread.
QFileDialog *zqOpenSavePanel(QWidget *parent,
                             const ZqSavePanelRequest &request,
                             const QObject *receiver,
                             std::function<void(const QString &path)> chosen);
