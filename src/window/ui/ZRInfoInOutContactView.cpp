// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRInfoInOutContactView.h"

#include "foundation/ZqLocalizedString.h"
#include "model/ContactSchema.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

// Keeps a checkbox and a segmented control in step with one stored string, the contact's doctype,
// where an empty string means no default. A click on either goes through setDoctype(), which
// writes and saves the value; showDoctype() then reads it back and redraws both. The widgets hold
// no copy of it, so what they show comes from the contact.
ZRInfoInOutContactView::ZRInfoInOutContactView(ManagedObject *contact, QWidget *parent)
    : QWidget(parent)
    , m_contact(contact)
    , m_checkbox(new QCheckBox(zqLocalized(u"s.contactDefaultDoctype"_s), this))
    , m_segments(new AppDocTypeSegmentedControl<DoctypeSegment>(
          DoctypeSegment::allCases(),
          DoctypeSegment::debit,
          [this](DoctypeSegment segment) { setDoctype(doctypeFor(segment)); },
          this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_checkbox, 0, Qt::AlignVCenter);
    layout->addWidget(m_segments, 1, Qt::AlignVCenter);
    // showDoctype() casts and uses this effect without a null check, so it must be set before the
    // call at the end of the constructor.
    m_segments->setGraphicsEffect(new QGraphicsOpacityEffect(m_segments));
    // setChecked() does not emit clicked, so the redraw in showDoctype() does not store anything
    // again.
    connect(m_checkbox, &QCheckBox::clicked, this, [this](bool on) {
        setDoctype(on ? QString::fromLatin1(DocumentSchema::expenseDocTypeUid) : QString());
    });
    showDoctype();
}

DoctypeSegment ZRInfoInOutContactView::segmentFor(const QString &doctype)
{
    // No default rests on debit, the type that switching the checkbox on stores, so the selection
    // does not jump then.
    if (doctype.isEmpty() || doctype == QLatin1String(DocumentSchema::expenseDocTypeUid))
        return DoctypeSegment::debit;
    if (doctype == QLatin1String(DocumentSchema::plainDocumentTypeUid))
        return DoctypeSegment::document;
    return DoctypeSegment::credit;
}

QString ZRInfoInOutContactView::doctypeFor(DoctypeSegment segment)
{
    switch (segment.value()) {
    case DoctypeSegment::debit:
        return QString::fromLatin1(DocumentSchema::expenseDocTypeUid);
    case DoctypeSegment::credit:
        return QString::fromLatin1(DocumentSchema::incomeDocTypeUid);
    case DoctypeSegment::document:
        return QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);
    }
    return {};
}

QString ZRInfoInOutContactView::doctype() const
{
    ManagedObjectContext *context = m_contact ? m_contact->context() : nullptr;
    QString value;
    // The call blocks until the lambda has run, so the value is filled before it is returned.
    if (context)
        context->performAndWait([&] { value = ContactSchema(m_contact).doctype(); });
    return value;
}

void ZRInfoInOutContactView::setDoctype(const QString &doctype)
{
    ManagedObjectContext *context = m_contact ? m_contact->context() : nullptr;
    if (!context)
        return;
    // Saved at once, like every other edit of the popover, so that closing it loses nothing.
    zqPerformAndWaitAndSave(*context, [&] {
        ContactSchema contact(m_contact);
        // An equal value is left alone, so the record gets no needless change.
        if (contact.doctype() != doctype)
            contact.setDoctype(doctype);
    });
    showDoctype();
}

void ZRInfoInOutContactView::showDoctype()
{
    const QString stored = doctype();
    m_checkbox->setChecked(!stored.isEmpty());
    m_segments->setSelectedSegment(segmentFor(stored));
    m_segments->setEnabled(!stored.isEmpty());
    static_cast<QGraphicsOpacityEffect *>(m_segments->graphicsEffect())
        ->setOpacity(stored.isEmpty() ? 0.5 : 1.0);
}
