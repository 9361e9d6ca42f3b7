// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRExportPropertyList.h"

#include <plist/plist.h>

#include <memory>

namespace
{

// Turns a JSON value into XML property list text by building a tree of libplist nodes and letting
// that library print it. The recursion follows the nesting of the value, and a handle owns each
// node until a parent container takes it over. A null handle tells the caller to leave that value
// out.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

using PlistHandle = std::unique_ptr<void, PlistFree>;

// Null for a value a property list cannot hold.
PlistHandle toPlist(const ZqJsonValue &value)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::nil:
    case ZqJsonValue::Kind::null:
        return nullptr;
    case ZqJsonValue::Kind::boolean:
        return PlistHandle(plist_new_bool(*value.toBool() ? 1 : 0));
    case ZqJsonValue::Kind::integer:
    case ZqJsonValue::Kind::real:
    case ZqJsonValue::Kind::number:
        // The writer prints the 64 bits of an integer node as a signed number.
        if (const std::optional<qint64> integer = value.toInt64())
            return PlistHandle(plist_new_uint(uint64_t(*integer)));
        // Reached when the number has no 64-bit integer form; one without a double form either is
        // written as 0.
        return PlistHandle(plist_new_real(value.toDouble().value_or(0)));
    case ZqJsonValue::Kind::string:
        return PlistHandle(plist_new_string(value.toString().toUtf8().constData()));
    case ZqJsonValue::Kind::binary: {
        const QByteArray bytes = value.binary();
        return PlistHandle(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case ZqJsonValue::Kind::array: {
        PlistHandle array(plist_new_array());
        for (const ZqJsonValue &element : value.array()) {
            // release() passes the node to the array, which frees it with itself; keeping the
            // handle would free it twice. Skipped elements leave no gap, so [1, null, 3] becomes
            // [1, 3].
            if (PlistHandle node = toPlist(element))
                plist_array_append_item(array.get(), node.release());
        }
        return array;
    }
    case ZqJsonValue::Kind::object: {
        PlistHandle dict(plist_new_dict());
        for (const auto &[key, member] : value.object()) {
            // A member without a node loses its key too: {"a": 1, "b": null} keeps only "a".
            if (PlistHandle node = toPlist(member))
                plist_dict_set_item(dict.get(), key.toUtf8().constData(), node.release());
        }
        return dict;
    }
    }
    return nullptr;
}

} // namespace

std::optional<QByteArray> zqPropertyListXml(const ZqJsonValue &value)
{
    if (!value.isObject() && !value.isArray())
        return std::nullopt;
    const PlistHandle root = toPlist(value);
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    // The text is copied by its length, because the buffer belongs to libplist and is released
    // with its own function just below.
    QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return bytes;
}
