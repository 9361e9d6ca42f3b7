// SPDX-License-Identifier: AGPL-3.0-or-later
#include "NoDesktopBanking.h"

#include "banking/ZRBankingHandoff.h"

#include <gtest/gtest.h>

// Answers each scheme a test asks about with an empty optional, installed once by a global
// environment before the first test and again when a test calls it.
void zqFindNoBankingApplications()
{
    ZRBankingHandoff::setHandlerQuery([](const QString &) { return std::optional<QString>(); });
}

namespace
{

class NoDesktopBanking : public ::testing::Environment
{
public:
    void SetUp() override { zqFindNoBankingApplications(); }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new NoDesktopBanking);

} // namespace
