// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZqListedView.h"
#include "model/SettingsSchema.h"

#include <memory>
#include <optional>

class DocumentSchema;
class ZRLibraryRecords;

// The sidebar's panels for a document, new instances in display order, each given the library: the kind
// always, then reference, title and notes as the shared settings show them (none without a settings
// record), the identifier with sShowID, and the raw fields when the "Debug" default is on.
ZqListedView::Controllers zrInfoPanels(const DocumentSchema &document,
                                       const std::optional<SettingsSchema> &settings,
                                       const std::shared_ptr<ZRLibraryRecords> &library,
                                       bool debug);
