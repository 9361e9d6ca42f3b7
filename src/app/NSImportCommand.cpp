// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/NSImportCommand.h"

#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqOperation.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ZRImport.h"
#include "import/ZRImportSession.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// Checks import requests from scripts and hands them to the import module. perform refuses a bad
// request, runs a good one at once, or keeps it in m_pending while there is no module;
// processPendingImports later checks the kept ones again and runs them. Both ways end in
// runImport, which dereferences the parsed values untested and so relies on argumentError having
// just passed the same arguments. It puts a barrier behind the operations it queued, and the
// session's completion behind the barrier.
const QString valueKey;
const QString typeKey = u"type"_s;

const QString mailTypeIdentifier = u"com.apple.mail.email"_s;
const QString htmlTypeIdentifier = u"public.html"_s;

// A missing type counts as "url". The check and the run both ask here, so they cannot disagree
// about the default.
QString sourceType(const QVariantMap &arguments)
{
    return arguments.value(typeKey, u"url"_s).toString();
}

std::optional<QUrl> parsedUrl(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    // A strict parse still accepts a relative reference: "notes.pdf" is a valid QUrl without a
    // scheme and is refused here.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<ZqJsonValue> parsedJson(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    std::optional<ZqJsonValue> json = ZqJsonParser::parse(value.toString().toUtf8());
    // Records come as one object or an array of them; a bare number or text is none.
    if (!json || (!json->isArray() && !json->isObject()))
        return std::nullopt;
    return json;
}

// Text is taken as its UTF-8 bytes, bytes as they are.
std::optional<QByteArray> scriptValueAsData(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return std::nullopt;
}

} // namespace

NSImportCommand::NSImportCommand(Services services)
    : m_services(std::move(services))
{
}

std::shared_ptr<ZRImportSession> NSImportCommand::makeScriptImportSession(const ZRImport &importModule)
{
    // A script holds no keys: whatever the user presses meanwhile does not change its import.
    auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
    session->via = u"applescript"_s;
    session->userNotify = true;
    // Each request has its own session and completion, so one script's batch ends independently of
    // another's.
    session->completionOperation = importModule.makeCompletionOperation(session);
    return session;
}

// Returns the localized message for the first rule broken, or nullopt when the arguments fit. Keys
// are checked before values, so an unknown key is reported even if the value is bad too.
std::optional<QString> NSImportCommand::argumentError(const QVariantMap &arguments)
{
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        if (it.key() != valueKey && it.key() != typeKey)
            return zqLocalized(u"scripting.unknownArgument"_s);
    }
    if (!arguments.contains(valueKey))
        return zqLocalized(u"scripting.noValue"_s);
    if (arguments.contains(typeKey) && arguments.value(typeKey).typeId() != QMetaType::QString)
        return zqLocalized(u"scripting.unknownSourceType"_s);
    const QVariant value = arguments.value(valueKey);
    const QString type = sourceType(arguments);
    if (type == u"url"_s)
        return parsedUrl(value) ? std::nullopt : std::optional(zqLocalized(u"scripting.invalidUrl"_s));
    if (type == u"path"_s) {
        // A value that is not text becomes an empty path, which is not absolute, so it gets the
        // same answer as a relative path such as "docs/a.pdf".
        const QString path = value.typeId() == QMetaType::QString ? value.toString() : QString();
        if (!QDir::isAbsolutePath(path))
            return zqLocalized(u"scripting.invalidPath"_s);
        if (!QFileInfo::exists(path))
            return zqLocalizedFormat(u"scripting.missingPath"_s, {path});
        return std::nullopt;
    }
    if (type == u"json"_s)
        return parsedJson(value) ? std::nullopt : std::optional(zqLocalized(u"scripting.invalidJson"_s));
    if (type == u"mail"_s || type == u"html"_s) {
        const std::optional<QByteArray> data = scriptValueAsData(value);
        // Empty content is refused like a value of the wrong kind, and the message names the type
        // identifier that was expected.
        if (!data || data->isEmpty())
            return zqLocalizedFormat(u"scripting.invalidData"_s,
                                     {type == u"mail"_s ? mailTypeIdentifier : htmlTypeIdentifier});
        return std::nullopt;
    }
    return zqLocalized(u"scripting.unknownSourceType"_s);
}

