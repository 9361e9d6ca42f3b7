// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfError.h"

#include <mupdf/fitz.h>

#include <array>
#include <mutex>

namespace
{

std::array<std::mutex, FZ_LOCK_MAX> &lockTable()
{
    static std::array<std::mutex, FZ_LOCK_MAX> table;
    return table;
}

void lockMuPdf(void *, int lock)
{
    lockTable()[static_cast<size_t>(lock)].lock();
}

void unlockMuPdf(void *, int lock)
{
    lockTable()[static_cast<size_t>(lock)].unlock();
}

// MuPDF reports every repaired flaw of a damaged file on stderr; what matters reaches us as a caught error.
void dropMessage(void *, const char *) {}

void quieten(fz_context *ctx)
{
    fz_set_warning_callback(ctx, dropMessage, nullptr);
    fz_set_error_callback(ctx, dropMessage, nullptr);
    // Page images feed text recognition and re-made pages: drawn without antialiasing, as the page bitmaps
    // have always been.
    fz_set_aa_level(ctx, 0);
}

// Never dropped: threads may still hold clones while the process ends, and the store it owns is shared.
fz_context *baseContext()
{
    static fz_context *base = [] {
        static fz_locks_context locks{nullptr, lockMuPdf, unlockMuPdf};
        fz_context *ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
        if (ctx) {
            quieten(ctx);
            fz_try(ctx)
            {
                fz_register_document_handlers(ctx);
            }
            fz_catch(ctx)
            {
                fz_drop_context(ctx);
                ctx = nullptr;
            }
        }
        return ctx;
    }();
    return base;
}

struct ThreadContext {
    fz_context *ctx = nullptr;

    ~ThreadContext()
    {
        if (ctx)
            fz_drop_context(ctx);
    }
};

} // namespace

fz_context *pdfThreadContext()
{
    thread_local ThreadContext local;
    if (!local.ctx) {
        fz_context *base = baseContext();
        if (!base)
            throw PdfError(PdfError::Case::damaged, QStringLiteral("cannot create MuPDF context"));
        local.ctx = fz_clone_context(base);
        if (!local.ctx)
            throw PdfError(PdfError::Case::damaged, QStringLiteral("cannot clone MuPDF context"));
        quieten(local.ctx);
    }
    return local.ctx;
}

const char *pdfCaughtMessage(fz_context *ctx)
{
    return fz_caught_message(ctx);
}
