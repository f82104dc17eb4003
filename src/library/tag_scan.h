// Reads the tags of many files on all cores. Results come back in the order of the input,
// so the library keeps the order in which the scan found the files.
//
// Threads: readTagsParallel runs on the calling thread plus (cores - 1) helper threads; the
// helpers only touch their own result slots. `progress` is called on the calling thread.
#pragma once
#include "library/tag_reader.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace korvex {

struct TagResult {
    quint8 format = FormatNone; // FormatNone: not analysable, `tags` empty
    AudioTags tags;
};

struct TagScanOptions {
    int threads = 0;                  // 0: one per core
    TagDetail detail = TagDetail::Library;
    // Called now and then with (done, total); may be empty.
    std::function<void(int, int)> progress;
    // Set to true from any thread to stop early; unread results stay FormatNone.
    const std::atomic<bool>* cancel = nullptr;
};

std::vector<TagResult> readTagsParallel(const QStringList& paths, const TagScanOptions& options = {});

} // namespace korvex
