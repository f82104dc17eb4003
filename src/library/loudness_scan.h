// The library's loudness analysis: measures, on one background thread at the lowest priority,
// the files that carry no ReplayGain tags, album by album (the files of one folder with the same
// album tag), and keeps the results in the loudness store. It goes on where it stopped: the store
// is saved after each album, and an album whose files are all current in it is skipped.
//
// Threads: start()/stop() and the signals are on the owner's (UI) thread; the worker thread owns
// its own copy of the store while it runs and hands a copy back after each save (stored()).
#pragma once
#include "library/loudness_store.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace korvex {

struct LoudnessProgress {
    int done = 0;      // files looked at (measured, skipped as tagged or current, failed)
    int total = 0;
    int measured = 0;  // files decoded and measured this run
    int failed = 0;
    bool running = false;
};

class LoudnessScan : public QObject {
    Q_OBJECT
public:
    // `storePath`: the store's file (absolute).
    explicit LoudnessScan(QString storePath, QObject* parent = nullptr);
    ~LoudnessScan() override;

    // Analyses `files` (a scan's result, in its order); a run under way is stopped first.
    void start(const QStringList& files);
    // The same for the songs of a library list file ("media.list"), read on the worker.
    void startFromLibraryList(const QString& mediaListPath);
    // Stops after the file being measured; what is done is kept.
    void stop();
    bool running() const { return progress_.running; }
    LoudnessProgress progress() const { return progress_; }
    // The measurements as last saved (loaded from the file at construction).
    const LoudnessStore& store() const { return store_; }

    // The album groups of a list of files: their folder and album tag, in first-seen order.
    static QList<QStringList> albumGroups(const QStringList& files, const QStringList& albumTags);

Q_SIGNALS:
    void progressChanged(const korvex::LoudnessProgress& progress);
    void stored();     // store() changed
    void finished();

private:
    void join();
    void begin(QStringList files, QString listPath);
    void run(QStringList files, QString listPath, std::shared_ptr<std::atomic<bool>> cancel, quint64 serial);

    QString storePath_;
    LoudnessStore store_;
    LoudnessProgress progress_;
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    quint64 serial_ = 0;
};

} // namespace korvex
