// The user's radio station lists ("Radio/<name>.zrl") and the station view's contents: the
// model behind the radio pages, with no widgets. Every operation re-reads or writes whole
// files through the text-file module (encoding kept, writes atomic) and reports refusals as
// a sentence for the user instead of failing a write.
#pragma once
#include "core/text_file.h"
#include "radio/radio_line.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvex {

// What an operation did. `ok` false: refused or failed, nothing changed, `message` says why.
// `ok` true and `changed` false: there was nothing to do (an empty name, say).
struct RadioResult {
    bool ok = true;
    bool changed = false;
    QString message;

    static RadioResult done() { return {true, true, {}}; }
    static RadioResult nothing() { return {true, false, {}}; }
    static RadioResult failed(const QString& why) { return {false, false, why}; }
};

// What the station view shows.
enum class StationSource { OwnList, Catalogue };

class StationLists : public QObject {
    Q_OBJECT
public:
    explicit StationLists(QObject* parent = nullptr);

    // "Radio" in the program folder, a list's file, and the directory playlist's download.
    static QString radioFolder();
    static QString listPath(const QString& name);
    static QString tempPlaylistPath();
    // Creates "Radio" and "Radio/Temp" when they are missing.
    static bool ensureFolders(QString* error = nullptr);

    // Load lists: the names of the "*.zrl" files (sorted, without the extension), then the
    // first list shown. The same names fill the list of lists and both target pickers.
    void loadLists();
    const QStringList& listNames() const { return names_; }
    // The list the list commands act on (the one last shown); empty when there is none.
    QString selectedList() const { return selected_; }

    // Open own list: shows the stations of `name`.
    RadioResult openList(const QString& name);
    // Open category: the catalogue's station lines replace the view.
    void showCatalogueCategory(const QStringList& lines);

    // The station view: row i is stationNames()[i] / stationAddresses()[i].
    StationSource source() const { return source_; }
    int rowCount() const { return static_cast<int>(addresses_.size()); }
    const QStringList& stationNames() const { return stationNames_; }
    const QStringList& stationAddresses() const { return addresses_; }
    // The raw lines of the own list shown, and the encoding it was read in.
    const TextList& shownList() const { return shown_; }

    // New list: an empty file (an existing list of that name is emptied). An empty name does
    // nothing.
    RadioResult newList(const QString& name);

    // Import list: an ".m3u" or ".M3U" file (those two spellings) becomes a list of its
    // entries' titles and addresses, written UTF-16 with a byte-order mark; a ".zrl" file is
    // copied line for line in its own encoding. Any other file is not converted: it gives an
    // empty list of its name, but never empties an existing list. The list is named after the
    // file without its extension and replaces a list of that name.
    RadioResult importList(const QString& file);

    // Rename list: writes the rows shown under the new name and removes the old file. An
    // empty name does nothing.
    RadioResult renameList(const QString& newName);
    // Delete list: removes the selected list's file.
    RadioResult deleteList();

    // Add station (own list shown): an empty name takes the address; with both present the
    // station is appended to the shown list and its file.
    RadioResult addStation(const QString& name, const QString& address);
    // Delete station (own list shown).
    RadioResult deleteStation(int row);

    // Copy station to a list: the row becomes the pending station (false for no row), a target
    // list is chosen, and the pending stations are appended to it.
    bool setPendingStation(int row);
    const QStringList& pendingStations() const { return pending_; }
    void chooseCopyTarget(const QString& name) { copyTarget_ = name; }
    QString copyTarget() const { return copyTarget_; }
    RadioResult copyPendingToTarget();

    // Take station from a directory page: the station goes to the list chosen on that page.
    // Nothing happens without a chosen list or with an empty name.
    void chooseTakeTarget(const QString& name) { takeTarget_ = name; }
    QString takeTarget() const { return takeTarget_; }
    RadioResult addTakenStation(const QString& name, const QString& address);

Q_SIGNALS:
    void listsChanged();    // the list names were read anew
    void stationsChanged(); // the station view's rows were set anew

private:
    void clearView();
    void showLines(const TextList& list, StationSource source);
    RadioResult appendToList(const QString& list, const QStringList& lines);

    QStringList names_;
    QString selected_;
    TextList shown_;
    StationSource source_ = StationSource::OwnList;
    QStringList stationNames_;
    QStringList addresses_;
    QStringList pending_;
    QString copyTarget_;
    QString takeTarget_;
};

} // namespace korvex
