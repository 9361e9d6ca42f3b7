// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRCurrentLibrary.h"

#include "foundation/ZqOpenLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/ZqDocumentLibrary.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

// Checks the registry of the current library: one registration is visible through three lookups,
// it does not keep the library alive, and it can be read on one thread while another changes it.
TEST(ZRCurrentLibraryTest, OneRegistryServesEveryLayerAndHoldsTheLibraryWeakly)
{
    auto library = std::make_shared<ZRDorvaneLibrary>();
    zqRegisterCurrentLibrary(library);
    EXPECT_EQ(currentLibrary(), library);
    EXPECT_EQ(zqOpenLibrary(), library);            // the interface layer's view
    EXPECT_EQ(zqCurrentDocumentLibrary(), library); // the model's view
    // Drops the last strong reference without clearing the registry, so the lookups must notice by
    // themselves that the library is gone.
    library.reset();
    EXPECT_EQ(currentLibrary(), nullptr);
    EXPECT_EQ(zqOpenLibrary(), nullptr);
}

TEST(ZRCurrentLibraryTest, RegistryIsSafeAcrossThreads)
{
    auto library = std::make_shared<ZRDorvaneLibrary>();
    std::atomic<int> foreign = 0;
    QThread *reader = QThread::create([&] {
        for (int n = 0; n < 5000; ++n) {
            const std::shared_ptr<ZqOpenLibrary> seen = zqOpenLibrary();
            // Null is a valid answer, as the other thread keeps clearing.
            if (seen && seen != library)
                ++foreign;
        }
    });
    reader->start();
    for (int n = 0; n < 5000; ++n) {
        if (n % 2)
            zqRegisterCurrentLibrary(library);
        else
            zqClearCurrentLibrary(library.get());
    }
    reader->wait();
    delete reader;
    // The last round, n = 4999, is odd and registers the library again.
    zqClearCurrentLibrary(library.get());
    EXPECT_EQ(foreign, 0);
}

} // namespace
