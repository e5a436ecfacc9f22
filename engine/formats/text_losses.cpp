#include "engine/formats/text_losses.h"

#include <cstdint>

#include "engine/formats/plain_text.h"
#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_collection.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_file_form.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"

namespace ov {

namespace {

// The character attributes the eye sees. The charset, the language and an underline's colour
// without an underline change nothing on the page.
constexpr uint8_t kLookIds[] = {
    WPAT::CharFont,      WPAT::CharFontSize,  WPAT::CharWidth,      WPAT::CharEffect,
    WPAT::CharColor,     WPAT::CharBGColor,   WPAT::CharSpacing,    WPAT::CharLevel,
    WPAT::CharHighlight, WPAT::UnderlineMode, WPAT::CharStyleSheet,
};

// The styles that show: bold to lower case and the double strike; not the marks for proofing,
// protection, buttons or the program's own use.
constexpr uint32_t kShownStyles = StyleBit(afsBold) | StyleBit(afsItalic) | StyleBit(afsUnderline) |
    StyleBit(afsStrikeOut) | StyleBit(afsSuper) | StyleBit(afsSub) | StyleBit(afsHidden) | StyleBit(afsUppercaseStyle) |
    StyleBit(afsSmallCaps) | StyleBit(afsLowercaseStyle) | StyleBit(afsDoubleStrikeOut);

// Whether a look differs from the document's own: an attribute it names with another value
// than the document's (0 where the document names none), or a style switched otherwise.
bool OtherLook(const TWPCharAttrRecord& look, const TWPCharAttrRecord& own)
{
    for (uint8_t id : kLookIds)
        if (look.Has(id) && look.Value(id) != own.Value(id)) return true;
    const uint32_t ownOn = own.Value(WPAT::CharStyleON) & kShownStyles;
    const uint32_t mask = look.Has(WPAT::CharStyleMask) ? look.Value(WPAT::CharStyleMask) : 0;
    const uint32_t on = (ownOn & ~mask) | (look.Value(WPAT::CharStyleON) & mask);
    return (on & kShownStyles) != ownOn;
}

// A dash read as a one-character field is written as that character.
bool TextCarries(const TWPTextObjBase* object)
{
    const auto* o = dynamic_cast<const TWPTextObj*>(object);
    return o != nullptr && o->ObjType == wpobjTextObject && o->Name() == "UNICODEC";
}

bool ParagraphLoses(TParagraph& par, TWPAttrCache& cache, const TWPCharAttrRecord& own)
{
    if (par.IsTableOrRow() || par.IsCell() || par.StyleNumber() != 0 || par.TabCount() > 0) return true;
    TWPCharAttrRecord record;
    if (par.GetCharAttrRecord(record, false, true) && OtherLook(record, own)) return true;
    for (uint32_t entry : par.AttrList())
        if (AttrEntryId(entry) > WPAT::CharStyleSheet) return true;
    uint32_t checked = 0xFFFFFFFFu;
    for (int32_t i = 0; i < par.CharCount(); ++i) {
        if (const TWPTextObjBase* object = par.ObjectAt(i); object != nullptr && !TextCarries(object)) return true;
        const uint32_t word = par.CharAttrAt(i) & kCharIndexMask;
        if (word == checked) continue;
        checked = word;
        if (word != 0 && cache.GetRecord(word, record) && OtherLook(record, own)) return true;
    }
    return false;
}

}  // namespace

bool TextFileLoses(const TWPRTFDataCollection& document)
{
    TWPRTFProps* props = document.Props();
    if (props == nullptr) return false;
    const TWPCharAttrRecord& own = document.DefaultAttr().Record;
    for (TWPRTFDataBlock* block : document.Blocks()) {
        if (block->Kind() == wpIsDeleted) continue;
        // Only the body goes into the file: whatever a header, a footer or a footnote holds is lost.
        const bool outside =
            block->Kind() == wpIsHeader || block->Kind() == wpIsFooter || block->Kind() == wpIsFootnote;
        for (TParagraph* par = block->PeekFirstPar(); par != nullptr; par = par->NextInTree()) {
            if (outside && (par->CharCount() > 0 || par->HasChildren())) return true;
            if (ParagraphLoses(*par, props->AttrCache(), own)) return true;
        }
    }
    return false;
}

std::u16string TextFileLostCharacters(TWPRTFDataCollection& document, int32_t codePage)
{
    if (codePage == int32_t(CP_UTF8) || IsUtf16CodePage(codePage)) return {};
    TWPRTFDataBlock* body = document.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    if (body == nullptr || document.Props() == nullptr) return {};
    // The writer itself tells what it cannot write: the question before a save and the save
    // follow one rule.
    TWPTextWriter writer(&document, document.Props());
    writer.SetOptions("ANSI-codepage" + std::to_string(codePage));
    TMemoryStream discarded;
    writer.WriteText(discarded, *body, nullptr, nullptr, 0, 0);
    return writer.LostCharacters();
}

}  // namespace ov
