// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoTags.h"

#include "detail/ui/ZRInfoTagsTokenField.h"
#include "detail/ui/ZRTitleMatching.h"
#include "detail/ui/ZqTagsTransformer.h"
#include "library/ZRLibraryRecords.h"
#include "model/ZqSafeArrayController.h"

#include <QVBoxLayout>

// Shows the document's tags in a token field and writes the user's edits back as tag records. The
// field reports the whole wished list, applyTokens() turns the titles into tags and stores them,
// and refresh() pushes what the document then holds back into the field. The field does not change
// its own tokens on an edit, so that last step is what makes the edit visible.
ZRInfoTags::ZRInfoTags(QObject *parent)
    : ZRInfoPanel(parent)
{
}

QWidget *ZRInfoTags::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QStringLiteral("info.tags"), &content);
    m_tokenField = new ZRInfoTagsTokenField(panelView);
    m_tokenField->setObjectName(QStringLiteral("tagsTokenField"));
    // The callback looks the library up at each call, so tags added later are offered without
    // setting it again.
    m_tokenField->setCompletions([this](const QString &prefix) { return completionsForSubstring(prefix); });
    content->addWidget(m_tokenField);
    connect(m_tokenField, &ZRInfoTagsTokenField::tokensEdited, this, &ZRInfoTags::applyTokens);
    connect(m_tokenField, &ZRInfoTagsTokenField::heightChanged, this, &ZRInfoTags::fitHeight);
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

QStringList ZRInfoTags::completionsForSubstring(const QString &prefix) const
{
    const std::shared_ptr<ZRLibraryRecords> owner = libraryRecords();
    ZqSafeArrayController *tags = owner ? owner->tagsArrayController() : nullptr;
    if (!tags)
        return {};
    return zrTitlesMatching(zrRecordTitles(*tags), ZRTitleMatch::beginsWith, prefix);
}

void ZRInfoTags::applyTokens(const QStringList &tokens)
{
    const std::optional<DocumentSchema> shown = document();
    if (shown && !shown->zqIsLocked()) {
        // The tags are resolved in the document's own context, so that they can be assigned to it.
        // No value means no edit at all, not a shorter list.
        const std::optional<QList<TagSchema>> tags =
            ZqTagsTransformer::reverseTransformedValue(tokens, shown->object()->context());
        if (tags)
            editDocument(QStringLiteral("Change Tags"),
                         [&](DocumentSchema &edited) { edited.setZqTags(*tags); });
    }
    // Shows what the document holds now, sorted; after a failure, the tags it kept.
    refresh();
}

void ZRInfoTags::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    m_tokenField->setTokens(shown ? ZqTagsTransformer::transformedValue(shown->zqTags()) : QStringList());
    m_tokenField->setReadOnly(!shown || shown->zqIsLocked());
    // Fits the panel even when the field kept its height and so sent no heightChanged().
    fitHeight();
}
