// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/ui/MigrationProgressWindow.h"

#include "foundation/ZqLocalizedString.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Shows how far a migration has come and lets the user ask for it to stop. The window runs no work
// itself: its owner feeds setProgress() and listens for cancelRequested(), and a cancelling flag,
// set once in reject(), freezes the display from then on.
MigrationProgressWindow::MigrationProgressWindow(const QString &oldLibraryName, QWidget *parent)
    : QDialog(parent)
    , m_status(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
{
    setWindowTitle(zqLocalized(u"migration.progress.title"_s));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(zqLocalized(u"migration.progress.heading"_s).arg(oldLibraryName), this);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    // An empty range makes the bar a busy indicator until the first setProgress() brings a total.
    m_bar->setRange(0, 0);
    m_bar->setMinimumWidth(360);
    layout->addWidget(m_bar);
    layout->addWidget(m_buttons);
    m_status->setText(zqLocalized(u"migration.progress.reading"_s));
    connect(m_buttons, &QDialogButtonBox::rejected, this, &MigrationProgressWindow::reject);
}

void MigrationProgressWindow::setProgress(qint64 done, qint64 total)
{
    // Reports can still arrive after a cancel and would overwrite the cancelling message.
    if (m_cancelling)
        return;
    // The bar counts in ints; a huge library is scaled to per mille.
    m_bar->setRange(0, 1000);
    // Multiplied before dividing, as done / total would be 0 until the end: 250 of 2000 gives 125.
    // A total of 0 is not divided by.
    m_bar->setValue(total > 0 ? int(done * 1000 / total) : 0);
    m_status->setText(zqLocalized(u"migration.progress.records"_s).arg(done).arg(total));
}

QString MigrationProgressWindow::statusText() const
{
    return m_status->text();
}

// Replaces QDialog's reject(), which the Escape key also calls, and leaves out the base call that
// would hide the window. The flag makes the signal go out once.
void MigrationProgressWindow::reject()
{
    // Closing the window does not end the work: the worker stops at its next record and the owner
    // closes the window then.
    if (m_cancelling)
        return;
    m_cancelling = true;
    m_status->setText(zqLocalized(u"migration.progress.cancelling"_s));
    m_buttons->button(QDialogButtonBox::Cancel)->setEnabled(false);
    Q_EMIT cancelRequested();
}
