// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoReference.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRBasicControls.h"
#include "library/ZRLibraryRecords.h"

// The reference number lives in the record's name, where the confirmation writes it.
InfoReference::InfoReference(QObject *parent)
    : ZRInfoTextFieldPanel({"info.reference",
                            "referenceField",
                            "Change Reference",
                            &DocumentSchema::name,
                            &DocumentSchema::setName},
                           parent)
{
}

void InfoReference::refresh()
{
    ZRInfoTextFieldPanel::refresh();
    updatePlaceholder();
}

void InfoReference::updatePlaceholder()
{
    // Nothing to do while there is no text field; this method is public and can be called at such
    // a time.
    if (!textField())
        return;
    // Clears the preview, so the number offered for an earlier document does not stay in an empty
    // panel.
    if (!representedObject().isValid())
        return textField()->setPlaceholderText(QString());
    const std::shared_ptr<ZRLibraryRecords> owner = libraryRecords();
    const QString next = owner ? owner->nextReferenceNumber() : QString();
    // The number takes the place of %@: with 118 as the next number, the key's own wording gives
    // "118 (will be set on confirm)".
    textField()->setPlaceholderText(zqLocalizedFormat(QStringLiteral("%@ (will be set on confirm)"), {next}));
}
