// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/LibrarySettingsPane.h"

#include "foundation/OptionalStringBinding.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/SettingsTextField.h"

#include <QCheckBox>

// Holds the refreshers of a derived pane and runs them whenever the records report a change.
// flagSwitch and sharedTextField each build a control for one field of the shared record, given as
// a pair of member pointers, with a handler that writes and a refresher that reads. Construction
// only connects the signal; the derived pane registers its controls and then calls refresh().
LibrarySettingsPane::LibrarySettingsPane(LibrarySettingsRecords *records, QWidget *parent)
    : QWidget(parent)
    , m_records(records)
{
    connect(records, &LibrarySettingsRecords::recordsChanged, this, &LibrarySettingsPane::refresh);
}

void LibrarySettingsPane::addRefresher(std::function<void()> refresher)
{
    m_refreshers.append(std::move(refresher));
}

void LibrarySettingsPane::refresh()
{
    // The pointer turns null if the records are destroyed first. While they are missing or
    // unavailable, the controls keep their last values.
    if (!m_records || !m_records->isAvailable())
        return;
    for (const std::function<void()> &refresher : std::as_const(m_refreshers))
        refresher();
}

QCheckBox *LibrarySettingsPane::flagSwitch(bool (SettingsSchema::*getter)() const,
                                           void (SettingsSchema::*setter)(bool),
                                           const QString &title)
{
    auto *box = new QCheckBox(title, this);
    // Listening to clicked rather than toggled keeps the refresher's setChecked from writing the
    // flag back.
    connect(box, &QCheckBox::clicked, this, [this, setter](bool on) {
        m_records->editShared([setter, on](SettingsSchema &record) { (record.*setter)(on); });
    });
    addRefresher([this, box, getter] {
        if (const std::optional<SettingsSchema> shared = m_records->shared())
            box->setChecked((*shared.*getter)());
    });
    return box;
}

SettingsTextField *LibrarySettingsPane::sharedTextField(QString (SettingsSchema::*getter)() const,
                                                        void (SettingsSchema::*setter)(const QString &))
{
    auto *field = new SettingsTextField(
        [this, getter] {
            const std::optional<SettingsSchema> shared = m_records ? m_records->shared() : std::nullopt;
            return optionalStringBindingGet(shared ? std::optional((*shared.*getter)()) : std::nullopt);
        },
        [this, setter](const QString &text) {
            // The helper has to leave a value in stored for empty text too, as it is dereferenced
            // below without a check.
            std::optional<QString> stored;
            optionalStringBindingSet(stored, text);
            m_records->editShared([&](SettingsSchema &record) { (record.*setter)(*stored); });
        },
        this);
    addRefresher([field] { field->refresh(); });
    return field;
}
