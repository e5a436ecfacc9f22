// Text files: a sheet's shown values written as tab-separated text, and text of other programs
// (tab-separated, or comma- or semicolon-separated) read into a workbook of one sheet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "grid/core/grid_workbook.h"

namespace ov::grid {

// Said of a file that is neither .vts nor text: another reader's.
inline constexpr const char* kNotOwnFile = "Plik nie jest ani skoroszytem .vts, ani tekstem";
// True when a file starting with these bytes (its first few kilobytes, or all of it) can be
// neither .vts nor text: a NUL among them (but for UTF-16 text, which starts with its byte-order
// mark), or control codes in bytes that are not UTF-8 (any bytes would read as Windows-1250).
bool CannotBeOwnFile(std::span<const uint8_t> head);

// The shown values of a sheet's used range as UTF-8 lines of tab-separated fields, a field in
// quotes only where it would read otherwise (holding a tab or a line break, or wholly in quotes);
// a text that starts with U+FEFF starts with a byte-order mark, which the reading skips. A text
// read that is written back as read (see TTextReading) is written as it was but for the fields
// the sheet shows otherwise: its mark, each line's break, the last line with or without one,
// every field the sheet shows as read as it was written; lines the sheet has more end as its
// first; below the sheet's last row only the empty lines that follow it untouched stay.
std::string WriteTabText(const TGridWorkbook& book, const TGridSheet& sheet, const TTextReading& read);

// Where fields of a text end: at tabs, or (comma-separated values) at the separator its head
// reads best at (SeparatorOf).
enum class ETextFields : uint8_t { Tabs, Separated };

// A workbook of one sheet from text, each field entered as typed, but kept as written where a
// number would change it (a leading zero, more digits than a number holds: text; "0,50": shown
// with its decimals); reading says how it was read and what the sheet could not hold (read as far
// as it fits). The text is UTF-16 after its byte-order mark, else UTF-8 (after a byte-order
// mark), or Windows-1250 where it is not valid UTF-8. A field wholly in quotes may hold
// separators, line breaks and "" for a quote; one that only starts with a quote is text as
// written. Raises EGridTextRefused for bytes that are no text (a NUL among them).
TGridWorkbook::TData ReadText(std::span<const uint8_t> bytes, const ov::TFormatSettings& settings, ETextFields fields,
                              TTextReading& reading);

}  // namespace ov::grid
