// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/SettingsSchema.h"
#include "settings/ui/LibrarySettingsRecords.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class SettingsTextField;

// Base of the panes that edit a library's settings records: it shows the records' values again in every
// control whenever the records change, whoever changed them. Main thread only.
class LibrarySettingsPane : public QWidget
{
    Q_OBJECT

public:
    explicit LibrarySettingsPane(LibrarySettingsRecords *records, QWidget *parent = nullptr);

protected:
    LibrarySettingsRecords *settingsRecords() const { return m_records; }

    // Runs whenever the records change while they are available; showing a value must not write it.
    void addRefresher(std::function<void()> refresher);
    // Shows the values now; the constructor of the derived pane calls it once its controls exist.
    void refresh();

    // A switch over one flag of the shared record, titled when a title is given.
    QCheckBox *flagSwitch(bool (SettingsSchema::*getter)() const,
                          void (SettingsSchema::*setter)(bool),
                          const QString &title = {});
    // A text field over one optional text of the shared record: a missing value shows as empty text,
    // and the typed text is stored unchanged (an emptied field stores the empty text).
    SettingsTextField *sharedTextField(QString (SettingsSchema::*getter)() const,
                                       void (SettingsSchema::*setter)(const QString &));

private:
    QPointer<LibrarySettingsRecords> m_records;
    QList<std::function<void()>> m_refreshers;
};
