// Helpers of the editing tests (undo, deletion, search, merge): a real document built from the
// Polish sample text, with undo recording on, a fake engine and the canonical dump.
#pragma once

#include <string>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "tests/engine/model/document_dump.h"
#include "tests/engine/model/cursor_test_support.h"

namespace ov::test {

// The lines of tests/data/text/polish-cp1250.txt as UTF-16.
std::vector<std::u16string> PolishLines();

// A protection engine: positions listed are protected with the given bits.
class ProtectingEngine : public FakeCursorEngine {
public:
    uint32_t GetProtection(TParagraph* par, int32_t position, bool) override
    {
        for (const auto& p : protectedAt)
            if (p.par == par && (p.position == position || p.position == -2)) return p.bits;
        return 0;
    }
    struct Entry {
        TParagraph* par;
        int32_t position;  // -2: every position of the paragraph
        uint32_t bits;
    };
    std::vector<Entry> protectedAt;
};

class EditingDocument {
public:
    EditingDocument()
    {
        doc.Cursor().SetEngine(&engine);
        doc.RedoOption = true;
        body = doc.BodyBlock();
        body->RecordUndo = true;
    }
    // Appends a paragraph of text (UTF-8) with attribute word 0.
    TParagraph* Add(const std::string& text)
    {
        TParagraph* par = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        par->AppendText(Utf8ToUtf16(text), 0);
        return par;
    }
    TParagraph* AddW(const std::u16string& text)
    {
        TParagraph* par = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        par->AppendText(text, 0);
        return par;
    }
    std::string Dump() { return DumpBlock(*body, *doc.Props()); }
    std::string Text() { return DumpText(*body); }
    TWPRTFDataCursor& Cursor() { return doc.Cursor(); }

    TWPRTFDataCollection doc;
    ProtectingEngine engine;
    TWPRTFDataBlock* body = nullptr;
};

// Every opening marker has its closing partner in the block and the other way round.
inline bool MarkerPairsWhole(TWPRTFDataBlock& block, std::string* problem = nullptr)
{
    for (TParagraph* p = block.PeekFirstPar(); p; p = p->NextInTree())
        for (int32_t i = 0; i < p->CharCount(); ++i) {
            auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
            if (!o) continue;
            if ((o->Mode & 8) && !o->GetClosingPartner()) {
                if (problem) *problem = "opening " + std::to_string(o->Number) + " alone";
                return false;
            }
            if ((o->Mode & 16) && !o->GetOpeningPartner()) {
                if (problem) *problem = "closing " + std::to_string(o->Number) + " alone";
                return false;
            }
        }
    return true;
}

}  // namespace ov::test

namespace ov::test {

// A marker pair of the kind around (a, pa) .. (b, pb), positions in the text before the call.
inline void AddPair(TParagraph* a, int32_t pa, TParagraph* b, int32_t pb, uint8_t type, int32_t number,
                    const std::string& name = "")
{
    TWPTextObj* close = InsertNewTextObj(*b, pb, type, true, true, 0);
    TWPTextObj* open = InsertNewTextObj(*a, pa, type, true, false, 0);
    close->Number = open->Number = number;
    open->SetName(name);
    close->SetName(name);
}

}  // namespace ov::test
