// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

// Resolves the conflict copies that a sync tool left in a library folder (see ZqConflictCopyName.h for the
// names it recognises), reading and writing the folder directly, without the library's storage or its
// encryption. A copy stands for the other machine's version of the file beside it:
// - when that file is missing (or empty), the copy's content is written in its place;
// - "info.json": the current file stays while it decodes, unless only the copy carries the encryption
//   block; a damaged current file gives way to a copy that decodes;
// - transaction and asset files are written once and never rewritten: a copy equal to its file goes, a
//   copy that differs is left where it is, with a log line;
// - any other file stays as it is, and its copy goes.
// A copy goes only once what it holds is kept elsewhere (or it holds nothing); a copy that could not be
// merged stays for the next pass. Hidden folders (the sync tools' own) and links are never entered.
// True when some conflict copy was found. Never throws; every failure is a log line. The sync engine runs
// it at the start of each read pass, before it reads other machines' transactions. Any thread.
bool resolveConflictsAt(const QUrl &localURL);
