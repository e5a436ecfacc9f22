// TWPRTFReader: page setup, sections and their breaks, headers and footers (read into blocks of
// their own), and the document information and user properties (document variables).
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/section_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "platform/core/c_numbers.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

namespace dest {
constexpr int32_t InfoItem = 21, Info = 22, PropName = 23, BinInfo = 24, BinName = 25, BinData = 26, Header = 32,
                  Footer = 33, ElementName = 34, Generator = 70;
}  // namespace dest

namespace sw {
constexpr int32_t Par = 318, PageNumberFormat = 297, PaperW = 298, PaperH = 299, MargL = 300, MargR = 301, MargT = 302,
                  MargB = 303, FacingP = 304, Landscape = 305, DefTab = 306, MargH = 308, MargF = 309,
                  PrintHeadFoot = 310, TitlePage = 311, MarginMirror = 312, PgnStart = 315, Sect = 319, BreakKind = 320,
                  SectionPg = 323, ResetOutline = 324, WpPage = 327, PropType = 541;
}  // namespace sw

// Its value among the page number format words.
constexpr int32_t kPgnRestart = 6;
// A paragraph state: page numbering restarts at this paragraph.
constexpr int kRestartPageNumbering = 2;
constexpr uint32_t kTakePrintHeadFootOption = 1u << 10;
constexpr uint32_t kNoPageInfoOption = 1u << 1, kNoDefTabOption = 1u << 0, kSkipHeadersOption = 1u << 2,
                   kNoVariablesOption = 1u << 3, kNoNewVariablesOption = 1u << 4;

const char* const kInfoNames[] = {"Title",    "Subject", "Author",  "Keywords", "Operator",
                                  "DocComm",  "Manager", "Company", "Category", "HLinkBase"};

TWPRTFExtraSubType VariableType(int32_t propType)
{
    switch (propType) {
    case 3:
        return wpxNumber;
    case 11:
        return wpxBoolean;
    case 30:
        return wpxString;
    case 64:
        return wpxDate;
    default:
        return wpxDefault;
    }
}

}  // namespace

TWPRTFSectionProps* TWPRTFReader::CurrentSectionProps()
{
    if (NoPageInfo || OnlyBody || (FormatOptions & kNoPageInfoOption) || DataCollection() == nullptr) return nullptr;
    if (section_ == nullptr) section_ = &DataCollection()->Header();
    return section_;
}

void TWPRTFReader::ApplyPaper()
{
    TWPRTFSectionProps* props = CurrentSectionProps();
    if (props == nullptr) return;
    const TWPSectionPage page = PageRead();
    props->SetLandscape(page.Landscape);
    props->SetPageWidth(page.PageWidth);
    props->SetPageHeight(page.PageHeight);
    KeepDocumentDistances(props);
}

TWPSectionPage TWPRTFReader::PageRead() const
{
    TWPSectionPage page;
    // A landscape section shows the wide side whether its flag came before its sizes or after.
    // A page wider than tall is a landscape page too.
    page.PageWidth = paperW_;
    page.PageHeight = paperH_;
    if (landscape_ && page.PageWidth < page.PageHeight) std::swap(page.PageWidth, page.PageHeight);
    page.Landscape = landscape_ || page.PageWidth > page.PageHeight;
    page.LeftMargin = margins_[0];
    page.RightMargin = margins_[1];
    page.TopMargin = margins_[2];
    page.BottomMargin = margins_[3];
    page.MarginHeader = margins_[4];
    page.MarginFooter = margins_[5];
    page.DefaultTabstop = margins_[6];
    return page;
}

void TWPRTFReader::KeepDocumentDistances(TWPRTFSectionProps* props)
{
    // The document's own header and footer distances stay as the file gives them, whatever page
    // word follows them: each works the pixel copies out again, which raises the distances to
    // the least one.
    if (props == nullptr || props != &DataCollection()->Header()) return;
    props->SetMarginHeader(margins_[4]);
    props->SetMarginFooter(margins_[5]);
}

