// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

class ZRInfoTagsTokenField;

// The tags panel: the document's tags as tokens, sorted as the user reads them, with completion over
// the library's live, non-archived tags. A typed token reuses the tag of that title or makes one; when
// a token cannot be resolved the document keeps its tags. Read-only while the document is locked.
class ZRInfoTags : public ZRInfoPanel
{
    Q_OBJECT
public:
    explicit ZRInfoTags(QObject *parent = nullptr);

    ZRInfoTagsTokenField *tokenField() const { return m_tokenField; }

    // The titles of live, non-archived tags beginning with the prefix (case and accents ignored), in the
    // list's title order.
    QStringList completionsForSubstring(const QString &prefix) const;

    // Applies the tokens as the document's tags.
    void applyTokens(const QStringList &tokens);

protected:
    QWidget *loadView() override;
    void refresh() override;

private:
    ZRInfoTagsTokenField *m_tokenField = nullptr;
};
