// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class ZRDorvaneLibrary;

// The second half of making a demo library, called for every library once its read has set up its
// modules (main thread). When the folder holds a "fake.json", its handling is queued on the library's
// import queue, which runs after the start-up sync: the file is read, and only when this process wrote it
// into this very folder (a foreign one is left alone and acts on nothing) it is removed and each of its
// invoice records becomes the PDF of its document (FakePdfOperation). Never throws; a library without
// folder, storage, import module or context is left as it is.
void generateFakeLibraryContent(ZRDorvaneLibrary &library);
