// The workbook globals section: shared strings, sheet list, references, names, drawing group,
// window settings, cell formats, fonts, number formats and palette.
#pragma once
#include "workbook/adapter/escher.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/format_records.h"
#include "workbook/adapter/sheet.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ov::xlsrec {

class TWindow1Record : public TBaseRecord {
public:
    TWindow1Record(uint16_t id, TRecordBody data);
    uint16_t ActiveSheet() const { return Word(10); }
    // Also makes the first tab visible and one tab selected.
    void SetActiveSheet(uint16_t index);
};

class TSupBookRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    // A SUPBOOK of four bytes marked 0x0401 stands for this workbook.
    bool IsLocal() const { return DataSize() == 4 && Word(2) == 0x0401; }
};

class TExternSheetRecord : public TBaseRecord {
public:
    TExternSheetRecord(uint16_t id, TRecordBody data);
};

class TReferences;

// NAME: its text, its sheet and, when its formula is one 3-D area, that area.
class TNameRecord : public TBaseRecord {
public:
    TNameRecord(uint16_t id, TRecordBody data);
    std::u16string Name() const;
    // 65535 for a global name.
    uint16_t SheetIndex() const { return static_cast<uint16_t>(Word(8) - 1); }
    // -1 unless the formula starts with a 3-D area.
    int32_t RangeSheet(const TReferences& references) const;
    int32_t R1() const { return AreaField(3, false); }
    int32_t R2() const { return AreaField(5, false); }
    int32_t C1() const { return AreaField(7, true); }
    int32_t C2() const { return AreaField(9, true); }

    // Offset of the formula in the body.
    size_t FormulaStart() const;

private:
    // Whether its first token is a 3-D area.
    bool HasArea() const;
    int32_t AreaField(size_t offset, bool column) const;
};

// Sheet names, unique with letter case counting.
class TSheetNameList {
public:
    // 65188 when the name is there already.
    void Add(const std::u16string& name);
    // The name, or the name with the lowest free number appended.
    std::u16string AddUniqueName(const std::u16string& name);
    void Remove(const std::u16string& name) { names_.erase(name); }
    void Clear() { names_.clear(); }

private:
    std::set<std::u16string> names_;
};

struct TExternRef {
    uint16_t SupBook = 0, FirstSheet = 0, LastSheet = 0;
};

class TReferences {
public:
    void Clear();
    void AddSupBook(std::unique_ptr<TSupBookRecord> record);
    // An EXTERNNAME, XCT or CRN record, which belongs to the SUPBOOK before it; false (the
    // record is not taken) when no SUPBOOK came yet.
    bool AddSupBookPart(std::unique_ptr<TBaseRecord>& record);
    // Reads the references of an EXTERNSHEET, which may run on into CONTINUE records.
    void LoadExternSheet(const TBaseRecord& record);
    // The sheet of an external-sheet index, or -1.
    int32_t GetSheet(int32_t externIndex) const;
    // The external-sheet index of a sheet of this workbook, made when there is none (65203
    // without this workbook's SUPBOOK).
    int32_t SetSheet(int32_t sheet);
    // Sheets at or after before move by count in the references to this workbook.
    void InsertSheets(int32_t before, int32_t count);
    // The SUPBOOK records, each directly followed by its external names and cached values, as
    // readers look for them, and the EXTERNSHEET (up to 1,370 references a record); nothing for
    // a workbook without references.
    void SaveToStream(TStream& stream) const;

    std::vector<std::unique_ptr<TSupBookRecord>> SupBooks;
    // The EXTERNNAME, XCT and CRN records of each SUPBOOK, in their order.
    std::vector<std::vector<std::unique_ptr<TBaseRecord>>> SupBookParts;
    std::vector<TExternRef> ExternRefs;
    int32_t LocalSupBook = -1;
};

class TWorkbookGlobals : public TBaseSection {
public:
    TWorkbookGlobals();
    ~TWorkbookGlobals() override;
    void Clear() override;
    void LoadFromStream(TStream& stream, std::unique_ptr<TBOFRecord> bof, TSST& sst) override;
    // BOF, the other records (with the format lists at their places), the sheet list, the
    // references, the names, the drawing group, the shared strings and EOF; 65215 without BOF
    // or EOF. boundSheets, when given, receives where each BOUNDSHEET record starts.
    // Positions in the string table's index count from base.
    void SaveToStream(TStream& stream, std::vector<int64_t>* boundSheets, int64_t base = 0);
    void SaveToStream(TStream& stream) override { SaveToStream(stream, nullptr); }
    // Sets a colour of the palette (0-based position), making a PALETTE of the default
    // colours at its place first when the file has none.
    void SetColorPalette(int32_t index, TXlsColor color);
    void SetActiveSheet(int32_t index);

    int32_t SheetCount() const { return static_cast<int32_t>(BoundSheetRecords.size()); }
    std::u16string SheetName(int32_t index) const;
    uint16_t SheetOptions(int32_t index) const;
    int32_t ActiveSheet() const { return Window1 ? Window1->ActiveSheet() : 0; }
    // The PALETTE's colour when the file has one, else the default colour (0-based position).
    TXlsColor GetColorPalette(int32_t index) const;

    TSST SST;
    TReferences References;
    TSheetNameList SheetNames;
    std::vector<std::unique_ptr<TBoundSheetRecord>> BoundSheetRecords;
    TBaseRecordList MiscRecords;
    std::vector<std::unique_ptr<TNameRecord>> Names;
    TDrawingGroup DrawingGroup;
    TWindow1Record* Window1 = nullptr;  // held in MiscRecords
    TXFRecordList XF;
    TFontRecordList Fonts;
    TFormatRecordList Formats;
    TPaletteRecord* Palette = nullptr;  // held in MiscRecords
    int32_t PalettePosition = 0;
};

// A placeholder in a record list for another list, written at its place.
class TSubListRecord : public TBaseRecord {
public:
    explicit TSubListRecord(const TBaseRecordList* list) : TBaseRecord(0, {}), SubList(list) { }
    void SaveToStream(TStream& stream) const override { SubList->SaveToStream(stream); }
    int64_t TotalSize() const override { return 0; }
    std::unique_ptr<TBaseRecord> Clone() const override { return std::make_unique<TSubListRecord>(SubList); }
    const TBaseRecordList* SubList;
};

}  // namespace ov::xlsrec
