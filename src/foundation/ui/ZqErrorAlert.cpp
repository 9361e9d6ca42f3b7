// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqErrorAlert.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqOpenURL.h"

#include <QAbstractButton>
#include <QPushButton>

namespace
{

bool isOpenable(const QUrl &url)
{
    return url.isValid() && !url.isEmpty();
}

} // namespace

ZqErrorAlert::ZqErrorAlert(const QString &message,
                           const QUrl &helpUrl,
                           const QUrl &supportUrl,
                           QWidget *parent)
    : QMessageBox(parent)
    , m_helpUrl(helpUrl)
    , m_supportUrl(supportUrl)
    , m_opener([](const QUrl &url) { zqOpenURL(url); })
{
    setIcon(QMessageBox::Critical);
    setWindowTitle(zqLocalized(QStringLiteral("Dorvane")));
    setText(zqLocalized(QStringLiteral("error.alert.title")));
    setInformativeText(message);
    QPushButton *ok = addButton(zqLocalized(QStringLiteral("OK")), QMessageBox::AcceptRole);
    // One role for both, so that they keep their order (help, then support) beside OK. A page that has no
    // address gets no button: it would open nothing.
    if (isOpenable(m_helpUrl))
        m_help = addButton(zqLocalized(QStringLiteral("error.alert.help")), QMessageBox::ActionRole);
    if (isOpenable(m_supportUrl))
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
    if (!button || !m_opener)
        return;
    if (button == m_help)
        m_opener(m_helpUrl);
    else if (button == m_support)
        m_opener(m_supportUrl);
}

void zqRunErrorAlert(const QString &message, const QUrl &helpUrl, const QUrl &supportUrl)
{
    ZqErrorAlert alert(message, helpUrl, supportUrl);
    alert.exec();
}
