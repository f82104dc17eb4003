/*
 * Writes ReplayGain tags for a list of files, one album group at a time. Album names are read
 * first so that LoudnessScan::albumGroups can split the files. A group takes its loudness values
 * from the store when every file has a current entry; otherwise the whole group is measured again
 * with one meter. Each file's values become a GainInfo through LoudnessStore::gainOf and are saved
 * with its other fields unchanged. Files that could not be measured or saved end in failed, and
 * the rest in written.
 */
#include "library/replay_gain_writer.h"

#include "engine/audio/loudness_meter.h"
#include "library/log.h"
#include "library/loudness_scan.h"
#include "library/tag_document.h"
#include "library/tag_reader.h"

#include <QFile>

namespace korvex {

ReplayGainWriteResult writeReplayGainTags(const QStringList& files, const LoudnessStore& measurements,
                                          const std::function<void(int, int)>& progress,
                                          const std::atomic<bool>* cancel) {
    ReplayGainWriteResult result;
    QStringList albums;
    for (const QString& f : files) {
        AudioTags tags;
        readAudioTags(f, tags, TagDetail::Library);
        // The album list stays parallel to files, with one entry per file even when its tags
        // cannot be read.
        albums << tags.Album;
    }
    int done = 0;
    const int total = static_cast<int>(files.size());
    for (const QStringList& group : LoudnessScan::albumGroups(files, albums)) {
        if (cancel && cancel->load())
            break;
        // The measurements of the group: the store's when all are current (with an album value
        // that covers this group), else measured now, together.
        QList<LoudnessEntry> entries;
        bool allCurrent = true;
        for (const QString& f : group) {
            const auto e = measurements.current(f);
            // In a group of several files, each entry must also carry an album value. A two-file
            // album with one entry lacking it is measured again as a whole; a lone file needs no
            // album value.
            if (!e || (group.size() > 1 && !e->hasAlbum()))
                allCurrent = false;
            // A missing entry is a placeholder until measuring overwrites its values.
            entries << e.value_or(LoudnessEntry{});
        }
        QList<bool> ok;
        if (allCurrent) {
            for (int i = 0; i < group.size(); ++i)
                ok << true;
        } else {
            // A fresh meter for each group, so the album() result asked for below follows exactly
            // this group's measurements.
            audio::LoudnessMeter meter;
            for (int i = 0; i < group.size(); ++i) {
                const auto r = meter.measure(QFile::encodeName(group[i]).toStdString(), cancel);
                // A failed or non-finite measurement marks the file as failed later, though its
                // values are still stored in entries.
                ok << (r.ok && std::isfinite(r.integratedLufs));
                entries[i].trackLufs = r.integratedLufs;
                entries[i].trackPeak = r.truePeak;
            }
            const auto album = meter.album();
            for (LoudnessEntry& e : entries) {
                // If the album result failed, every file in the group gets NaN album values.
                e.albumLufs = album.ok ? album.integratedLufs : NAN;
                e.albumPeak = album.ok ? album.truePeak : NAN;
            }
        }
        for (int i = 0; i < group.size(); ++i) {
            const QString& f = group[i];
            ++done;
            // Files measured badly, or reached after cancelling, go to failed without being
            // written.
            if (!ok[i] || (cancel && cancel->load())) {
                result.failed << f;
                continue;
            }
            const TagDocument doc = loadTagDocument(f);
            TagChanges changes;
            // fields and loadedFields both hold the loaded fields, leaving the ReplayGain values
            // as the only new data passed to saveTagDocument.
            changes.fields = doc.fields;
            changes.loadedFields = doc.fields;
            changes.replayGain = LoudnessStore::gainOf(entries[i]);
            // A document that did not load is reported as ReadFailed, without any attempt to save
            // it.
            const TagSaveResult saved = doc.loaded ? saveTagDocument(f, changes) : TagSaveResult{TagSaveStatus::ReadFailed, {}};
            if (saved.ok()) {
                result.written << f;
            } else {
                qCWarning(lcLibrary) << "ReplayGain tags not written:" << f << saved.detail;
                result.failed << f;
            }
            // progress receives the running count against the total of all files in the call.
            if (progress)
                progress(done, total);
        }
    }
    return result;
}

} // namespace korvex
