// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"

#include <memory>
#include <optional>

class ZRGroupTreeObject;
struct ZRTreeBuild;

// The contacts, categories and tags sections of the source tree: a header whose children are one node
// per record, sorted by title as the user reads them, then the node of documents without such a record.
// Each section reads its records in one fetch on the build's private context. showArchived is the
// per-machine setting lShowArchived: true leaves archived records out, false or unreadable lists them
// dimmed.

std::shared_ptr<ZRGroupTreeObject> addContacts(const ZRTreeBuild &build, std::optional<bool> showArchived);
std::shared_ptr<ZRGroupTreeObject> addCategories(const ZRTreeBuild &build, std::optional<bool> showArchived);
std::shared_ptr<ZRGroupTreeObject> addTags(const ZRTreeBuild &build, std::optional<bool> showArchived);

// The records' filter and title order of a section's request.
void setupSectionRequest(FetchRequest &request, std::optional<bool> showArchived);
