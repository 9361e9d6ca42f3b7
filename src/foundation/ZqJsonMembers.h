// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QString>

#include <functional>

// The members of one JSON object as their maker adds them, one at a time. A maker that adds its members
// to this interface serves both who keep the object (ZqJsonObjectMembers) and who only write it
// (ZqJsonWrittenMembers, which builds no object at all).
class ZqJsonMembers
{
public:
    virtual ~ZqJsonMembers() = default;
    virtual void add(const QString &key, ZqJsonValue value) = 0;
    // An object member whose own members `fill` adds.
    virtual void addObject(const QString &key, const std::function<void(ZqJsonMembers &)> &fill) = 0;
};

// Keeps the members in an object; a later member of a key replaces the earlier one.
class ZqJsonObjectMembers final : public ZqJsonMembers
{
public:
    void add(const QString &key, ZqJsonValue value) override
    {
        m_object.insert_or_assign(key, std::move(value));
    }

    void addObject(const QString &key, const std::function<void(ZqJsonMembers &)> &fill) override
    {
        ZqJsonObjectMembers inner;
        fill(inner);
        add(key, ZqJsonValue(inner.take()));
    }

    ZqJsonValue::Object take() { return std::move(m_object); }

private:
    ZqJsonValue::Object m_object;
};
