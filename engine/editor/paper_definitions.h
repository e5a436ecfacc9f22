// TWPPaperDefinition and TWPPaperDefinitionCollection: the paper sizes an editor offers to
// page setup - the papers the current printer takes, or the ten sizes of the engine's table
// when the printer cannot say. Sizes in twips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ov {

class TWPCustomRtfEdit;

// Printers give paper sizes in tenths of a millimetre: as centimetres (value / 100) to twips.
int32_t PaperTenthsToTwips(int32_t tenthsOfMm);

class TWPPaperDefinition {
public:
    std::string Name;  // short name: empty for papers of the printer or the table
    std::string DisplayName;  // what the user sees: the printer's paper name, or the table row's
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t DEFCode = 0;  // the printer's paper number; -1 for a table size without one
    bool Locked = false;  // survives LoadPaperSizes

    void Assign(const TWPPaperDefinition& source);
    // "Name=DisplayName: Width X Height", as collection editors list it.
    std::string GetDisplayName() const;
    // 0 when width and height both lie within 13 twips of this paper's; else 1 when the
    // size fits on this paper, -1 when it does not.
    int32_t CompareSize(int32_t width, int32_t height) const;
};

class TWPPaperDefinitionCollection {
public:
    // The owner is the editor whose print settings decide whether the printer is asked.
    explicit TWPPaperDefinitionCollection(TWPCustomRtfEdit* owner = nullptr) : owner_(owner) { }

    TWPCustomRtfEdit* GetOwner() const { return owner_; }
    int32_t Count() const { return int32_t(items_.size()); }
    // Exception for an index outside the list.
    TWPPaperDefinition& GetItem(int32_t index) const;
    TWPPaperDefinition& operator[](int32_t index) const { return GetItem(index); }
    TWPPaperDefinition& Add();
    void Delete(int32_t index);
    void Clear() { items_.clear(); }

    // The last item with the code; -1 when none.
    int32_t IndexOfCode(int32_t code) const;
    // From the end, an item whose size is within 13 twips: first among the papers with a
    // number of their own (neither 0 nor 256, the user-defined size), then among all; -1 when none.
    int32_t IndexOfSize(int32_t width, int32_t height) const;
    // Drops the items that are not locked and reads the printer's papers (FromPrinter, unless
    // the owner's print options say not to); when that gives nothing and the list is empty,
    // the table's sizes. Nothing at all while no printer is installed.
    void LoadPaperSizes(bool fromPrinter);

private:
    TWPCustomRtfEdit* owner_;
    // Items keep their address while others come and go.
    std::vector<std::unique_ptr<TWPPaperDefinition>> items_;
};

}  // namespace ov
