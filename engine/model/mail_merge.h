// TWPMMInsertTextContents: what a mail-merge handler learns of a merge field and answers with
// (plain text, RTF, HTML or native text, or an embedded object), and how loaded paragraphs are
// merged into the field's paragraph.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/stored_char_attr.h"

namespace ov {

class TParagraph;
class TWPObject;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPTextObj;

// Options of the contents, by bit value.
namespace wpmm {
inline constexpr uint32_t CopyParAttr = 4;
inline constexpr uint32_t MergeParAttrIfBlank = 8;
inline constexpr uint32_t WideParAttrRange = 16;
inline constexpr uint32_t FieldParAttrToText = 32;
inline constexpr uint32_t FieldCharAttrToText = 64;
inline constexpr uint32_t IgnoreFonts = 128;
inline constexpr uint32_t IgnoreFontSize = 256;
inline constexpr uint32_t IgnoreFontStyle = 512;
inline constexpr uint32_t LoadRTF = 1024;
inline constexpr uint32_t LoadHTML = 2048;
inline constexpr uint32_t LoadNative = 4096;
inline constexpr uint32_t RemoveMarkers = 131072;
inline constexpr uint32_t KeepTabs = 262144;
inline constexpr uint32_t StyleFromField = 524288;
}  // namespace wpmm

class TWPMMInsertTextContents {
public:
    explicit TWPMMInsertTextContents(TWPRTFDataCollection& document);
    virtual ~TWPMMInsertTextContents();
    TWPMMInsertTextContents(const TWPMMInsertTextContents&) = delete;
    TWPMMInsertTextContents& operator=(const TWPMMInsertTextContents&) = delete;

    // Before each field: no contents, no field, no options (CodePage stays).
    virtual void Clear();
    // Text in CodePage (0: the system's code page); "{\rtf", "<html>" and the native format's
    // header are loaded through the format filters.
    void SetAsString(const std::string& text);
    // An embedded object for the field; the merge keeps a share of it only while it needs it,
    // so an object that is not inserted is released with the contents. Nil: no contents.
    void SetObject(std::shared_ptr<TWPObject> object);
    // The contents set, else the field's current text (as UTF-8).
    std::string GetAsString() const;
    std::string GetFieldText() const;
    // The field's current text with its formatting, as RTF (the selection is the field's text
    // while a handler runs).
    std::string GetAsRTF() const;

    TWPRTFDataCollection& RTFData;
    TWPRTFDataBlock* Block = nullptr;
    // Attributes for inserted plain text: those of the opening marker before the handlers.
    TWPStoredCharAttrInterface CharAttr;
    uint8_t ContentsMode = 0;  // 0 nothing, 1 StringContents, 3 ContentsObject
    TWPTextObj* OpenObj = nullptr;
    TWPTextObj* CloseObj = nullptr;
    uint32_t CodePage = 0;
    std::string StringContents;
    TParagraph* FieldPar = nullptr;
    int32_t FieldPos = 0;
    bool UniformAttr = true;
    uint32_t FieldAttr = 0;
    std::shared_ptr<TWPObject> ContentsObject;
    std::string FieldName;
    std::string FieldSource;
    uint32_t Options = 0;
    int32_t FieldIParam = 0;
    std::shared_ptr<TWPObject> InnerEmbedded;
    TWPTextObj* InnerObject = nullptr;
    uint8_t FieldChar = 0xAB;
};

}  // namespace ov
