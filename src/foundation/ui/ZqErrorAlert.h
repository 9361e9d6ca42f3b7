// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QUrl>

#include <functional>

// The critical alert of an error the user must see: a fixed title, the error's message, and up to three
// buttons: OK, one that opens the help pages and one that opens the support page with the error's
// details; a page without a valid address has no button. Main thread.
class ZqErrorAlert : public QMessageBox
{
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QUrl &url)>;

    ZqErrorAlert(const QString &message,
                 const QUrl &helpUrl,
                 const QUrl &supportUrl,
                 QWidget *parent = nullptr);

    // Null when the alert has no such button.
    QAbstractButton *helpButton() const { return m_help; }

    QAbstractButton *supportButton() const { return m_support; }

    // Opens the page of the button the user chose; the desktop's browser unless a test installs its own.
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

private:
    void openChosenPage(QAbstractButton *button);

    QUrl m_helpUrl;
    QUrl m_supportUrl;
    QAbstractButton *m_help = nullptr;
    QAbstractButton *m_support = nullptr;
    UrlOpener m_opener;
};

// Runs the alert application-modally; for the error presenter that the application installs.
void zqRunErrorAlert(const QString &message, const QUrl &helpUrl, const QUrl &supportUrl);