bool TWPRTFReader::BeginSectionDestination(int32_t id, int32_t value)
{
    TWPRTFReaderGroup& g = Group();
    switch (id) {
    case dest::Header:
    case dest::Footer: {
        if (g.Dest != wprdText || OnlyBody || ClipboardOperation || (FormatOptions & kSkipHeadersOption) ||
            !savedBlocks_.empty()) {
            // A header inside a header is skipped with everything in it.
            BeginSkipped(true);
            return true;
        }
        int32_t range = value >= 0 && value <= wpraNotOnFirstPage ? value : 0;
        const TWPPagePropertyKind kind = id == dest::Header ? wpIsHeader : wpIsFooter;
        const std::string name = elementName_.empty() ? std::string() : Utf16ToUtf8(elementName_);
        elementName_.clear();
        if (!facingPages_ && range == wpraOnOddPages && generator_.find("Microsoft Word") != std::string::npos &&
            DataCollection()->FindBlock(kind, wpraOnAllPages, name, sectionId_) == nullptr)
            range = wpraOnAllPages;
        TWPRTFDataBlock* block = nullptr;
        bool made = false;
        if (sectionId_ == 0) {
            block = DataCollection()->GetOrAddBlock(kind, TWPPagePropertyRange(range), name);
            if (readBlockSet_.insert(block).second) readBlocks_.push_back(block);
        } else {
            // A section's own block is new when first named in it, and listed then: a file of many
            // sections costs no look-up in the list of blocks read.
            TWPRTFDataBlock*& known = SectionBlock(kind, range, name);
            if (known == nullptr) {
                known = AddSectionBlock(kind, TWPPagePropertyRange(range), name);
                made = true;
            }
            block = known;
        }
        FlushChars();
        savedBlocks_.push_back({CurrentBlock(), par_, std::move(tables_), level_, pageBreakPending_});
        tables_.clear();
        level_ = 0;
        pageBreakPending_ = false;
        if (!made) block->Clear(true);  // a block just made is as empty as a cleared one
        bareMerge_ = nullptr;
        SetCurrentBlock(block);
        par_ = nullptr;
        pendingPar_ = false;
        g.IsHeaderGroup = true;
        g.ParAttrs.Clear();
        g.StyleNumber = 0;
        g.InTable = false;
        codePage_ = defaultCodePage_;
        return true;
    }
    case dest::ElementName:
        g.Dest = wprdElementName;
        elementName_.clear();
        return true;
    case dest::Info:
        g.Dest = wprdInfo;
        return true;
    case dest::InfoItem:
    case dest::Generator:
        if (g.Dest != wprdInfo && id != dest::Generator) return false;
        g.Dest = wprdInfoItem;
        infoText_.clear();
        if (id == dest::Generator)
            infoName_ = "Generator";
        else if (value >= 0 && size_t(value) < std::size(kInfoNames))
            infoName_ = kInfoNames[value];
        else
            infoName_ = Utf16ToUtf8(propName_);
        return true;
    case dest::PropName:
        g.Dest = wprdPropName;
        propName_.clear();
        return true;
    case dest::BinInfo:
        if (g.Dest != wprdText) return false;
        g.Dest = wprdBinInfo;
        return true;
    case dest::BinName:
    case dest::BinData:
        if (g.Dest != wprdBinInfo) return false;
        g.Dest = id == dest::BinName ? wprdBinName : wprdBinData;
        (id == dest::BinName ? binName_ : binData_).clear();
        return true;
    default:
        return false;
    }
}

