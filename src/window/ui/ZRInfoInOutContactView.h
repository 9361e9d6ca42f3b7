// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/AppDocTypeSegmentedControl.h"
#include "foundation/ui/DoctypeSegment.h"

#include <QWidget>

class ManagedObject;
class QCheckBox;

// The row of a contact's settings popover that sets the contact's default document type: a checkbox that
// gives the contact one (debit when switched on) or takes it away, and the document-type control that
// chooses it, disabled and half transparent while the contact has none. Every change is saved at once.
class ZRInfoInOutContactView : public QWidget
{
    Q_OBJECT

public:
    ZRInfoInOutContactView(ManagedObject *contact, QWidget *parent = nullptr);

    // The segment for a stored `doctype`: none or debit select debit, the document type document, any
    // other value credit.
    static DoctypeSegment segmentFor(const QString &doctype);
    // The uid a segment stores.
    static QString doctypeFor(DoctypeSegment segment);

    QCheckBox *checkbox() const { return m_checkbox; }

    AppDocTypeSegmentedControl<DoctypeSegment> *segments() const { return m_segments; }

private:
    QString doctype() const;
    void setDoctype(const QString &doctype);
    void showDoctype();

    ManagedObject *m_contact;
    QCheckBox *m_checkbox;
    AppDocTypeSegmentedControl<DoctypeSegment> *m_segments;
};
