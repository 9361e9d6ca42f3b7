// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstdint>

class ManagedObjectContext;

// Archiving the contacts, categories and tags that no live document uses any more (documents deleted,
// in the trash or given another record). Each scan reads the uids the live documents use in one
// set-based query of the saved documents, archives every live record of its kind whose uid is not among
// them (a record without uid is never archived), logs how many it archived and answers that number. It
// does not save: the caller saves once, so that the whole scan is one change of the library. Runs on the
// context's queue (waiting for it); any thread.
std::int64_t performArchiveContacts(ManagedObjectContext &moc);
std::int64_t performArchiveCategories(ManagedObjectContext &moc);
std::int64_t performArchiveTags(ManagedObjectContext &moc);
