// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Internal to dk_platform_pdf: the MuPDF context of the calling thread. Declared without MuPDF's headers
// so that only this target's .cpp files see them.
struct fz_context;

// The calling thread's own context, cloned on first use from one process-wide base context whose locks
// are std::mutexes, and dropped when the thread ends. Documents and pages may be used with any thread's
// context, one thread at a time. Throws PdfError when MuPDF cannot make a context (out of memory).
fz_context *pdfThreadContext();

// The message of the error MuPDF caught last on this context, for logs and PdfError details.
const char *pdfCaughtMessage(fz_context *ctx);
