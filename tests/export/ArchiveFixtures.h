// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <plist/plist.h>

#include <cstdlib>

// XML property lists write a UID as a dictionary with the one key "CF$UID"; this libplist reads it as
// such a dictionary, so it is turned into a UID here. Answers the node to put in place of `node`, or null
// to keep it.
inline plist_t uidInPlaceOf(plist_t node)
{
    if (plist_get_node_type(node) == PLIST_DICT) {
        plist_t uid = plist_dict_get_item(node, "CF$UID");
        if (uid && plist_dict_get_size(node) == 1 && plist_get_node_type(uid) == PLIST_UINT) {
            uint64_t value = 0;
            plist_get_uint_val(uid, &value);
            return plist_new_uid(value);
        }
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            if (!key)
                break;
            if (plist_t replacement = uidInPlaceOf(item))
                plist_dict_set_item(node, key, replacement);
            std::free(key);
        }
        std::free(iterator);
    } else if (plist_get_node_type(node) == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            if (plist_t replacement = uidInPlaceOf(plist_array_get_item(node, i)))
                plist_array_set_item(node, replacement, i);
        }
    }
    return nullptr;
}

// Archives for the tests, written by hand as XML property lists in the layout of the other platform's
// keyed archiver (tests/fixtures/export), turned into the binary form that settings store.
inline QByteArray binaryArchive(const QByteArray &xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root)
        return {};
    uidInPlaceOf(root);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

inline QByteArray fixtureArchive(const QString &name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/export/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return binaryArchive(file.readAll());
}

// The stored text of an archive: standard Base64 without "=".
inline QString storedText(const QByteArray &archive)
{
    return QString::fromLatin1(archive.toBase64(QByteArray::OmitTrailingEquals));
}
