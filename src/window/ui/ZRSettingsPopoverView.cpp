// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRSettingsPopoverView.h"

#include "foundation/StringWhitespace.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqLazyTextField.h"
#include "model/BaseSchema.h"
#include "model/ContactSchema.h"
#include "model/CoreDataContext.h"
#include "model/RecordDeletion.h"
#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ui/ZRDeleteConfirmation.h"
#include "window/ui/ZRInfoInOutContactView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace
{

// Builds a form over one managed record and writes the edits straight back to it. Values are read
// through stored() and written through commit(), both keyed by the strings "title", "notes",
// "iban" and "vatId" and both run inside the record's context. The constructor makes the fields
// that suit the record, while the buttons are made in any case. Archive and a confirmed delete
// save first and then run the close action supplied by the owner. The record pointer is not owned,
// and its context is checked before each access, because the record can leave it while the form is
// open.
constexpr int commentLines = 10;

// Decides by the entity name, which makes the contact schema's accessors usable on the record; a
// null record is no contact.
bool isContact(const ManagedObject *record)
{
    return record && record->entity().name() == QLatin1String(ContactSchema::entityName);
}

// Reads one value by key for display. Title and notes exist for each kind of record handled here;
// a key other than these two is read from contacts alone, where "iban" gives the IBAN and the rest
// the VAT ID. A null record, one without a context or a contact key on a category gives an empty
// string.
QString stored(ManagedObject *record, const QString &key)
{
    QString value;
    if (ManagedObjectContext *context = record ? record->context() : nullptr) {
        context->performAndWait([&] {
            if (key == u"title"_s || key == u"notes"_s)
                value = key == u"title"_s ? BaseSchema(record).title() : BaseSchema(record).notes();
            else if (isContact(record))
                value = key == u"iban"_s ? ContactSchema(record).iban() : ContactSchema(record).vatId();
        });
    }
    return value;
}

} // namespace

ZRSettingsPopoverView::ZRSettingsPopoverView(ManagedObject *record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setFixedWidth(formWidth);
    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Makes a field for one key: the lambda carries the key into commit(), so the form needs no
    // separate handler per field. The key must be one that both stored() and commit() know.
    const auto field = [this](const QString &key, const QString &placeholder) {
        auto *edit = new ZqLazyTextField(
            placeholder,
            [this, key](const QString &text) { commit(key, text); },
            this);
        edit->setText(stored(m_record, key));
        return edit;
    };
    // Without a context the field pointers stay null, and so do the accessors that return them;
    // callers have to check.
    if (m_record && m_record->context()) {
        m_title = field(u"title"_s, u"Title"_s);
        form->addRow(zqLocalized(u"Title"_s), m_title);
        m_comment = field(u"notes"_s, u"Comment"_s);
        // The comment grows with its text up to ten lines, then scrolls.
        connect(m_comment->document(), &QTextDocument::contentsChanged, m_comment, [comment = m_comment] {
            // Ten lines plus the document margin at the top and bottom: with a line spacing of 17
            // and a margin of 4 the limit is 10 * 17 + 2 * 4 = 178 pixels. It is worked out on
            // each change, so it follows the current font.
            const int limit = commentLines * comment->fontMetrics().lineSpacing()
                              + int(2 * comment->document()->documentMargin());
            if (comment->height() > limit) {
                comment->setFixedHeight(limit);
                comment->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            }
        });
        form->addRow(zqLocalized(u"Comment"_s), m_comment);
        // The rows below use accessors of the contact schema, so categories and tags end with the
        // comment.
        if (isContact(m_record)) {
            auto *defaults = new QLabel(zqLocalized(u"Defaults"_s), this);
            QFont headline = defaults->font();
            headline.setBold(true);
            defaults->setFont(headline);
            defaults->setForegroundRole(QPalette::PlaceholderText);
            defaults->setContentsMargins(0, form->spacing() * 2, 0, 0);
            form->addRow(QString(), defaults);
            m_doctype = new ZRInfoInOutContactView(m_record, this);
            form->addRow(zqLocalized(u"Type"_s), m_doctype);
            m_iban = field(u"iban"_s, u"IBAN"_s);
            form->addRow(zqLocalized(u"IBAN"_s), m_iban);
            m_vatId = field(u"vatId"_s, u"VAT ID"_s);
            form->addRow(zqLocalized(u"VAT ID"_s), m_vatId);
        }
    }
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, form->spacing() * 2, 0, 0);
    m_archive = new QPushButton(this);
    m_delete = new QPushButton(zqLocalized(u"Delete"_s), this);
    m_ok = new QPushButton(zqLocalized(u"OK"_s), this);
    m_ok->setDefault(true);
    for (QPushButton *button : {m_archive, m_delete, m_ok})
        button->setFocusPolicy(Qt::StrongFocus);
    buttons->addWidget(m_archive);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    form->addRow(buttons);
    showArchiveTitle();
    // The archive button follows the record when it changes elsewhere (a sync, the tree's menu).
    if (ManagedObjectContext *context = m_record ? m_record->context() : nullptr)
        connect(context,
                &ManagedObjectContext::objectsDidChange,
                this,
                &ZRSettingsPopoverView::showArchiveTitle);
    connect(m_archive, &QPushButton::clicked, this, &ZRSettingsPopoverView::toggleArchive);
    connect(m_delete, &QPushButton::clicked, this, &ZRSettingsPopoverView::confirmDelete);
    connect(m_ok, &QPushButton::clicked, this, &ZRSettingsPopoverView::close);
    // Return and the keypad's Enter are different keys in Qt, so each needs its own shortcut. The
    // context limits them to focus inside this form.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &ZRSettingsPopoverView::close);
    }
}

