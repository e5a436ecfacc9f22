// TVOZADEZWriter: a document written in the engine's own lossless format - page setup,
// standard font, sections, variables, numbering styles, style sheet, every text block with
// its paragraph tree, the character attributes of every character and every text object with
// its embedded object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/formats/text_writer.h"

namespace ov {

class TWPRTFStyleElement;
class TWPTextObj;

class TVOZADEZWriter : public TWPCustomTextWriter {
public:
    TVOZADEZWriter(TWPRTFDataCollection* collection, TWPRTFProps* props);

    // "-abbreviated," and "-nosectiondata," are decided anew by every call.
    void SetOptions(std::string_view text) override;
    bool WriteHeader() override;
    bool ElementStart(TWPRTFDataBlock& block) override;
    bool ElementEnd(TWPRTFDataBlock& block) override;
    bool CharAttrChange(uint32_t attrIndex) override;
    bool ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& style) override;
    bool ParagraphEnd(TParagraph& par, uint8_t type, bool complete) override;
    bool ContainerEnd(TParagraph& par) override;
    bool SoftHyphen() override { return WriteString("<hy/>"); }
    bool WriteChar(char16_t c) override;
    bool WriteChars(std::u16string_view text) override;
    bool WriteFooter() override;
    bool WriteTextObject(TWPTextObjBase& object, TParagraph& par, int32_t position) override;

    // Attribute texts use the short keys and the attribute name "wsty".
    bool Abbreviated = false;
    // No section page formats are written.
    bool NoSectionData = false;

    // Save-option bits this writer consults.
    static constexpr uint32_t kNoPageFormats = 1u << 18;
    static constexpr uint32_t kNoVariables = 1u << 22;
    static constexpr uint32_t kCellsAsDiv = 1u << 23;

private:
    // The style's number in this file, writing its record (bases first) the first time.
    int32_t WriteStyle(TWPRTFStyleElement* element);
    void WriteStyleRecord(TWPRTFStyleElement& element, int32_t number, int32_t base);
    // The "cs" number of an attribute index, writing its definition the first time.
    int32_t CharStyleNumber(uint32_t attrIndex);
    bool WriteObjectAttributes(TWPTextObj& object);
    bool WriteOpenPairEnds();
    void WriteNumberStyles();
    void WriteVariables();
    // The element name of a paragraph start and end tag.
    const char* ElementNameOf(const TParagraph& par, uint8_t type) const;
    TWPRTFStyleElement* StyleOfNumber(int32_t number) const;

    int32_t styleCounter_ = 0;
    std::unordered_map<const TWPRTFStyleElement*, int32_t> styleNumbers_;
    std::unordered_map<uint32_t, int32_t> charStyles_;  // attribute index -> "cs" number
    std::vector<TWPTextObj*> openPairs_;  // opening objects written and not yet closed
    std::string scratch_;
};

const TWPWriterClass& NativeWriterClass();

}  // namespace ov
