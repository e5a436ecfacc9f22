/*
 * Keeps an editor's list of paper sizes in twips and searches it by code or size. LoadPaperSizes
 * drops the unlocked items, gathers the printer's papers in a separate list and copies them in
 * through Assign; if neither printer nor locked items supply a size, it fills the list from the
 * engine's table. Sizes are matched through CompareSize with a small tolerance, so a size rounded
 * on its way to twips still finds its paper. Look-ups run from the end, so of several equal
 * matches the later item wins.
 */
#include "engine/editor/paper_definitions.h"

#include <cstdlib>
#include <exception>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "engine/model/engine_tables.h"
#include "engine/model/page_sizes.h"
#include "platform/core/exception.h"
#include "platform/qt/printer_service.h"

namespace ov {

namespace {

// At most count characters of UTF-8 text, never cutting one in two.
std::string FirstCharacters(const std::string& text, size_t count)
{
    // Bytes of the form 10xxxxxx continue a character, so only the other bytes are counted. The
    // loop stops at the first byte of character count + 1: with count 2, "a", a two-byte letter
    // and "b" end at offset 3, before the "b".
    size_t end = 0, seen = 0;
    while (end < text.size()) {
        if ((uint8_t(text[end]) & 0xC0) != 0x80 && seen++ == count) break;
        ++end;
    }
    return text.substr(0, end);
}

}  // namespace

int32_t PaperTenthsToTwips(int32_t tenthsOfMm)
{
    // The divisor is a double so that fractions of a centimetre survive: 2159 becomes 21.59 cm,
    // not 21.
    return CmToTwips(tenthsOfMm / 100.0);
}

void TWPPaperDefinition::Assign(const TWPPaperDefinition& source)
{
    Name = source.Name;
    DisplayName = source.DisplayName;
    Width = source.Width;
    Height = source.Height;
    DEFCode = source.DEFCode;
    Locked = source.Locked;
}

std::string TWPPaperDefinition::GetDisplayName() const
{
    return Name + "=" + DisplayName + ": " + std::to_string(Width) + " X " + std::to_string(Height);
}

int32_t TWPPaperDefinition::CompareSize(int32_t width, int32_t height) const
{
    // The differences are taken in 64 bits because two distant int32_t values could overflow. For
    // a Width of 11906, widths from 11893 to 11919 match and 11892 does not.
    if (std::abs(int64_t(width) - Width) < 14 && std::abs(int64_t(height) - Height) < 14) return 0;
    return width <= Width && height <= Height ? 1 : -1;
}

TWPPaperDefinition& TWPPaperDefinitionCollection::GetItem(int32_t index) const
{
    if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[size_t(index)];
}

TWPPaperDefinition& TWPPaperDefinitionCollection::Add()
{
    items_.push_back(std::make_unique<TWPPaperDefinition>());
    return *items_.back();
}

void TWPPaperDefinitionCollection::Delete(int32_t index)
{
    // Called for its range check alone: it throws before erase could be given an iterator outside
    // the vector.
    GetItem(index);
    items_.erase(items_.begin() + index);
}

int32_t TWPPaperDefinitionCollection::IndexOfCode(int32_t code) const
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (items_[size_t(i)]->DEFCode == code) return i;
    return -1;
}

int32_t TWPPaperDefinitionCollection::IndexOfSize(int32_t width, int32_t height) const
{
    // A size can match several items. This pass prefers one with a real printer number, so that a
    // custom or unnumbered item added later does not hide it.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const TWPPaperDefinition& p = *items_[size_t(i)];
        if (p.DEFCode != 0 && p.DEFCode != kCustomPaper && p.CompareSize(width, height) == 0) return i;
    }
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (items_[size_t(i)]->CompareSize(width, height) == 0) return i;
    return -1;
}

void TWPPaperDefinitionCollection::LoadPaperSizes(bool fromPrinter)
{
    TVOZadezEnviroment* env = EditorEnvironment();
    if (TVOZadezEnviroment::NoPrinterInstalled) return;
    // Running backwards keeps the indexes still to be visited valid while items are erased.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (!items_[size_t(i)]->Locked) Delete(i);

    bool loaded = false;
    if (fromPrinter && owner_ && env &&
        !(owner_->PrintParameter().PrintOptions & OptionBit(wpDontReadPapernamesFromPrinter))) {
        // All or nothing: a printer that fails half-way leaves no half list behind.
        std::vector<TWPPaperDefinition> read;
        try {
            const std::vector<TPaperInfo> papers = env->PrinterService()->Papers();
            for (const TPaperInfo& paper : papers) {
                if (paper.Width <= 0 || paper.Height <= 0 || paper.Code == 0) continue;
                TWPPaperDefinition& p = read.emplace_back();
                p.Width = PaperTenthsToTwips(paper.Width);
                p.Height = PaperTenthsToTwips(paper.Height);
                p.DEFCode = paper.Code;
                p.DisplayName = FirstCharacters(paper.Name, 64);
            }
            loaded = !papers.empty();
        } catch (const std::exception&) {
            // The printer could not say: the table's sizes stand in.
            read.clear();
            loaded = false;
        }
        for (const TWPPaperDefinition& p : read) Add().Assign(p);
    }
    if (loaded || Count() > 0) return;
    for (int32_t i = 0; i < kPageSizeCount; ++i) {
        int32_t w = 0, h = 0;
        PageSizeTwips(TWPPageSettings(i), w, h);
        // The list was empty before this loop, so the comparison is with earlier table rows: a row
        // within 13 twips of one already added, in both directions, is left out.
        if (IndexOfSize(w, h) >= 0) continue;
        TWPPaperDefinition& p = Add();
        p.Width = w;
        p.Height = h;
        p.DEFCode = kPageSizes[i].PaperCode;
        p.DisplayName = std::string(kPageSizes[i].Name);
    }
}

}  // namespace ov