void TWPRTFReader::HeaderEnd()
{
    if (savedBlocks_.empty()) return;
    FlushChars();
    // The paragraph end that closes a header leaves an empty paragraph that is no part of it.
    if (par_ != nullptr && lastPropertyId_ == sw::Par && par_->CharCount() == 0 && !par_->HasChildren() &&
        par_->ParagraphType() == wpptDiv && par_->Prev() != nullptr) {
        TParagraph* gone = par_;
        par_ = nullptr;
        SetCurrentParagraph(nullptr);
        gone->DeleteParagraph();
    }
    bareMerge_ = nullptr;
    SavedBlock saved = std::move(savedBlocks_.back());
    savedBlocks_.pop_back();
    SetCurrentBlock(saved.Block);
    SetCurrentParagraph(saved.Par);
    par_ = saved.Par;
    tables_ = std::move(saved.Tables);
    level_ = saved.Level;
    pageBreakPending_ = saved.PageBreakPending;
    pendingPar_ = par_ != nullptr;
    checkTable_ = true;
}

void TWPRTFReader::InfoItemEnd()
{
    if (infoName_.empty()) return;
    std::string text = Utf16ToUtf8(infoText_);
    if (infoName_ == "Generator") {
        generator_ = text;
        // "VOZadez_5.11": the engine version that wrote the file.
        const size_t at = text.find("VOZadez_");
        if (at != std::string::npos) {
            compatVersion_ = CTextToDouble(text.c_str() + at + 8);
            if (compatVersion_ > 0 && compatVersion_ < 5.11) IgnoreKeepN = true;
        }
    }
    if (NoVariables || (FormatOptions & kNoVariablesOption) || DataCollection() == nullptr) return;
    TWPRTFExtraDataCollection& variables = DataCollection()->RTFVariables();
    const std::string name = infoName_ == "Generator" ? "generator" : infoName_;
    TWPRTFExtraDataItem* item = variables.Find(name, false);
    if (item != nullptr && !(item->Options & wpxLoadFromRTF)) return;
    if (item == nullptr) {
        if ((FormatOptions & kNoNewVariablesOption) || DontAddRTFVariables) return;
        item = variables.Add();
        item->Name = name;
    }
    item->Text = std::move(text);
    item->Options |= wpxSaveToRTF;
    TWPRTFExtraSubType type = wpxDefault;
    if (infoName_ != "Generator" &&
        std::find(std::begin(kInfoNames), std::end(kInfoNames), infoName_) == std::end(kInfoNames))
        type = VariableType(propType_);
    item->SubType = type;
}

void TWPRTFReader::BinaryVariableEnd()
{
    if (DataCollection() == nullptr) return;
    const std::string name = Utf16ToUtf8(binName_);
    TWPRTFExtraDataCollection& variables = DataCollection()->RTFVariables();
    TWPRTFExtraDataItem* item = variables.Find(name, true);
    if (item != nullptr && !(item->Options & wpxLoadFromRTF)) return;
    if (item == nullptr) {
        if ((FormatOptions & kNoNewVariablesOption) || DontAddRTFVariables) return;
        item = variables.GetOrAddBinary(name);
    }
    // Two hexadecimal digits a byte; anything else is skipped and a lone last digit dropped.
    std::string bytes;
    bytes.reserve(binData_.size() / 2);
    int32_t high = -1;
    for (char16_t c : binData_) {
        const int32_t digit = c < 128 ? HexValue(uint8_t(c)) : -1;
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(char(high * 16 + digit));
            high = -1;
        }
    }
    binData_.clear();
    TMemoryStream& data = item->GetData();
    data.Clear();
    data.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    data.SetPosition(0);
    item->SubType = VariableType(propType_);
    item->Options |= wpxSaveToRTF;
}

TWPRTFDataBlock* TWPRTFReader::AddSectionBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range,
                                               const std::string& name)
{
    if (firstSectionBlock_ < 0) firstSectionBlock_ = DataCollection()->Count();
    TWPRTFDataBlock* block = DataCollection()->AddBlock(kind, range, name);
    block->UsedForSectionID = sectionId_;
    return block;
}

