// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

// The keyed-archive form of the other platform (a binary property list with "$archiver", "$top",
// "$objects" and "$version"), for the value trees our templates are made of. Values travel as QVariant:
// an invalid QVariant is nil, QString, bool, qint64, double, QByteArray, QDateTime, QVariantList and
// QVariantMap (text keys) map to the platform's texts, numbers, data, dates, arrays and dictionaries.
// Objects of the application's own classes are handed out as a class name and their keyed fields, for
// the caller to turn into its types. Stateless; any thread.

// An object of one of the application's classes as it is archived.
struct ZqArchivedObject {
    // The class name first, then its superclasses up to (not including) the root class.
    QStringList classChain;
    // The keyed fields in the order they are written.
    QList<std::pair<QString, QVariant>> fields;
};

// What the writer asks of the caller for values that are none of the plain kinds above: the archived
// form, or nothing when the value cannot be archived.
using ZqArchiveObjectWriter = std::function<std::optional<ZqArchivedObject>(const QVariant &value)>;

// The application's class name and its decoded fields (nil fields are absent) to a value; nothing to
// refuse the object.
using ZqArchiveObjectReader =
    std::function<std::optional<QVariant>(const QString &className, const QVariantMap &fields)>;

struct ZqUnarchiveLimits {
    // The stored bytes of one archive; templates are a few hundred bytes.
    qsizetype maximumBytes = 256 * 1024;
    // Nesting of arrays, dictionaries and objects below the root.
    int maximumDepth = 32;
    // Values produced in all, a value reached twice counting twice, so that shared references cannot
    // blow a small archive up into a huge tree.
    int maximumValues = 20000;
};

struct ZqUnarchiveResult {
    // Set on success; an invalid QVariant inside is an archived nil root.
    std::optional<QVariant> value;
    // Why the archive was refused, for the log; empty on success.
    QString error;
};

// The binary property list of the value; nothing (and the reason in `error`) when a value of the tree
// cannot be archived.
std::optional<QByteArray> zqKeyedArchive(const QVariant &value,
                                         const ZqArchiveObjectWriter &writeObject,
                                         QString *error = nullptr);

// Reads an archive strictly: only the platform classes for the plain kinds and the application classes
// in `allowedClasses` are accepted (an object's own class name decides), references must stay inside the
// object table, and a reference back to an object that is still being read (a cycle) refuses the whole
// archive, as do the limits. Never throws.
ZqUnarchiveResult zqKeyedUnarchive(const QByteArray &bytes,
                                   const QSet<QString> &allowedClasses,
                                   const ZqArchiveObjectReader &readObject,
                                   const ZqUnarchiveLimits &limits = {});
