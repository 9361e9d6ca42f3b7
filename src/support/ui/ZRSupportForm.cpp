// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRSupportForm.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "foundation/ZqUserDefaults.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the dialog in which a support request is written, gathers its attachments and passes the
// finished ZIP to the mail client. The attach methods run from the button's menu, or from the
// constructor when the context asks for logs or preferences, and hand what they find to add(),
// which keeps m_attachments and the visible list in step. send() writes text and attachments into
// one bundle and then starts the mail program; the dialog is accepted only when both steps
// succeed. The callbacks in Services may be unset, so each is tested before it is called.
ZRSupportForm::ZRSupportForm(Services services, const ZRSupportRequest::Context &context, QWidget *parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_context(context)
{
    setObjectName(u"supportForm"_s);
    setWindowTitle(zqLocalized(u"support.form.title"_s));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    m_subject = new QComboBox(this);
    m_subject->addItems(
        {zqLocalized(u"support.form.subjectRequest"_s), zqLocalized(u"support.form.subjectProblem"_s)});
    // Index 1 is the problem entry, the second of the two just added; without this the first
    // entry, the request, stays selected.
    if (m_context.problemReport)
        m_subject->setCurrentIndex(1);
    fields->addRow(zqLocalized(u"support.form.subject"_s), m_subject);
    if (!m_context.threadId.isEmpty())
        fields->addRow(zqLocalized(u"support.form.thread"_s), new QLabel(m_context.threadId, this));
    layout->addLayout(fields);

    m_body = new QPlainTextEdit(m_context.body, this);
    m_body->setObjectName(u"body"_s);
    m_body->setPlaceholderText(zqLocalized(u"support.form.bodyPlaceholder"_s));
    // The stretch factor gives the text the spare height, while the attachment list below stays
    // capped.
    layout->addWidget(m_body, 1);

    layout->addWidget(new QLabel(zqLocalized(u"support.form.attachments"_s), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(u"attachments"_s);
    m_list->setMaximumHeight(110);
    layout->addWidget(m_list);

    auto *libraryNote = new QLabel(zqLocalized(u"support.form.libraryNote"_s), this);
    libraryNote->setWordWrap(true);
    libraryNote->setEnabled(false); // a hint, drawn in the quieter text colour
    layout->addWidget(libraryNote);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_attachButton = new QToolButton(this);
    m_attachButton->setText(zqLocalized(u"support.form.attach"_s));
    m_attachButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_attachButton);
    // The document list is fixed when the form is made, so its menu entry can be decided here; log
    // files and the library folder are asked for only when chosen.
    if (!m_services.documents.isEmpty())
        menu->addAction(zqLocalized(u"support.form.attachDocuments"_s),
                        this,
                        &ZRSupportForm::attachDocuments);
    menu->addAction(zqLocalized(u"support.form.attachLibrary"_s), this, &ZRSupportForm::attachLibrary);
    menu->addAction(zqLocalized(u"support.form.attachPreferences"_s),
                    this,
                    &ZRSupportForm::attachPreferences);
    menu->addAction(zqLocalized(u"support.form.attachLogs"_s), this, &ZRSupportForm::attachLogFiles);
    m_attachButton->setMenu(menu);
    // The action role neither accepts nor rejects, so opening the attach menu leaves the dialog
    // open.
    buttons->addButton(m_attachButton, QDialogButtonBox::ActionRole);
    QPushButton *sendButton =
        buttons->addButton(zqLocalized(u"support.form.send"_s), QDialogButtonBox::AcceptRole);
    sendButton->setDefault(true);
    // Not connected to accept() directly: after a failed send the form must stay open with its
    // text and attachments, so that the user can try again.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (send())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Must come after m_list is created, because add() writes into it.
    if (m_context.attachLogs)
        attachLogFiles();
    if (m_context.attachPreferences)
        attachPreferences();
    resize(560, 520);
}

void ZRSupportForm::showShared(Services services, const ZRSupportRequest::Context &context)
{
    // Becomes null by itself once the form is deleted, so a form the user has closed is not
    // touched here later.
    static QPointer<ZRSupportForm> shown;
    // A form still open is closed together with its unsent text; its deletion follows from the
    // event loop, after the pointer already names the new form.
    if (shown)
        shown->close();
    shown = new ZRSupportForm(std::move(services), context);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ZRSupportForm::add(const ZRSupportRequest::Attachment &attachment)
{
    // Choosing an item twice attaches its files once.
    for (const ZRSupportRequest::Attachment &existing : std::as_const(m_attachments)) {
        // The name alone decides: of two files called "a.log" in different folders, the one added
        // first stays.
        if (existing.name == attachment.name)
            return;
    }
    m_attachments.append(attachment);
    m_list->addItem(attachment.name);
}

void ZRSupportForm::attachPreferences()
{
    if (m_services.defaults)
        add(ZRSupportRequest::preferences(*m_services.defaults));
}

void ZRSupportForm::attachLogFiles()
{
    if (!m_services.logFiles)
        return;
    for (const QString &path : m_services.logFiles()) {
        // A path that no longer exists or names a folder is passed over, so one stale entry does
        // not spoil the others.
        if (QFileInfo(path).isFile())
            add({QFileInfo(path).fileName(), {}, path});
    }
}

void ZRSupportForm::attachLibrary()
{
    // Asked at each choice, so the answer is the library open at that moment. An unset callback
    // and an empty answer both mean that none is open, and nothing is added.
    const QString library = m_services.libraryFolder ? m_services.libraryFolder() : QString();
    if (library.isEmpty())
        return;
    // The archive is made at once, not at sending. If that throws, add() is never reached, the
    // list stays as it was and the form remains usable.
    try {
        add(ZRSupportRequest::libraryArchive(library, m_services.workFolder));
    } catch (const std::exception &error) {
        zqLogWarning(u"#support The library archive was not made: "_s + zqDescribe(error));
        zqShowErrorAlert(zqDescribe(error));
    }
}

void ZRSupportForm::attachDocuments()
{
    for (const QString &path : std::as_const(m_services.documents))
        add({QFileInfo(path).fileName(), {}, path});
}

QStringList ZRSupportForm::attachmentNames() const
{
    QStringList names;
    for (const ZRSupportRequest::Attachment &attachment : m_attachments)
        names.append(attachment.name);
    return names;
}

bool ZRSupportForm::send()
{
    // Each attempt gets a new id, so a retry writes another bundle instead of overwriting the one
    // before.
    const QString bundle =
        QDir(m_services.workFolder).filePath(u"support-request-"_s + zqNewUID() + u".zip"_s);
    // Read once, so that the bundle and the mail carry the same subject.
    const QString subject = m_subject->currentText();
    try {
        // The metadata is gathered inside the try as well, so an exception from its callback ends
        // as a failed bundle with an alert.
        ZRSupportRequest::writeBundle(bundle,
                                      subject,
                                      m_context.threadId,
                                      m_body->toPlainText(),
                                      m_attachments,
                                      m_services.metadata ? m_services.metadata()
                                                          : ZRSupportRequest::Metadata());
    } catch (const std::exception &error) {
        zqLogWarning(u"#support The request bundle was not written: "_s + zqDescribe(error));
        zqShowErrorAlert(zqDescribe(error));
        return false;
    }
    const QStringList arguments =
        ZRSupportRequest::mailArguments(m_services.recipient, subject, m_body->toPlainText(), bundle);
    // An unset launcher counts as a failed start. The bundle stays on disk and the alert shows its
    // path, so that the user can still attach it by hand.
    if (!m_services.launch || !m_services.launch(u"xdg-email"_s, arguments)) {
        zqLogWarning(u"#support The mail client did not start"_s);
        zqShowAlert(zqLocalized(u"support.form.noMailClient"_s), bundle);
        return false;
    }
    return true;
}
