// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqErrorAlert.h"

#include "foundation/ZqLocalizedString.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QPushButton>

ZqErrorAlert::ZqErrorAlert(const QString &message,
                           const QUrl &helpUrl,
                           const QUrl &supportUrl,
                           QWidget *parent)
    : QMessageBox(parent)
    , m_helpUrl(helpUrl)
    , m_supportUrl(supportUrl)
    , m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setIcon(QMessageBox::Critical);
    setWindowTitle(zqLocalized(QStringLiteral("Dorvane")));
    setText(zqLocalized(QStringLiteral("error.alert.title")));
    setInformativeText(message);
    QPushButton *ok = addButton(zqLocalized(QStringLiteral("OK")), QMessageBox::AcceptRole);
    // One role for both, so that they keep their order (help, then support) beside OK.
    m_help = addButton(zqLocalized(QStringLiteral("error.alert.help")), QMessageBox::ActionRole);
    m_support =
        addButton(zqLocalized(QStringLiteral("error.alert.contact_support")), QMessageBox::ActionRole);
    setDefaultButton(ok);
    // Room for a description and its suggestion without wrapping every few words.
    setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 380px; }"));
    setEscapeButton(ok);
    connect(this, &QMessageBox::buttonClicked, this, &ZqErrorAlert::openChosenPage);
}

void ZqErrorAlert::openChosenPage(QAbstractButton *button)
{
    const QUrl url = button == m_help ? m_helpUrl : button == m_support ? m_supportUrl : QUrl();
    // An address that could not be formed opens nothing.
    if (url.isValid() && !url.isEmpty() && m_opener)
        m_opener(url);
}

void zqRunErrorAlert(const QString &message, const QUrl &helpUrl, const QUrl &supportUrl)
{
    ZqErrorAlert alert(message, helpUrl, supportUrl);
    alert.exec();
}
