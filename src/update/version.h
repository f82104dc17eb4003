// Program versions as up to four decimal numbers joined by "." ("1.2.0.7"), compared part by
// part with missing parts taken as 0.
#pragma once
#include <QString>

#include <array>
#include <compare>
#include <optional>

namespace korvex {

struct ProgramVersion {
    std::array<quint32, 4> parts{};

    // Null for anything but one to four decimal numbers of at most nine digits.
    static std::optional<ProgramVersion> parse(const QString& text);
    // The version this program was built as.
    static ProgramVersion running();
    QString toString() const; // always four parts

    auto operator<=>(const ProgramVersion&) const = default;
};

} // namespace korvex
