#include "search/ordered_work.h"

#include <sched.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

unsigned search_threads()
{
    // A process confined to some cores (taskset, a container's CPU set)
    // gains nothing from threads beyond them.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

bool run_ordered_work(std::size_t count, unsigned threads, const OrderedWork& job)
{
    if (threads == 0)
        threads = 1;
    if (threads > count)
        threads = count == 0 ? 1 : static_cast<unsigned>(count);
    const std::size_t ahead = job.ahead == 0 ? 1 : job.ahead;
    std::mutex mutex;
    // Two conditions, so that a finished item wakes the taker only when it
    // waits for that item, and a taken one wakes only workers held back.
    std::condition_variable item_done, room;
    std::unique_ptr<bool[]> done(new bool[count > 0 ? count : 1]());
    std::size_t next = 0;   // the next item to start
    std::size_t taken = 0;  // items taken so far
    bool stop = false, taker_waits = false;
    unsigned held_back = 0;
    const auto cancelled = [&] { return job.cancel && job.cancel->load(std::memory_order_relaxed); };

    const auto worker = [&](unsigned id) {
        std::unique_lock lock(mutex);
        for (;;) {
            while (!stop && next < count && next >= taken + ahead) {
                ++held_back;
                room.wait(lock);
                --held_back;
            }
            if (stop || next >= count || cancelled())
                return;
            const std::size_t item = next++;
            lock.unlock();
            job.work(item, id);
            lock.lock();
            done[item] = true;
            if (taker_waits && item == taken)
                item_done.notify_one();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned id = 1; id < threads; ++id)
        pool.emplace_back(worker, id);

    bool whole = true;
    {
        std::unique_lock lock(mutex);
        while (taken < count) {
            // The calling thread works too while its next item is not done.
            if (!done[taken] && next < count && next < taken + ahead && !cancelled()) {
                const std::size_t item = next++;
                lock.unlock();
                job.work(item, 0);
                lock.lock();
                done[item] = true;
                continue;
            }
            if (!done[taken]) {
                // Not started and cancelled: nobody will finish it.
                if (next <= taken) {
                    whole = false;
                    break;
                }
                taker_waits = true;
                item_done.wait(lock, [&] { return done[taken]; });
                taker_waits = false;
                continue;
            }
            const std::size_t item = taken;
            lock.unlock();
            const bool more = job.take(item);
            lock.lock();
            ++taken;
            // One item taken is room for one more.
            if (held_back > 0)
                room.notify_one();
            if (!more || cancelled()) {
                whole = taken == count && more;
                break;
            }
        }
        stop = true;
        room.notify_all();
    }
    for (std::thread& thread : pool)
        thread.join();
    return whole && !cancelled();
}
