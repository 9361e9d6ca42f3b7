// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginHistory.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqHandToMainThread.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"
#include "sync/ZqDocumentHistory.h"

using namespace Qt::StringLiterals;

namespace
{

// Serves one record's change history as JSON and remembers which stored files it named, so that a
// later question about such a file can be judged against it. A request is checked for its id where
// it arrives, then handed to the main thread, where the library is found and the history service
// started. The service's callback notes the uid and the asset texts in the plug-in, then encodes
// and answers. Each loaded history replaces the noted one, so answeredAsset knows only the latest.
constexpr int failureStatus = 404;

void answerWithHistory(const std::shared_ptr<AppRESTOperation> &operation, const SyncHistoryInfo &info)
{
    std::optional<QByteArray> body;
    QString reason;
    // Encoding can fail in two ways, by an exception or by giving no text. Both leave the body
    // empty and meet in one error answer, and the exception does not escape into the history
    // service that called back.
    try {
        body = zqJSONTextUtf8(info.toJson());
        if (!body)
            reason = u"the record holds a value without a JSON form"_s;
    } catch (const std::exception &error) {
        reason = zqDescribe(error);
    }
    if (!body) {
        zqLogError(u"#history Failed to encode history: "_s + reason);
        operation->responseError(u"Failed to encode history: "_s + reason, failureStatus);
        return;
    }
    if (operation->isCancelled())
        return;
    operation->sendAnswer(*body, u"application/json"_s, {}, 200);
}

// The texts the page shows as links to stored files: the values of the file keys, in the record now and
// in each change.
QSet<QString> assetReferences(const SyncHistoryInfo &info)
{
    QSet<QString> found;
    // Accepts a null pointer, which is what a change without the key yields, and skips values that
    // are not strings.
    const auto take = [&found](const ZqJsonValue *value) {
        if (value && value->isString())
            found.insert(value->toString());
    };
    for (const char *key : {"asset", "assetOriginal"}) {
        const QString name = QString::fromLatin1(key);
        if (info.current) {
            if (const auto held = info.current->find(name); held != info.current->end())
                take(&held->second.value);
        }
        // Earlier values count too: if the record now holds "b.pdf" and a change held "a.pdf",
        // both are in the set. Repeats collapse into one entry.
        for (const SyncHistoryTransaction &transaction : info.transactions)
            take(transaction.change.value.find(name));
    }
    return found;
}

} // namespace

PluginHistory::PluginHistory(VueWebContext *context)
    : ZqPlugin(context)
    , m_history(std::make_unique<ZqDocumentHistory>())
{
}

// Defined here because the header only declares ZqDocumentHistory, and the unique_ptr needs the
// complete type to delete it.
PluginHistory::~PluginHistory() = default;

void PluginHistory::setupPlugin()
{
    VueWebContext *context = this->context();
    if (!context)
        return;
    const std::weak_ptr<PluginHistory> weak = weak_from_this();
    // The plug-in is looked up on the main thread only: the REST queue never holds it.
    context->restRoutes()[u"GET_/history"_s] = [weak](const std::shared_ptr<AppRESTOperation> &operation) {
        handleHistoryRequest(weak, operation);
    };
}

void PluginHistory::handleHistoryRequest(const std::weak_ptr<PluginHistory> &plugin,
                                         const std::shared_ptr<AppRESTOperation> &operation)
{
    const auto id = operation->query().constFind(u"id"_s);
    if (id == operation->query().constEnd()) {
        operation->responseError(u"Missing uid parameter"_s, failureStatus);
        return;
    }
    // Copied out of the query because the work below runs later, on another thread's turn.
    const QString uid = *id;
    // Used twice: when the view has no library, and as the fallback for a plug-in that is gone
    // before the main thread takes up the work.
    const auto noLibrary = [operation] {
        operation->responseError(u"No library available"_s, failureStatus);
    };
    // The view, its library and the library's records belong to the main thread.
    zqHandToMainThread(
        plugin,
        [plugin, operation, uid, noLibrary](PluginHistory &history) {
            VueWebContext *context = history.context();
            const std::shared_ptr<ZRLibraryRecords> library = context ? context->webLibrary() : nullptr;
            if (!library) {
                noLibrary();
                return;
            }
            history.m_history->loadRawHistory(uid,
                                              library,
                                              [plugin, operation, uid](const SyncHistoryInfo &info) {
                                                  // The plug-in may have gone while the history was
                                                  // loading; then nothing is noted, but the request is
                                                  // still answered. The noting comes before the
                                                  // answer, so a page that reacts at once to the
                                                  // answer finds its assets already known.
                                                  if (const std::shared_ptr<PluginHistory> answering =
                                                          plugin.lock()) {
                                                      answering->m_answeredUid = uid;
                                                      answering->m_answeredAssets = assetReferences(info);
                                                  }
                                                  answerWithHistory(operation, info);
                                              });
        },
        noLibrary);
}

bool PluginHistory::answeredAsset(const QString &uid, const QString &assetUrl) const
{
    // After a history of A and then one of B, a file of A is refused until A is loaded again. An
    // empty uid is refused even if the last request carried an empty id.
    return !uid.isEmpty() && uid == m_answeredUid && m_answeredAssets.contains(assetUrl);
}