TWPRTFDataBlock*& TWPRTFReader::SectionBlock(TWPPagePropertyKind kind, int32_t range, const std::string& name)
{
    // Only the current section's blocks are kept: a section's blocks come before the next "sect".
    if (name.empty() && (kind == wpIsHeader || kind == wpIsFooter) && range >= 0 && range <= wpraNotOnFirstPage)
        return sectionUnnamedBlocks_[kind == wpIsHeader ? 0 : 1][range];
    std::string key;
    key.reserve(name.size() + 4);
    key += char('0' + kind);
    key += char('a' + range);
    key += ':';
    key += name;
    return sectionBlocks_[key];
}

void TWPRTFReader::EndTitlePage()
{
    const bool titlePage = titlePage_;
    titlePage_ = false;
    if (!titlePage || DataCollection() == nullptr || OnlyBody || ClipboardOperation ||
        (FormatOptions & kSkipHeadersOption))
        return;
    // A section with a title page shows no header or footer on its first page unless it has
    // one for that page: an empty one stands for that.
    for (const TWPPagePropertyKind kind : {wpIsHeader, wpIsFooter}) {
        const auto find = [&](TWPPagePropertyRange range) -> TWPRTFDataBlock* {
            if (sectionId_ == 0) return DataCollection()->FindBlock(kind, range, "", 0);
            return SectionBlock(kind, range, "");
        };
        if (find(wpraOnFirstPage) != nullptr ||
            (find(wpraOnAllPages) == nullptr && find(wpraOnOddPages) == nullptr && find(wpraOnEvenPages) == nullptr))
            continue;
        TWPRTFDataBlock* block = nullptr;
        if (sectionId_ == 0) {
            block = DataCollection()->GetOrAddBlock(kind, wpraOnFirstPage, "");
        } else {
            block = AddSectionBlock(kind, wpraOnFirstPage, "");
            SectionBlock(kind, wpraOnFirstPage, "") = block;
        }
        block->Clear(false);
    }
}

void TWPRTFReader::Sect()
{
    if (!savedBlocks_.empty() || DataCollection() == nullptr) return;  // no sections in a header
    EndTitlePage();
    const TWPRTFSectionProps* previous = section_;
    TWPRTFSectionProps* props = DataCollection()->AddSectionProps();
    sectionId_ = props->SectionID;
    sectionBlocks_.clear();
    for (auto& byRange : sectionUnnamedBlocks_) std::fill(std::begin(byRange), std::end(byRange), nullptr);
    props->SetLocalFlags(wpsecPaper | wpsecMargins | wpsecDefaultTab | wpsecMarginMirror);
    section_ = props;
    // The new section starts from the page the last one had; its values are worked out once,
    // after all of them are set. It starts on the last one's record, which it keeps unless a
    // value differs.
    props->BeginUpdate();
    if (previous != nullptr && CurrentSectionProps() == props) props->StartFromPageOf(*previous);
    if (TWPRTFSectionProps* current = CurrentSectionProps()) current->SetPage(PageRead());
    props->EndUpdate();
    // Sections one after another mostly have the same page: they keep one record of it.
    if (previous != nullptr) props->ShareValuesWith(*previous);
    if (breakKind_ < 3 && par_ != nullptr && !IsTableOrRowParagraph(par_)) {
        FlushChars();
        if (par_->CharCount() > 0) EndParagraph(false);
    }
    pendingSection_ = sectionId_;
    checkTable_ = true;
}

void TWPRTFReader::ApplyPendingSection()
{
    if (pendingSection_ == 0 || par_ == nullptr || !savedBlocks_.empty()) return;
    TParagraph* target = par_->OutermostRow() != nullptr ? par_->OutermostRow() : par_;
    if (pendingSection_ < 0) {
        // Only "pgnrestart" waited.
        target->SetOwnState(kRestartPageNumbering, true);
        pendingSection_ = 0;
        pgnRestartPending_ = false;
        return;
    }
    if (pgnRestartPending_) target->SetOwnState(kRestartPageNumbering, true);
    pgnRestartPending_ = false;
    target->SectionID = pendingSection_;
    target->SetOwnState(wpps::NewSection, true);
    if (breakKind_ != 3 && breakKind_ != 4 && target->Prev() != nullptr) target->SetOwnState(wpps::PageBreak, true);
    pendingSection_ = 0;
}

