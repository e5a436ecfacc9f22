// The plain 8-bit text format: TWPTextReader and TWPTextWriter, one line per paragraph in a
// code page chosen with "-codepage" (1252 by default; 65001 reads and writes UTF-8, and the
// writer writes UTF-16 for 1200 and 1201).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "engine/formats/text_reader.h"
#include "engine/formats/text_replacements.h"
#include "engine/formats/text_writer.h"
#include "engine/formats/utf8_text.h"
#include "engine/model/symbol_font_text.h"

namespace ov {

// The line ends of a text read one character after another: a carriage return, a line feed,
// or the two together end a line. The first one is the file's line end, kept for the save.
class TTextLineEnds {
public:
    // For a carriage return (13) or line feed (10): whether it starts a new line (a line feed
    // right after a carriage return is part of its line end).
    bool NewLine(int32_t c, std::u16string& firstLineEnd);
    // Any other character.
    void Other() { afterCR_ = false; }

private:
    bool afterCR_ = false;
    int32_t ended_ = 0;  // lines ended so far, counted up to 2
};

class TWPTextReader : public TWPCustomTextReader {
public:
    using TWPCustomTextReader::TWPCustomTextReader;
    TWPRTFDataBlock* Parse(TStream& stream) override;
    TParagraph* NewParagraph(int32_t capacity) override;

protected:
    // The reader's own handler of the backslash; the base appends it in code page 1252.
    virtual void HandleBackslash(uint8_t b) { AddCodePageChar(b, 1252); }

private:
    // UTF-8: the bytes of a letter are gathered until it is whole. Each byte that is no part of
    // a letter becomes a replacement character, noted with its place for the save.
    void AddUtf8Byte(uint8_t b);
    void AddStrayBytes();
    void AddLineChar(char16_t c);
    std::string utf8Pending_;
    TUtf8Lead utf8Lead_;
    TReplacementScanner replacements_;
    bool strayBytes_ = false;
};

class TWPTextWriter : public TWPCustomTextWriter {
public:
    using TWPCustomTextWriter::TWPCustomTextWriter;
    bool ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& style) override;
    bool ParagraphEnd(TParagraph& par, uint8_t type, bool complete) override;
    bool WriteCell(TParagraph& cell, TWPTextStyle& style, bool start) override;
    bool WriteChar(char16_t c) override;
    bool WriteChars(std::u16string_view text) override;
    // Text in a symbol font is written as the characters its glyphs are.
    bool CharAttrChange(uint32_t attrIndex) override;
    // A text read from a file is written back as the file was (its encoding, byte-order mark,
    // line end, and the bytes it held that were no letters) by a save that names no code page.
    bool WriteHeader() override;
    bool WriteBody() override;
    // What the page shows of an object: a field's result, a dash, a footnote's mark.
    bool WriteTextObject(TWPTextObjBase& object, TParagraph& par, int32_t position) override;
    // The characters of the text written so far that the file's code page cannot hold, each
    // once in the order met and at most kLostCharactersKept of them: written as another
    // character ("ñ" as "n" in 1250) or as "?". A close stand-in the writer chose (a bullet, a
    // dash, a quote) is none of them, nor is a list's label.
    const std::u16string& LostCharacters() const { return lost_; }
    static constexpr size_t kLostCharactersKept = 32;

protected:
    // One character of text in the file's encoding: the code page's bytes, or a 16-bit unit
    // for the code pages of UTF-16.
    bool WriteTextChar(char16_t c);
    // Whether a text read in the code page is written in it again by this writer.
    virtual bool WritesCodePage(int32_t /*codePage*/) const { return true; }
    // The end of a line and the tab between cells.
    bool WriteLineEnd();
    bool WriteTab() { return WriteTextChar(u'\t'); }

private:
    bool WriteConverted(std::u16string_view text);
    // Finds the replacement characters of the text that stand for bytes of the file it was read
    // from, by their places (replacedBytes_).
    void NoteReplacedBytes(const TWPRTFDataBlock& block, const std::vector<TTextReplacement>& read);
    void NoteLost(std::u16string_view text);
    bool WriteShown(std::u16string_view text);
    // Inside a table's cells the paragraphs of a cell are separated by a blank, written before
    // the cell's next text: a row is one line.
    std::vector<bool> cellHasText_;  // per open cell, innermost last
    bool blankPending_ = false;
    int32_t footnotes_ = 0;  // automatically numbered footnotes written
    TSymbolFace symbolFace_ = TSymbolFace::None;  // of the run being written
    // Byte of each character in a single-byte code page, found on first use: -1 not yet
    // known, -2 more than one byte.
    std::vector<int16_t> byteOf_;
    int32_t tableCodePage_ = -1;
    char16_t highSurrogate_ = 0;
    std::u16string lineEnd_ = u"\r\n";
    std::u16string lost_;
    // Whether the file's first character is written yet, and whether a byte-order mark went
    // before it.
    bool textStarted_ = false;
    bool markWritten_ = false;
    bool writingLabel_ = false;
    // The bytes of the file a replacement character of the text stands for, by its paragraph and
    // place: written instead of it.
    std::map<std::pair<const TParagraph*, int32_t>, std::string> replacedBytes_;
    const std::vector<TTextReplacement>* replacementsRead_ = nullptr;
};

const TWPReaderClass& TextReaderClass();
const TWPWriterClass& TextWriterClass();

}  // namespace ov
