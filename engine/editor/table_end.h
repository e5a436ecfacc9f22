// A text, and a cell, never ends in a table: there must be a place to type below it.
#pragma once

namespace ov {

class TWPCustomRtfEdit;

// Adds an empty paragraph after every table of the body that ends the body or its cell. It
// records no undo step and does not mark the document changed (a file just opened stays as
// saved). True when a paragraph was added.
bool EnsureTextAfterTables(TWPCustomRtfEdit& editor);

}  // namespace ov
