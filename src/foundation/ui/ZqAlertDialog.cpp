// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqAlertDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace
{

// The alert's box over the active window, with its buttons in their order.
QMessageBox *makeAlertBox(const ZqAlert &alert, QList<QAbstractButton *> &buttons)
{
    auto *box = new QMessageBox(alert.style == ZqAlert::Style::error ? QMessageBox::Critical
                                                                     : QMessageBox::Information,
                                QApplication::applicationDisplayName(),
                                alert.message,
                                QMessageBox::NoButton,
                                QApplication::activeWindow());
    if (alert.information)
        box->setInformativeText(*alert.information);
    if (alert.buttons.isEmpty()) {
        buttons.append(box->addButton(QMessageBox::Ok));
    } else {
        for (qsizetype i = 0; i < alert.buttons.size(); ++i)
            buttons.append(box->addButton(alert.buttons.at(i),
                                          i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    return box;
}

} // namespace

int zqRunAlertDialog(const ZqAlert &alert)
{
    // On the heap and watched: the window it belongs to may close while the alert waits (a library
    // closing behind it), and takes the alert with it.
    QList<QAbstractButton *> buttons;
    QPointer<QMessageBox> box = makeAlertBox(alert, buttons);
    box->exec();
    if (!box)
        return 0;
    const qsizetype index = buttons.indexOf(box->clickedButton());
    box->deleteLater();
    return index < 0 ? 0 : zqAlertFirstButtonResponse + int(index);
}

void zqOpenAlertDialog(const ZqAlert &alert)
{
    QList<QAbstractButton *> buttons;
    QMessageBox *box = makeAlertBox(alert, buttons);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

void zqInstallAlertDialog()
{
    zqSetAlertPresenter(zqRunAlertDialog);
    zqSetAlertOpener(zqOpenAlertDialog);
}
