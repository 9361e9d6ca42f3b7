// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

// Every case of an error type has a case name of its own, and a title and message found in the string
// table (a missing key would show the key itself, which starts with "error.").
template <typename Case, typename Make>
void expectEveryCaseNamedAndWorded(std::initializer_list<Case> cases, Make make)
{
    QSet<QString> names;
    for (const Case errorCase : cases) {
        const UserFacingError &error = make(errorCase);
        SCOPED_TRACE(error.caseName().toStdString());
        EXPECT_FALSE(error.caseName().isEmpty());
        EXPECT_FALSE(names.contains(error.caseName())) << "case names are distinct";
        names.insert(error.caseName());
        EXPECT_FALSE(error.title().isEmpty());
        EXPECT_FALSE(error.title().startsWith(QStringLiteral("error."))) << error.title().toStdString();
        EXPECT_FALSE(error.message().startsWith(QStringLiteral("error."))) << error.message().toStdString();
    }
}
