// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/DocumentActionRules.h"

#include "foundation/ZqActionNames.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Decides which menu actions on documents are hidden or enabled, using nothing but the
// DocumentActionState passed in. Hiding and enabling are separate questions: each function
// compares the action name in turn and tests the selection through small predicates. Most tests
// ask whether at least one selected document qualifies, so a mixed selection keeps an action
// enabled. Merging has its own pair of functions, in which the check reuses the list of sources,
// so both apply the same lock rule.
bool isArchived(const DocumentSchema &document)
{
    return document.zqIsArchived();
}

// False for an empty selection, which disables the actions judged by it when nothing is selected.
bool any(const DocumentActionState &state, const std::function<bool(const DocumentSchema &)> &test)
{
    return std::any_of(state.selection.cbegin(), state.selection.cend(), test);
}

bool revisionSafetyOn(const DocumentActionState &state)
{
    // A missing setting counts as 0, that is off; every other value means on.
    return state.revisionSafetyMode.value_or(0) != 0;
}

} // namespace

bool DocumentActionState::isLocked(const DocumentSchema &document) const
{
    return document.zqIsLocked(revisionSafetyOn(*this));
}

std::optional<QUrl> zrDocumentSourceUrl(const DocumentSchema &document)
{
    const QString text = document.urlString();
    if (text.isEmpty())
        return std::nullopt;
    // Strict parsing rejects malformed text, where the tolerant mode would try to correct it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if (scheme == u"file" && url.isLocalFile())
        return url;
    return std::nullopt;
}

bool zrIsDocumentActionHidden(const QString &action, const DocumentActionState &state)
{
    if (action == ZqAction::doConfirmAndPaid)
        return !state.showPayment.value_or(false);
    if (action == ZqAction::doMergeDocuments)
        return revisionSafetyOn(state);
    // all_of is true for an empty selection, so the item is hidden then too. With one archived and
    // one other document selected, this item and the two trash items below are all visible.
    if (action == ZqAction::doTrash)
        return std::all_of(state.selection.cbegin(), state.selection.cend(), isArchived);
    if (action == ZqAction::doTrashRestore || action == ZqAction::doTrashDeletePermanently)
        return !any(state, isArchived);
    return false;
}

std::optional<bool> zrIsDocumentActionEnabled(const QString &action, const DocumentActionState &state)
{
    // Captures the state by reference, so the lambda must not outlive this call.
    const auto unlocked = [&state](const DocumentSchema &document) { return !state.isLocked(document); };
    const auto unpaidEntry = [](const DocumentSchema &document) {
        return !document.paymentDate().isValid() && document.zqReadIsReceipt();
    };
    if (action == ZqAction::copy || action == ZqAction::doDuplicateEntry || action == ZqAction::doFlag)
        return !state.selection.isEmpty();
    if (action == ZqAction::doMenuOpenFiles)
        return any(state, [](const DocumentSchema &document) { return !document.asset().isEmpty(); });
    if (action == ZqAction::doMenuOpenOriginalFiles) {
        // The function is tested first because calling an empty std::function throws.
        return state.originalFileExists && any(state, [&state](const DocumentSchema &document) {
                   return !document.assetOriginal().isEmpty()
                          && state.originalFileExists(document.assetOriginal());
               });
    }
    if (action == ZqAction::doMenuOpenOriginalSourceFiles)
        return any(state,
                   [](const DocumentSchema &document) { return zrDocumentSourceUrl(document).has_value(); });
    if (action == ZqAction::doMenuShowOriginalSourceFiles) {
        return any(state, [](const DocumentSchema &document) {
            const std::optional<QUrl> url = zrDocumentSourceUrl(document);
            return url && url->isLocalFile();
        });
    }
    if (action == ZqAction::doConfirm)
        return any(state, [](const DocumentSchema &document) { return !document.confirmed(); });
    if (action == ZqAction::doConfirmAndPaid) {
        return state.showPayment.value_or(false) && any(state, [](const DocumentSchema &document) {
                   return !document.confirmed() && document.zqReadIsReceipt();
               });
    }
    // One and the same document must be confirmed and unlocked. A locked confirmed document next
    // to an unlocked unconfirmed one does not enable the action.
    if (action == ZqAction::doUnconfirm) {
        return any(state, [&state](const DocumentSchema &document) {
            return document.confirmed() && !state.isLocked(document);
        });
    }
    if (action == ZqAction::doMenuPaid || action == ZqAction::doMenuPaidToday)
        return any(state, unpaidEntry);
    if (action == ZqAction::doMenuCredit || action == ZqAction::doMenuDebit
        || action == ZqAction::doMenuDocument || action == ZqAction::doTrash)
        return any(state, unlocked);
    if (action == ZqAction::doMergeDocuments)
        return zrCanMergeDocuments(state);
    // Offered for the documents in the trash only, in every menu: a main-menu item has no visibility rule
    // to keep it from a selection without them.
    if (action == ZqAction::doTrashRestore || action == ZqAction::doTrashDeletePermanently)
        return any(state, isArchived);
    if (action == ZqAction::doNewEntry)
        return state.canAdd;
    // Differs from false: the caller learns that the action is not judged here, not that it is
    // disabled.
    return std::nullopt;
}

QList<DocumentSchema> zrMergeSources(const DocumentActionState &state, const DocumentSchema &target)
{
    QList<DocumentSchema> sources;
    for (const DocumentSchema &document : state.selection) {
        // Documents are told apart by object(), so the target is left out even though the
        // selection holds its own DocumentSchema value for it.
        if (document.object() != target.object() && !state.isLocked(document))
            sources.append(document);
    }
    return sources;
}

bool zrCanMergeDocuments(const DocumentActionState &state)
{
    // clickedDocument is checked here because the next statement dereferences it.
    if (revisionSafetyOn(state) || state.selection.size() < 2 || !state.clickedDocument)
        return false;
    const DocumentSchema &target = *state.clickedDocument;
    const bool targetSelected = any(state, [&target](const DocumentSchema &document) {
        return document.object() == target.object();
    });
    if (!targetSelected || state.isLocked(target))
        return false;
    const QList<DocumentSchema> sources = zrMergeSources(state, target);
    // Only the sources need a file; the target may lack one. If two documents are selected and the
    // one not clicked is locked, the source list is empty and the result is false.
    return std::any_of(sources.cbegin(), sources.cend(), [](const DocumentSchema &document) {
        return !document.asset().isEmpty();
    });
}
