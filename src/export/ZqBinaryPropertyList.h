// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A strict reader of binary property lists ("bplist00"), for bytes that other machines wrote: every
// offset and length is checked against the data, an object that contains itself is refused, and depth
// and the number of nodes (a node reached twice counting twice) are bounded. libplist reads such data
// too, but aborts on some damaged inputs instead of refusing them. Stateless; any thread.
class ZqBinaryPropertyList
{
public:
    struct Node {
        enum class Kind { null, boolean, integer, real, date, data, text, uid, array, dictionary };

        Kind kind = Kind::null;
        bool boolean = false;
        std::int64_t integer = 0; // also the value of a UID
        double real = 0;          // also a date: seconds since 2001-01-01 00:00 UTC
        QByteArray data;
        QString text;
        std::vector<Node> items;   // array members, or dictionary values
        std::vector<QString> keys; // dictionary keys, as many as values

        // The value of a dictionary's key; null when there is none (or this is no dictionary).
        const Node *value(QLatin1String key) const;
    };

    struct Limits {
        int maximumDepth = 16;
        int maximumNodes = 200000;
        // Texts and data copied out in all, as a text reached twice is copied twice.
        qsizetype maximumCopiedBytes = 4 * 1024 * 1024;
    };

    // The root object; nothing (with the reason in `error`) for data that is not a well-formed binary
    // property list within the limits.
    static std::optional<Node> parse(const QByteArray &bytes, const Limits &limits, QString *error);
};
