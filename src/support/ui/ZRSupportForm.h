// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "support/ZRSupportRequest.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class ZqUserDefaults;

// The support request: the user writes what happened, attaches what helps (log files, preferences, the
// library's sync data, selected documents) and sends it as one ZIP bundle through the mail client, so
// that nothing leaves the computer without the user's own Send. Main thread.
class ZRSupportForm : public QDialog
{
    Q_OBJECT
public:
    struct Services {
        const ZqUserDefaults *defaults = nullptr;
        std::function<QStringList()> logFiles;  // the log files and saved crash reports
        std::function<QString()> libraryFolder; // the open library's folder; empty without one
        QStringList documents;                  // copies of the selected documents
        QString workFolder;                     // where the bundle is written
        QString recipient;                      // the support address; the user fills it in when empty
        std::function<bool(const QString &program, const QStringList &arguments)> launch;
        std::function<ZRSupportRequest::Metadata()> metadata; // read when the request is written
    };

    ZRSupportForm(Services services, const ZRSupportRequest::Context &context, QWidget *parent = nullptr);

    // The process's form, made afresh for each request; registered with the settings' support route.
    static void showShared(Services services, const ZRSupportRequest::Context &context);

    void attachPreferences();
    void attachLogFiles();
    void attachLibrary();
    void attachDocuments();

    QStringList attachmentNames() const;

    QString threadId() const { return m_context.threadId; }

    QToolButton *attachButton() const { return m_attachButton; }

    // Writes the bundle and opens the mail client with it; false (with an alert) when either failed.
    bool send();

private:
    void add(const ZRSupportRequest::Attachment &attachment);

    Services m_services;
    ZRSupportRequest::Context m_context;
    QList<ZRSupportRequest::Attachment> m_attachments;
    QComboBox *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QListWidget *m_list = nullptr;
    QToolButton *m_attachButton = nullptr;
};
