// Interface texts of the playlist pages beyond those the playlist models name.
#pragma once

namespace korvex::PlaylistPageText {
// Each name stands for a number of the interface texts; the numbers do not form one run, so a new
// entry needs a number checked against every line here rather than the next after the last.
constexpr int Cancel = 21;
constexpr int Ok = 27;
constexpr int AddToPlaylist = 28;
constexpr int CopyFolderCaption = 29;
constexpr int BackToPlaylists = 30;
constexpr int PlaylistActions = 31;
constexpr int QueueNext = 43;
constexpr int ShowInFolder = 100;
constexpr int EditTags = 123;
constexpr int ExportCaption = 125;
constexpr int CopyFiles = 130;
constexpr int DeleteFiles = 189;
constexpr int SearchResult = 235;
constexpr int Close = 236;
constexpr int Time = 266;
constexpr int SaveQueue = 293;
constexpr int DeletePlaylist = 294;
constexpr int RemoveRows = 295;
constexpr int Playlists = 297;
constexpr int NewPlaylist = 298;
constexpr int Import = 299;
constexpr int Export = 300;
// The lines are not in numeric order; their order carries no meaning, only the values do.
constexpr int Rename = 222;
constexpr int UnsafeName = 430;
constexpr int AddFiles = 431;
constexpr int ImportFailed = 432;
constexpr int ExportFailed = 433;
constexpr int Play = 434;
constexpr int ImportCaption = 435;
constexpr int ListUnreadable = 436;
constexpr int DeleteFailed = 437;
constexpr int CopyFailed = 438;
constexpr int ChangeFailed = 439;
} // namespace korvex::PlaylistPageText
