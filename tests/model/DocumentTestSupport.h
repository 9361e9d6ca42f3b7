// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "ModelTestSupport.h"
#include "model/AppWorkspace.h"
#include "model/DocumentSchema.h"

#include <memory>

// A library whose currency is EUR (kept in the workspace of its main context), with the exchange-rate
// requests counted.
struct EuroLibraryFixture : ModelFixture {
    std::shared_ptr<AppWorkspace> workspace = std::make_shared<AppWorkspace>();
    int rateRequests = 0;

    EuroLibraryFixture()
    {
        workspace->setDefaultCurrency(QStringLiteral("EUR"));
        zqSetWorkspace(*main, workspace);
        DocumentSchema::setExchangeRateUpdater([this](DocumentSchema) { ++rateRequests; });
    }

    ~EuroLibraryFixture() override { DocumentSchema::setExchangeRateUpdater({}); }
};