void TWPRTFReader::HandleSectionWord(int32_t id, int32_t value)
{
    TWPRTFSectionProps* props = CurrentSectionProps();
    const int32_t twips = std::clamp(value, 0, TWPRTFSectionProps::kMaxPaperSize);
    switch (id) {
    case sw::PaperW:
        paperW_ = twips;
        ApplyPaper();
        return;
    case sw::PaperH:
        paperH_ = twips;
        ApplyPaper();
        return;
    case sw::Landscape:
        landscape_ = value != 0;
        ApplyPaper();
        return;
    case sw::MargL:
        margins_[0] = twips;
        marginLeft_ = twips;
        if (props) props->SetLeftMargin(twips);
        break;
    case sw::MargR:
        margins_[1] = twips;
        if (props) props->SetRightMargin(twips);
        break;
    case sw::MargT:
        margins_[2] = twips;
        if (props) props->SetTopMargin(twips);
        break;
    case sw::MargB:
        margins_[3] = twips;
        if (props) props->SetBottomMargin(twips);
        break;
    case sw::MargH:
    case sw::MargF:
        margins_[id == sw::MargH ? 4 : 5] = twips;
        if (props == nullptr) return;
        if (id == sw::MargH)
            props->SetMarginHeader(twips);
        else
            props->SetMarginFooter(twips);
        // A section's distance read after its "sect" is kept as one set at the "sect" is: raised
        // to the least distance, with its pixel copies worked out again. Else the next section,
        // made from the same words, would hold another value than this one.
        if (props != &DataCollection()->Header()) props->CalcScreenValues();
        return;
    case sw::DefTab:
        if (twips > 0) margins_[6] = twips;
        if (props && !(FormatOptions & kNoDefTabOption) && twips > 0) props->SetDefaultTabstop(twips);
        break;
    case sw::FacingP:
        facingPages_ = true;
        return;
    case sw::MarginMirror:
        if (props) props->SetMarginMirror(value != 0);
        break;
    case sw::TitlePage:
        titlePage_ = value != 0;
        return;
    case sw::PgnStart:
        if (props != nullptr && value >= 0) DataCollection()->Layout.FirstPageNumber = value;
        return;
    case sw::PrintHeadFoot:
        // The print setting belongs to the page setup: it is read wherever the page setup is, and
        // with its own option even where the page setup is not, so what our writer wrote comes back.
        if (!OnlyBody && ((FormatOptions & kTakePrintHeadFootOption) || props != nullptr) && value >= wprNever &&
            value <= wprNotOnLastPage)
            DataCollection()->Layout.PrintHeaderFooter = TWPPrintHeaderFooter(value);
        return;
    case sw::PageNumberFormat:
        // Of the page number format words only the restart means something here.
        if (value == kPgnRestart && savedBlocks_.empty()) {
            pgnRestartPending_ = true;
            if (pendingSection_ == 0) pendingSection_ = -1;
        }
        return;
    case sw::Sect:
        Sect();
        return;
    case sw::BreakKind:
        breakKind_ = value;
        return;
    case sw::SectionPg:
    case sw::ResetOutline:
        if (section_ != nullptr && section_ != &DataCollection()->Header() && (value & 1))
            section_->SetLocalFlags(
                uint8_t(section_->LocalFlags() | (id == sw::SectionPg ? wpsecNewHeaders : wpsecResetOutline)));
        return;
    case sw::WpPage:
        pageBreakPending_ = true;
        checkTable_ = true;
        return;
    case sw::PropType:
        propType_ = value;
        return;
    default:
        // Page numbering formats and positions, page borders: no effect.
        return;
    }
    KeepDocumentDistances(props);
}

}  // namespace ov
