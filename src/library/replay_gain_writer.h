// "Write ReplayGain tags" for a selection of files: each file's gains (its album being the
// selected files of its folder with the same album tag) from the library's measurements where
// they are current, measured now where not, written into the file's own tag through the tag
// editor's crash-safe save. Blocking: run it on a worker thread.
#pragma once
#include "library/loudness_store.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace korvex {

struct ReplayGainWriteResult {
    QStringList written;
    QStringList failed;  // unreadable, not measurable, or the save failed (the file is unchanged)
};

ReplayGainWriteResult writeReplayGainTags(const QStringList& files, const LoudnessStore& measurements,
                                          const std::function<void(int done, int total)>& progress = {},
                                          const std::atomic<bool>* cancel = nullptr);

} // namespace korvex
