// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class ManagedObject;
class QPushButton;
class ZRInfoInOutContactView;
class ZRTreeObject;
class ZqLazyTextField;

// The content of a contact's, category's or tag's settings popover: it edits the record in place (title
// and comment; for a contact also its default document type, IBAN and VAT ID) and archives, un-archives
// or deletes it. A field writes when it loses the focus with a changed text, and every write is saved at
// once; IBAN and VAT ID are stored without blanks and in capitals. A record that has left its context
// shows only the buttons. The popover owner sets the close action. 416 points wide.
class ZRSettingsPopoverView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int formWidth = 416;

    explicit ZRSettingsPopoverView(ManagedObject *record, QWidget *parent = nullptr);

    // The popover content of a contact, category or tag node (one whose title can be edited) for its
    // record, with the close action; none for other nodes. The caller owns it.
    static ZRSettingsPopoverView *makeSettingsPopover(const ZRTreeObject &node,
                                                      ManagedObject *record,
                                                      std::function<void()> closeAction);

    void setCloseAction(std::function<void()> closeAction) { m_closeAction = std::move(closeAction); }

    // Lower-case letters to capitals, blanks and line breaks removed.
    static QString normalized(const QString &text);

    ZqLazyTextField *titleField() const { return m_title; }

    ZqLazyTextField *commentField() const { return m_comment; }

    ZqLazyTextField *ibanField() const { return m_iban; }

    ZqLazyTextField *vatIdField() const { return m_vatId; }

    ZRInfoInOutContactView *doctypeRow() const { return m_doctype; }

    QPushButton *archiveButton() const { return m_archive; }

    QPushButton *deleteButton() const { return m_delete; }

    QPushButton *okButton() const { return m_ok; }

private:
    void commit(const QString &key, const QString &text);
    void toggleArchive();
    void confirmDelete();
    void close();
    void showArchiveTitle();

    ManagedObject *m_record;
    std::function<void()> m_closeAction;
    ZqLazyTextField *m_title = nullptr;
    ZqLazyTextField *m_comment = nullptr;
    ZqLazyTextField *m_iban = nullptr;
    ZqLazyTextField *m_vatId = nullptr;
    ZRInfoInOutContactView *m_doctype = nullptr;
    QPushButton *m_archive = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_ok = nullptr;
};
