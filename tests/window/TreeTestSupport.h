// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "../model/ModelTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "window/ZRTreeBuild.h"
#include "window/ZRTreeObject.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

// A library with its settings records, built on in UTC and US English so that periods, names and week
// numbers do not depend on the machine.
struct TreeFixture : ModelFixture {
    // The settings records have to exist before changeSettings() asks for the single settings
    // object.
    TreeFixture() { zqEnsureSettingsRecords(*main); }

    static QDateTime utc(int year, int month, int day, int hour = 12)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc());
    }

    // Returns a new build description with a fixed present of 15 June 2024, 12:00 UTC, so groups
    // relative to today come out the same on whatever day the tests run. It holds a plain pointer
    // to the fixture's context and must not outlive the fixture.
    ZRTreeBuild build(bool showUnconfirmed = false) const
    {
        ZRTreeBuild build;
        build.moc = main.get();
        build.showUnconfirmed = showUnconfirmed;
        build.calendar = ZqCalendar(QTimeZone::utc(), QStringLiteral("en_US"));
        build.now = utc(2024, 6, 15);
        return build;
    }

    // Inserts a document without saving it; call save() when a test needs it stored. Without an
    // argument the date is invalid and the document's date is left as inserted.
    DocumentSchema document(const QDateTime &date = {})
    {
        DocumentSchema document = insert<DocumentSchema>();
        if (date.isValid())
            document.setDate(date);
        return document;
    }

    void changeSettings(const std::function<void(SettingsSchema &)> &change)
    {
        SettingsSchema settings = SettingsSchema::zqSingleton(*main);
        change(settings);
        // A failed assertion is recorded and leaves just this method; the calling test goes on.
        ASSERT_TRUE(zqSaveAndHandleError(*main));
    }

    void save() { ASSERT_TRUE(zqSaveAndHandleError(*main)); }

    // The uids of the documents the node's predicate selects, sorted.
    QStringList selected(const ZRTreeObject &node)
    {
        QStringList uids;
        for (ManagedObject *object : zqFetch(*main, QStringLiteral("DocumentSchema"), node.predicate()))
            uids.append(DocumentSchema(object).uid());
        uids.sort();
        return uids;
    }
};

// Lists the direct children in the node's own order, unsorted, so that a test can check the order
// too.
inline QStringList childUids(const ZRTreeObject &node)
{
    QStringList uids;
    for (const ZRTreeObjectPtr &child : node.children())
        uids.append(child->uid());
    return uids;
}

inline QStringList childTitles(const ZRTreeObject &node)
{
    QStringList titles;
    for (const ZRTreeObjectPtr &child : node.children())
        titles.append(child->title());
    return titles;
}
