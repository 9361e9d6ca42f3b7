// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRTemplateRecord.h"
#include "model/DocumentSchema.h"

// A document as templates read it: its stored attributes by name, and the computed values the tokens
// name (contact and category titles, payment date, tag titles, the read and normalised amounts). Any
// other key is unknown. Used on the document's context's thread, like the document.
class ZRDocumentTemplateRecord : public ZRTemplateRecord
{
public:
    explicit ZRDocumentTemplateRecord(const DocumentSchema &document)
        : m_document(document)
    {
    }

    std::optional<QVariant> valueForKeyPath(const QString &keyPath) const override;

private:
    const DocumentSchema &m_document;
};
