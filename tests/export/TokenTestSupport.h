// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRToken.h"

#include <QVariant>

#include <gtest/gtest.h>

// Builds template elements tersely: texts stay texts, tokens are wrapped for the template list.
inline QVariant tokenElement(ZRTokenPointer token)
{
    return QVariant::fromValue(std::move(token));
}

inline ZRTokenPointer tokenOf(const QVariant &element)
{
    return element.metaType() == QMetaType::fromType<ZRTokenPointer>() ? element.value<ZRTokenPointer>()
                                                                       : nullptr;
}

// Same classes, titles, keys and options, texts equal.
inline void expectSameTemplate(const QVariantList &actual, const QVariantList &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        const ZRTokenPointer a = tokenOf(actual.at(i));
        const ZRTokenPointer e = tokenOf(expected.at(i));
        if (!e) {
            EXPECT_EQ(actual.at(i), expected.at(i));
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(a->className(), e->className());
        EXPECT_EQ(a->title(), e->title());
        EXPECT_EQ(a->key(), e->key());
        EXPECT_EQ(a->option(), e->option());
    }
}
