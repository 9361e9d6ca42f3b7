// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sendto/ui/SendToNoteDialog.h"

#include "foundation/ZqLocalizedString.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SendToNoteDialog::SendToNoteDialog(const QStringList &itemNames, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"sendToNoteDialog"_s);
    setWindowTitle(zqLocalized(u"Dorvane Kestrum"_s));
    auto *layout = new QVBoxLayout(this);

    auto *items = new QLabel(zqLocalizedFormat(u"sendto.items %@"_s, {itemNames.join(u"\n"_s)}), this);
    items->setTextInteractionFlags(Qt::TextSelectableByMouse);
    items->setWordWrap(true);
    layout->addWidget(items);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(u"note"_s);
    m_note->setPlaceholderText(zqLocalized(u"sendto.notePlaceholder"_s));
    layout->addWidget(m_note);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *post = buttons->addButton(zqLocalized(u"sendto.post"_s), QDialogButtonBox::AcceptRole);
    post->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 300);
}

QString SendToNoteDialog::note() const
{
    return m_note->toPlainText();
}