// Success means that the request was accepted, either started or kept for later; the result does
// not tell whether the import itself worked.
ZRScriptResult NSImportCommand::perform(const QVariantMap &arguments, const QString &sender)
{
    if (const std::optional<QString> error = argumentError(arguments)) {
        zqLogWarning(u"#script Import refused from "_s + sender + u": "_s
                     + zqDescribeScriptArguments(arguments));
        return ZRScriptResult::failure(*error);
    }
    ZRImport *module = m_services.importModule ? m_services.importModule() : nullptr;
    if (!module) {
        zqLogInfo(u"#script Applescript: Library not ready, queuing import from "_s + sender);
        // Stored before the library is asked to open, so the request is already in the list should
        // opening lead straight to processPendingImports.
        m_pending.append(arguments);
        // The import waits either way; the caller is told truly whether a library is on its way.
        const bool opening = !m_services.openDefaultLibrary || m_services.openDefaultLibrary();
        return ZRScriptResult::success(
            zqLocalized(opening ? u"scripting.importQueued"_s : u"scripting.importWaitsForALibrary"_s));
    }
    zqLogDebug(u"#script Import Command called from "_s + sender);
    zqLogInfo(u"#script Import Script: "_s + zqDescribeScriptArguments(arguments));
    runImport(arguments, *module);
    return ZRScriptResult::success(zqLocalized(u"scripting.importStarted"_s));
}

void NSImportCommand::processPendingImports(ZRImport &importModule)
{
    if (m_pending.isEmpty())
        return;
    // The list is emptied before the loop, so a request added meanwhile goes into the new list and
    // does not disturb the one being walked. A request that fails the second check is dropped, not
    // kept for another try.
    const QList<QVariantMap> taken = std::exchange(m_pending, {});
    zqLogInfo(u"#script Applescript: Processing %1 pending import(s)"_s.arg(taken.size()));
    for (const QVariantMap &arguments : taken) {
        // A path may have gone while the library opened: it is checked again, and only logged now.
        if (const std::optional<QString> error = argumentError(arguments)) {
            zqLogError(u"#script A waiting import no longer fits: "_s + zqDescribeScriptArguments(arguments));
            continue;
        }
        runImport(arguments, importModule);
    }
}

void NSImportCommand::runImport(const QVariantMap &arguments, ZRImport &importModule)
{
    const std::shared_ptr<ZRImportSession> session = makeScriptImportSession(importModule);
    ZqOperationQueue &queue = importModule.importQueue();
    // The snapshot holds shared pointers, not just addresses. An earlier operation that finishes
    // meanwhile therefore stays allocated, and a new one cannot get its address and be mistaken
    // for it in the comparison below.
    const std::vector<std::shared_ptr<ZqOperation>> before = queue.operations();
    const QVariant value = arguments.value(valueKey);
    const QString type = sourceType(arguments);
    if (type == u"url"_s)
        importModule.addImport(*parsedUrl(value), session, std::nullopt);
    else if (type == u"path"_s)
        importModule.addImport(QUrl::fromLocalFile(value.toString()), session, std::nullopt);
    else if (type == u"json"_s)
        importModule.addImportWithJson(*parsedJson(value),
                                       session,
                                       std::nullopt,
                                       DocumentJsonAssetSources::userChosen());
    else
        importModule.addImportWithData(*scriptValueAsData(value),
                                       type == u"mail"_s ? mailTypeIdentifier : htmlTypeIdentifier,
                                       session);

    // The batch ends once every operation this command queued has: a last operation waits for them.
    const QSet<ZqOperation *> earlier = [&before] {
        QSet<ZqOperation *> set;
        for (const auto &operation : before)
            set.insert(operation.get());
        return set;
    }();
    auto barrier = std::make_shared<ZqBlockOperation>([session] {
        zqLogDebug(u"#script Import Queue Barrier Reached (%1 imported)"_s.arg(session->importCount.load()));
    });
    // With A and B queued before and C and D added by this import, the barrier waits for C and D
    // alone. It is not in the queue yet, so it cannot become its own dependency.
    for (const std::shared_ptr<ZqOperation> &operation : queue.operations()) {
        if (!earlier.contains(operation.get()))
            barrier->addDependency(operation);
    }
    queue.addOperation(barrier);
    // The queue holds the completion from here on; the session lets go of it, which holds the session.
    if (std::shared_ptr<ZqOperation> completion = std::exchange(session->completionOperation, nullptr)) {
        // The dependency is set before the completion enters the queue, otherwise it could start
        // ahead of the barrier.
        completion->addDependency(barrier);
        queue.addOperation(completion);
    }
}
