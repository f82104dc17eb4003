// The "lang" launch mode: shows the language window and runs until a language is confirmed.
#pragma once

namespace korvex {

// Call with the application object already created; returns the process's exit code.
int runLanguageMode();

} // namespace korvex
