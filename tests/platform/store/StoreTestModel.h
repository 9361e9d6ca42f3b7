// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreRecord.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <ostream>

// Readable failure messages for the store's values and Qt texts.
inline void PrintTo(const StoreValue &value, std::ostream *os)
{
    *os << value.description().toStdString();
}

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The shipped model description, read once per test.
inline std::shared_ptr<ModelDescription> loadShippedModel()
{
    return ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE));
}

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

inline Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A new record of the entity with the given values (key, value pairs).
inline StoreRecord makeRecord(const std::shared_ptr<const ModelDescription> &model,
                              const QString &entity,
                              std::initializer_list<std::pair<const char *, StoreValue>> values)
{
    StoreRecord record(model, model->requireEntity(entity));
    for (const auto &[key, value] : values)
        record.setValue(QString::fromLatin1(key), value);
    return record;
}
