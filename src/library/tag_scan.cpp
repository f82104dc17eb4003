/*
 * Reads the tags of many files on several threads, returning results in the order of `paths`. A
 * shared atomic counter hands out indices one at a time to helper threads and to the calling
 * thread; each slot is written by one thread only and read after the joins. With a progress
 * callback the calling thread reports between its own files. Cancellation stops new files from
 * being taken; slots not reached keep their defaults.
 */
#include "library/tag_scan.h"

#include <QThread>

#include <algorithm>
#include <thread>

namespace korvex {

std::vector<TagResult> readTagsParallel(const QStringList& paths, const TagScanOptions& options) {
    const int total = static_cast<int>(paths.size());
    std::vector<TagResult> results(static_cast<size_t>(total));
    if (total == 0)
        return results;
    installLegacyId3v1Decoding();

    int threads = options.threads > 0 ? options.threads : QThread::idealThreadCount();
    // No more threads than files: 8 requested for 3 paths gives 3.
    threads = std::clamp(threads, 1, std::max(1, total));

    // Files are handed out one at a time: their cost varies far more than any chunking saves.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    auto work = [&] {
        for (;;) {
            if (options.cancel && options.cancel->load(std::memory_order_relaxed))
                return;
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= total)
                return;
            TagResult& r = results[static_cast<size_t>(i)];
            r.format = readAudioTags(paths[i], r.tags, options.detail);
            done.fetch_add(1, std::memory_order_release);
        }
    };

    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);

    if (!options.progress) {
        work();
    } else {
        // The calling thread works too, reporting between files.
        int reported = -1;
        // About 200 reports per scan: 1000 files report every 5; fewer than 200 report every file.
        const int step = std::max(1, total / 200);
        for (;;) {
            if (options.cancel && options.cancel->load(std::memory_order_relaxed))
                break;
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= total)
                break;
            TagResult& r = results[static_cast<size_t>(i)];
            r.format = readAudioTags(paths[i], r.tags, options.detail);
            const int d = done.fetch_add(1, std::memory_order_acq_rel) + 1;
            if (d - reported >= step) {
                reported = d;
                options.progress(d, total);
            }
        }
    }
    for (auto& h : helpers)
        h.join();
    // Called after the joins, so the final count includes files finished by the helpers.
    if (options.progress)
        options.progress(done.load(std::memory_order_acquire), total);
    return results;
}

} // namespace korvex
