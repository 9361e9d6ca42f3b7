// SPDX-License-Identifier: AGPL-3.0-or-later
// Throughput of the operation queue: small operations, with and without dependencies between them, on a
// serial queue and on a queue that runs as many at once as the machine has cores.

#include "foundation/ZqOperationQueue.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{

// Each benchmark iteration builds a fresh queue, fills it with count tiny block operations that
// bump one shared counter, and blocks until the queue has drained. The measured time therefore
// covers creating the operations and the queue and tearing them down, not just running them. The
// three benchmarks below differ only in the concurrency limit and in whether the operations are
// chained.
void runOperations(benchmark::State &state, int maximum, bool chained)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ZqOperationQueue queue;
        queue.setMaxConcurrentOperationCount(maximum);
        // The blocks hold a reference to this counter, which is destroyed before the queue because
        // it is declared after it. The wait at the end of the iteration keeps that reference
        // valid.
        std::atomic<int> runs = 0;
        std::vector<std::shared_ptr<ZqOperation>> operations;
        operations.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto operation = std::make_shared<ZqBlockOperation>([&runs] { ++runs; });
            // Operation i depends on operation i - 1, so 10000 operations form one chain with 9999
            // links and even a wide queue has only one ready at a time.
            if (chained && i > 0)
                operation->addDependency(operations[i - 1]);
            operations.push_back(operation);
        }
        queue.addOperations(operations, false);
        queue.waitUntilAllOperationsAreFinished();
        benchmark::DoNotOptimize(runs.load());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void serialIndependent(benchmark::State &state)
{
    runOperations(state, 1, false);
}

void wideIndependent(benchmark::State &state)
{
    runOperations(state, ZqOperationQueue::defaultMaxConcurrentOperationCount, false);
}

void wideChained(benchmark::State &state)
{
    runOperations(state, ZqOperationQueue::defaultMaxConcurrentOperationCount, true);
}

} // namespace

BENCHMARK(serialIndependent)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(wideIndependent)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(wideChained)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
