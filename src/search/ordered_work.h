// Items worked on every core and taken in their order: the searches read the
// blocks of a file on all threads and print what they found in file order.
//
// Guarantees: take(i) runs on the calling thread, for i = 0, 1, 2, ... in
// turn, each after work(i) has returned; work runs at most `ahead` items past
// the one waiting to be taken, so the results held stay bounded. Once take
// returns false or the cancel flag is set, no item is started any more and
// run returns when the threads have stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

struct OrderedWork {
    // work(item, worker): worker is 0 to threads - 1, for scratch kept per thread.
    std::function<void(std::size_t item, unsigned worker)> work;
    std::function<bool(std::size_t item)> take;
    std::size_t ahead = 256;
    const std::atomic<bool>* cancel = nullptr;
};

// The threads a search uses: every core the process may run on.
unsigned search_threads();

// False when it stopped early (take said so, or cancelled).
bool run_ordered_work(std::size_t count, unsigned threads, const OrderedWork& job);
