// The sentences the radio model gives the user when it refuses or fails, in the interface
// language. The model runs without a window too (tools, its own tests): with no language
// loaded it speaks the shipped English.
#pragma once
#include "core/lang/interface_texts.h"

namespace korvex {

namespace radioText {
constexpr int kCannotNameList = 470;   // "%1" cannot name a list.
constexpr int kListNotSaved = 471;     // list %1, reason %2
constexpr int kFolderNotMade = 472;    // folder %1
constexpr int kListNotRead = 473;      // list %1, reason %2
constexpr int kFileMissing = 474;      // file %1
constexpr int kFileNotRead = 475;      // file %1, reason %2
constexpr int kNoListToRename = 476;
constexpr int kNoListToDelete = 477;
constexpr int kListNotDeleted = 478;   // list %1, reason %2
constexpr int kOpenOwnListFirst = 479;
constexpr int kChooseCopyTarget = 480;
constexpr int kNoStationInPlaylist = 481;
constexpr int kNameEmpty = 482;
constexpr int kNameControlChar = 483;  // the quoted name %1
constexpr int kNameBadChar = 484;      // the character %1
constexpr int kNameLeadingDot = 485;
constexpr int kNameTrailingDot = 486;
constexpr int kNameDevice = 487;       // the quoted name %1
constexpr int kNameTooLong = 488;
} // namespace radioText

inline QString radioRefusal(int n) {
    const QString own = itext(n);
    return own.isEmpty() ? shippedEnglishTexts().value(n) : own;
}

} // namespace korvex
