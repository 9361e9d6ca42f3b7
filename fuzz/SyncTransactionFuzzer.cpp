// SPDX-License-Identifier: AGPL-3.0-or-later
// Random bytes into the transaction decoder (validated and not) and the decoders of the sync file records:
// any input must end in a result or one of their own errors, never a crash, hang or sanitizer report.
#include "foundation/ZqAnyCodable.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "sync/SyncDecodingError.h"
#include "sync/SyncHistoryInfo.h"
#include "sync/SyncStatus.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/SyncValueHelpers.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace
{

template <typename Decode> void tryDecode(Decode decode)
{
    try {
        decode();
    } catch (const SyncDecodingError &) {
    } catch (const SyncTransactionError &) {
    } catch (const ZqAnyCodableError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    std::optional<SyncTransactionDescription> description;
    tryDecode([&] { description = decodeSyncTransaction(bytes, true); });
    if (description) {
        // Whatever was read encodes again into a file that passes validation with the same lines: the
        // writer never produces text its reader rejects.
        const QByteArray again = encodeSyncTransaction(description->lines, description->header.t);
        if (decodeSyncTransaction(again, false).lines.size() != description->lines.size())
            __builtin_trap();
    }
    tryDecode([&] { decodeSyncTransaction(bytes, false); });
    std::optional<SyncStatus> status;
    tryDecode([&] { status = SyncStatus::decode(bytes); });
    if (status) {
        // A status that was read is written and read back without loss.
        const std::optional<QByteArray> text = zqJSONTextUtf8(status->toJson(), ZqJsonFormat::pretty);
        if (!text || !(SyncStatus::decode(*text).toJson() == status->toJson()))
            __builtin_trap();
    }
    tryDecode([&] { SyncTransactionHeader::decode(bytes).toJson(); });
    tryDecode([&] { SyncHistoryInfo::decode(bytes).toJson(); });

    const QString text = QString::fromUtf8(bytes);
    decodeJSONObjectString(text);
    jsonDataDiff(QByteArray(bytes.data(), bytes.size()), QByteArray("{\"a\":{\"b\":1}}"));
    jsonTextDiff(QStringLiteral("{\"a\":1,\"b\":[1]}"), text);
    return 0;
}
