// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/GeneralSettingsScreen.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpLabel.h"
#include "settings/ZqDefaults.h"
#include "settings/ui/SettingsChoice.h"
#include "settings/ui/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// A note with the link to its section of the help.
QWidget *noteWithHelp(const QString &noteKey, const QString &anchor, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(zqSettingsNote(zqLocalized(noteKey), box));
    auto *link = new AppHelpLabel(zqLocalized(u"g.updates.website"_s), anchor, box);
    // Whether there is a link is known only after the label is built. A label without one is
    // deleted at once, since as a child of the box outside its layout it would still appear, on
    // top of the note.
    if (link->hasLink())
        layout->addWidget(link, 0, Qt::AlignLeft);
    else
        delete link;
    return box;
}

} // namespace

// Each control gets a handler that writes one value to the defaults, and refresh() carries all
// values the other way. It runs on defaultsChanged and once at the end, when every control it
// touches exists.
GeneralSettingsScreen::GeneralSettingsScreen(ZqDefaults *defaults, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
{
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(14);

    m_reminder = new QCheckBox(zqLocalized(u"g.reminder"_s));
    // clicked is emitted for the user's clicks but not for setChecked, so refresh() can set the
    // box without writing the default again.
    connect(m_reminder, &QCheckBox::clicked, this, [this](bool on) { m_defaults->setReminderActive(on); });
    // Created without a parent; adding the row to the form hands it over to this screen.
    auto *reminder = new QWidget;
    auto *reminderLayout = new QVBoxLayout(reminder);
    reminderLayout->setContentsMargins(0, 0, 0, 0);
    // The pickers and the word between them share a container of their own, so refresh() can
    // disable them together while the note underneath stays enabled.
    m_reminderLine = new QWidget(reminder);
    auto *line = new QHBoxLayout(m_reminderLine);
    line->setContentsMargins(0, 0, 0, 0);
    m_when = zqSettingsPopup({{zqLocalized(u"g.reminder.begin"_s), 0}, {zqLocalized(u"g.reminder.end"_s), 1}},
                             m_reminderLine);
    // The data values are what is stored and what refresh() looks up, so they must keep matching
    // the reminder period of the defaults. Choosing the quarter, for example, passes 2 to
    // setReminderPeriod.
    m_period = zqSettingsPopup({{zqLocalized(u"g.reminder.week"_s), 0},
                                {zqLocalized(u"g.reminder.month"_s), 1},
                                {zqLocalized(u"g.reminder.quarter"_s), 2}},
                               m_reminderLine);
    connect(m_when, &QComboBox::activated, this, [this](int index) {
        m_defaults->setReminderEndOf(m_when->itemData(index).toInt());
    });
    connect(m_period, &QComboBox::activated, this, [this](int index) {
        m_defaults->setReminderPeriod(m_period->itemData(index).toInt());
    });
    line->addWidget(m_when);
    line->addWidget(new QLabel(zqLocalized(u"g.reminder.of"_s), m_reminderLine));
    line->addWidget(m_period);
    line->addStretch(1);
    reminderLayout->addWidget(m_reminderLine);
    reminderLayout->addWidget(zqSettingsNote(zqLocalized(u"g.reminder.description"_s), reminder));
    // The check box takes the label column, which puts the pickers and the note beside it.
    form->addRow(m_reminder, reminder);

    m_cleanup = new QCheckBox(zqLocalized(u"g.tempFolderCleanup"_s));
    connect(m_cleanup, &QCheckBox::clicked, this, [this](bool on) { m_defaults->setTempFolderCleanup(on); });
    form->addRow(m_cleanup, noteWithHelp(u"g.tempFolderCleanup.description"_s, u"cleanup"_s, this));

    // Linux installations update through their package manager: the application only tells of new
    // versions.
    auto *updates = new QWidget;
    auto *updatesLayout = new QVBoxLayout(updates);
    updatesLayout->setContentsMargins(0, 0, 0, 0);
    m_updates = new QCheckBox(zqLocalized(u"g.updates.automatic"_s), updates);
    m_beta = new QCheckBox(zqLocalized(u"g.updates.beta"_s), updates);
    connect(m_updates, &QCheckBox::clicked, this, [this](bool on) { m_defaults->setAutomaticUpdates(on); });
    connect(m_beta, &QCheckBox::clicked, this, [this](bool on) { m_defaults->setBeta(on); });
    updatesLayout->addWidget(m_updates);
    updatesLayout->addWidget(m_beta);
    updatesLayout->addWidget(noteWithHelp(u"g.updates.description"_s, u"settings"_s, updates));
    form->addRow(new QLabel(zqLocalized(u"g.updates"_s)), updates);

    // Changes to the defaults made elsewhere reach the controls this way too. The connection ends
    // with the screen.
    connect(defaults, &ZqDefaults::defaultsChanged, this, &GeneralSettingsScreen::refresh);
    refresh();
}

// Sets every control, whichever value changed. Neither setChecked nor a popup index set by code
// triggers the handlers above, so showing the values does not start another round of writes.
void GeneralSettingsScreen::refresh()
{
    m_reminder->setChecked(m_defaults->reminderActive());
    zqShowPopupValue(m_when, int(m_defaults->reminderEndOf()));
    zqShowPopupValue(m_period, int(m_defaults->reminderPeriod()));
    // The handler of the reminder switch does not touch the pickers; they are enabled or disabled
    // only here, from the stored value.
    m_reminderLine->setEnabled(m_defaults->reminderActive());
    m_cleanup->setChecked(m_defaults->tempFolderCleanup());
    m_updates->setChecked(m_defaults->automaticUpdates());
    m_beta->setChecked(m_defaults->beta());
}