ZRSettingsPopoverView *ZRSettingsPopoverView::makeSettingsPopover(const ZRTreeObject &node,
                                                                  ManagedObject *record,
                                                                  std::function<void()> closeAction)
{
    // The casts also accept classes derived from these three node types.
    const bool hasForm = dynamic_cast<const ZRContactTreeObject *>(&node)
                         || dynamic_cast<const ZRCategoryTreeObject *>(&node)
                         || dynamic_cast<const ZRTagTreeObject *>(&node);
    // Callers must expect null: for a node of another type, one whose title cannot be edited, or a
    // missing record.
    if (!hasForm || !node.editableTitle() || !record)
        return nullptr;
    auto *view = new ZRSettingsPopoverView(record);
    view->setCloseAction(std::move(closeAction));
    return view;
}

// For example "de12 3456" becomes "DE123456".
QString ZRSettingsPopoverView::normalized(const QString &text)
{
    return zqRemovingWhitespace(text).toUpper();
}

// Stores one field's text in the record and saves. The write and the save happen before this
// returns, so the lambda may refer to the local value.
void ZRSettingsPopoverView::commit(const QString &key, const QString &text)
{
    ManagedObjectContext *context = m_record ? m_record->context() : nullptr;
    if (!context)
        return;
    // Title and comment keep their blanks and case; the two identifiers are normalized before they
    // are stored.
    const bool normalize = key == u"iban"_s || key == u"vatId"_s;
    const QString value = normalize ? normalized(text) : text;
    zqPerformAndWaitAndSave(*context, [&] {
        if (key == u"title"_s)
            BaseSchema(m_record).setTitle(value);
        else if (key == u"notes"_s)
            BaseSchema(m_record).setNotes(value);
        else if (key == u"iban"_s && isContact(m_record))
            ContactSchema(m_record).setIban(value);
        else if (isContact(m_record))
            ContactSchema(m_record).setVatId(value);
    });
    // The field shows what is stored.
    if (key == u"iban"_s)
        m_iban->setText(stored(m_record, key));
    else if (key == u"vatId"_s)
        m_vatId->setText(stored(m_record, key));
}

// Runs at the start and after each change in the record's context, whichever record changed, so it
// reads the flag afresh. The title names what a click will do: an archived record shows
// "Unarchive". Without a context it shows "Archive".
void ZRSettingsPopoverView::showArchiveTitle()
{
    bool archived = false;
    if (ManagedObjectContext *context = m_record ? m_record->context() : nullptr)
        context->performAndWait([&] { archived = BaseSchema(m_record).zqIsArchived(); });
    m_archive->setText(zqLocalized(archived ? u"Unarchive"_s : u"Archive"_s));
}

// Flips the flag as it is stored now, not as the button's title shows it, then closes; a record
// without a context just closes.
void ZRSettingsPopoverView::toggleArchive()
{
    if (ManagedObjectContext *context = m_record ? m_record->context() : nullptr) {
        zqPerformAndWaitAndSave(*context, [&] {
            BaseSchema view(m_record);
            view.setZqIsArchived(!view.zqIsArchived());
        });
    }
    close();
}

// A refused question returns before anything is written and leaves the popover open. On consent
// the record is marked as deleted and saved before the close action runs.
void ZRSettingsPopoverView::confirmDelete()
{
    if (!zrConfirmRecordDeletion(stored(m_record, u"title"_s)))
        return;
    // The context is looked up after the question, since the record may have left it while the
    // question was open.
    if (ManagedObjectContext *context = m_record ? m_record->context() : nullptr)
        zqPerformAndWaitAndSave(*context, [&] { zqMarkRecordDeleted(m_record); });
    close();
}

void ZRSettingsPopoverView::close()
{
    if (m_closeAction)
        m_closeAction();
}
