// Tests of the editor's text strings and buffers, paragraph styles and the writing-attribute
// stack, page positions, spelling hooks, merge fields, clearing with default attributes, the
// settings kept before the document exists, the background picture, the frame outside a paint
// pass and the self-sizing edit box - each on a real editor shown offscreen.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "engine/editor/editor_environment.h"
#include "engine/layout/displayed_page.h"
#include "engine/model/attr_cache.h"
#include "engine/model/data_cursor.h"
#include "engine/model/mail_merge.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/raster_image.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::Settle;
using test::ShownEditor;

std::u16string Body(TWPCustomRtfEdit& ed)
{
    std::u16string out;
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
        if (!out.empty()) out += u'\n';
        out += p->Text();
    }
    return out;
}

std::string WritingFont(TWPCustomRtfEdit& ed)
{
    std::string name;
    ed.RTFData()->WritingAttr().GetFontName(name);
    return name;
}

void ManyParagraphs(TWPCustomRtfEdit& ed, int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "Akapit " + std::to_string(i) + " z tekstem, kt\\'f3ry ma kilka linii na stronie.\\par ";
    rtf += "}";
    ed.LoadFromString(rtf, "RTF", true);
    Settle();
}

TEST(RtfEditStrings, BuffersAndStringsInTheEditorsFormats)
{
    auto ed = ShownEditor();
    const std::string rtf = "{\\rtf1\\ansi Pierwszy\\par Drugi}";
    ASSERT_TRUE(ed->LoadFromBuffer(rtf.data(), int64_t(rtf.size()), "AUTO", true));
    EXPECT_EQ(Body(*ed), u"Pierwszy\nDrugi");
    EXPECT_TRUE(ed->LoadFromBuffer(nullptr, 0, "AUTO", true));  // an empty buffer: an empty text
    EXPECT_EQ(Body(*ed), u"");

    ed->SetTextSaveFormat("ANSI");
    ed->SetTextLoadFormat("ANSI");
    ed->SetAsString("Ala ma kota");
    EXPECT_EQ(ed->UpdateCount(), 0);
    EXPECT_EQ(ed->Memo().ProtectionDisableCount, 0);
    EXPECT_EQ(Body(*ed), u"Ala ma kota");
    EXPECT_EQ(ed->GetAsString().substr(0, 11), "Ala ma kota");
    ed->SetTextSaveFormat("RTF");
    EXPECT_EQ(ed->GetAsString().rfind("{\\rtf1", 0), 0u);

    // Inserted text (as dropped text arrives) goes in at the cursor, its format found.
    ed->SetCPPosition(4);
    EXPECT_TRUE(ed->InsertFromString("{\\rtf1\\ansi wielka }"));
    EXPECT_EQ(Body(*ed), u"Ala wielka ma kota");

    // Typed text is the editor's UTF-8, Polish letters included.
    ed->SetCPPosition(0);
    ed->InputString("Zażółć ");
    EXPECT_EQ(Body(*ed), u"Zażółć Ala wielka ma kota");
}

TEST(RtfEditStyles, ParagraphStylesByNameAndTheWritingAttributeStack)
{
    auto ed = ShownEditor();
    ed->LoadFromString("{\\rtf1\\ansi Pierwszy\\par Drugi\\par Trzeci}", "RTF", true);
    TWPRTFStyleCollection& styles = ed->RTFData()->Props()->ParStyles();
    const int32_t before = styles.Count();
    ed->SetCPPosition(2);
    ed->ApplyParStyle("Nag\xc5\x82\xc3\xb3wek");
    const int32_t heading = styles.FindStyleNumber("Nag\xc5\x82\xc3\xb3wek");
    ASSERT_GT(heading, 0);
    EXPECT_EQ(styles.Count(), before + 1);
    TParagraph* first = ed->Memo().BodyText()->PeekFirstPar();
    EXPECT_EQ(first->StyleNumber(), heading);
    EXPECT_EQ(first->Next()->StyleNumber(), 0);
    EXPECT_EQ(ed->CurrentStyleName(), "Nag\xc5\x82\xc3\xb3wek");
    EXPECT_EQ(ed->GetStyleName(heading), "Nag\xc5\x82\xc3\xb3wek");
    EXPECT_EQ(ed->GetStyleName(9999), "");

    // A selection over two paragraphs: both take the style; it is found, not made again.
    ed->SelectRange(3, 10, false);
    ed->ApplyParStyle("Nag\xc5\x82\xc3\xb3wek");
    EXPECT_EQ(styles.Count(), before + 1);
    EXPECT_EQ(first->StyleNumber(), heading);
    EXPECT_EQ(first->Next()->StyleNumber(), heading);
    EXPECT_EQ(first->Next()->Next()->StyleNumber(), 0);
    EXPECT_EQ(ed->CurrentStyleName(), "Nag\xc5\x82\xc3\xb3wek");
    // An empty name removes the style.
    ed->HideSelection();
    ed->SetCPPosition(1);
    ed->ApplyParStyle("");
    EXPECT_EQ(first->StyleNumber(), 0);
    EXPECT_EQ(ed->CurrentStyleName(), "");

    // The writing attributes come back as they were pushed; an empty stack changes nothing.
    ed->RTFData()->WritingAttr().SetFontName("Courier New");
    ed->PushWritingAttr();
    ed->RTFData()->WritingAttr().SetFontName("Arial");
    EXPECT_EQ(WritingFont(*ed), "Arial");
    ed->PopWritingAttr();
    EXPECT_EQ(WritingFont(*ed), "Courier New");
    ed->PopWritingAttr();
    EXPECT_EQ(WritingFont(*ed), "Courier New");
}

TEST(RtfEditPages, GotoPageLineNumbersAndTwipPositions)
{
    auto empty = ShownEditor();
    EXPECT_EQ(empty->GetCPOffset(), 0);

    auto ed = ShownEditor(600, 400);
    ManyParagraphs(*ed, 120);
    ASSERT_GE(ed->PageCount(), 3);
    ed->SetCPPosition(0);
    EXPECT_EQ(ed->GetCPOffset(), 0);
    EXPECT_EQ(ed->GetCPOffsetInPage(), 0);
    // x from the text area, y from the page's corner: the top margin lies above the first line.
    EXPECT_EQ(ed->CPXPosition(), 0);
    const int32_t topMargin = ed->RTFData()->Header().TopMargin();
    EXPECT_GE(ed->CPYPosition(), topMargin);
    EXPECT_LT(ed->CPYPosition(), topMargin + 720);

    ed->GotoPage(2);
    Settle();
    EXPECT_EQ(ed->TopOffset(), ed->Memo().GetDisplayedPageTop(2));
    EXPECT_EQ(ed->CPPageIndex(), 2);
    EXPECT_EQ(ed->GetCPOffsetInPage(), 0);
    // The lines of the pages before lie before the cursor's line.
    int32_t linesBefore = 0;
    for (TParagraph* p = ed->Memo().BodyText()->PeekFirstPar(); p != ed->TextCursor().CaretPar(); p = p->NextInTree())
        linesBefore += p->LineCount();
    linesBefore += ed->TextCursor().CaretPar()->LineOfPos(ed->TextCursor().CaretPos(), false);
    EXPECT_EQ(ed->GetCPOffset(), linesBefore);
    EXPECT_GT(linesBefore, 20);
    // One line further down the page: offset 1 within it.
    ed->Memo().MoveCursor(9, false);
    EXPECT_EQ(ed->GetCPOffsetInPage(), 1);
    EXPECT_EQ(ed->GetCPOffset(), linesBefore + 1);
    // A page that does not exist changes nothing.
    const int32_t top = ed->TopOffset();
    ed->GotoPage(ed->PageCount());
    ed->GotoPage(-1);
    EXPECT_EQ(ed->TopOffset(), top);
}

TEST(RtfEditSpelling, ModesHandlersAndMarks)
{
    auto ed = ShownEditor();
    ed->LoadFromString("Ala ma kota", "ANSI", true);
    TParagraph* par = ed->Memo().BodyText()->PeekFirstPar();
    for (int32_t i = 0; i < 3; ++i) par->SetCharAttrAt(i, par->CharAttrAt(i) | kCharWordChecked | kCharWordWrong);
    // No handler anywhere: nothing ran, but mode 3 still takes every mark away.
    EXPECT_FALSE(ed->StartSpellCheck(3));
    for (int32_t i = 0; i < par->CharCount(); ++i)
        EXPECT_EQ(par->CharAttrAt(i) & (kCharWordChecked | kCharWordWrong), 0u) << i;
    TRecordingCanvas canvas(96, 96, {800, 600});
    ed->PaintPass(canvas);  // a repaint shows no wavy underline
    EXPECT_EQ(canvas.LogText().find("clRed"), std::string::npos);

    std::vector<int32_t> editorModes, globalModes;
    TVOZadezEnviroment* env = EditorEnvironment();
    ASSERT_NE(env, nullptr);
    env->OnStartSpellCheck = [&](TWPCustomRtfEdit&, int32_t mode) { globalModes.push_back(mode); };
    EXPECT_TRUE(ed->StartSpellCheck(1));
    ed->OnStartSpellCheck = [&](TWPCustomRtfEdit&, int32_t mode) { editorModes.push_back(mode); };
    // Mode 0 checks from the start of the word the cursor is in.
    ed->SetCPPosition(9);
    EXPECT_TRUE(ed->StartSpellCheck(0));
    EXPECT_EQ(ed->CPPosition(), 6);
    EXPECT_TRUE(ed->StartSpellCheck(2));
    EXPECT_TRUE(ed->SpellAsYouGo());
    EXPECT_TRUE(ed->StartSpellCheck(3));
    EXPECT_FALSE(ed->SpellAsYouGo());
    env->OnStartSpellCheck = nullptr;
    EXPECT_EQ(globalModes, (std::vector<int32_t> {1}));
    EXPECT_EQ(editorModes, (std::vector<int32_t> {0, 2, 3}));
}

TEST(RtfEditMerge, MergeFieldsReplaceTheSelectionAndFlaggedMergesLeaveTheLayout)
{
    auto ed = ShownEditor();
    ed->LoadFromString("Pan stary kot", "ANSI", true);
    ed->SelectRange(4, 5, false);
    TWPTextObj* open = ed->InsertMergeField("Imie", u"Jan", false);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(ed->Memo().ProtectionDisableCount, 0);
    EXPECT_EQ(Body(*ed).find(u"stary"), std::u16string::npos);
    EXPECT_NE(Body(*ed).find(u"Jan"), std::u16string::npos);
    EXPECT_TRUE(open->Mode & wpobjmode::EditField);
    TWPTextObj* close = open->GetClosingPartner();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->Mode & wpobjmode::EditField);
    EXPECT_EQ(close->Name(), "Imie");
    // Advanced: after the closing marker. Without advancing the cursor stays inside the field.
    EXPECT_EQ(ed->TextCursor().TextObjectBeforeCursor(), close);
    ed->SetCPPosition(0);
    TWPTextObj* inside = ed->InsertMergeField("Tytul", u"", true);
    EXPECT_EQ(ed->TextCursor().TextObjectAtCursor(), inside->GetClosingPartner());
    EXPECT_EQ(ed->CurrentEditField(), inside);

    int asked = 0;
    ed->OnMailMergeGetText = [&](TWPCustomRtfEdit&, const std::string&, TWPMMInsertTextContents& contents) {
        ++asked;
        contents.SetAsString("Adam");
    };
    ed->RTFData()->SetNeedReformat(false);
    ed->SelectRange(0, 3, false);
    ed->MergeTextFlagged("Imie", false);
    EXPECT_EQ(asked, 1);
    EXPECT_NE(Body(*ed).find(u"Adam"), std::u16string::npos);
    EXPECT_FALSE(ed->RTFData()->NeedReformat);  // the provider reformats when it is done
    EXPECT_FALSE(ed->MergeFlagged());
    // The user's selection stays where it was.
    EXPECT_TRUE(ed->HasSelection());
    EXPECT_EQ(ed->SelStart(), 0);
    EXPECT_EQ(ed->SelLength(), 3);
    // A throwing handler: the switch is off again and protection is back.
    ed->OnMailMergeGetText = [](TWPCustomRtfEdit&, const std::string&, TWPMMInsertTextContents&) {
        throw Exception("merge failed");
    };
    EXPECT_THROW(ed->MergeTextFlagged("", false), Exception);
    EXPECT_FALSE(ed->MergeFlagged());
    EXPECT_EQ(ed->Memo().ProtectionDisableCount, 0);
    // An ordinary merge asks for the reformat.
    ed->OnMailMergeGetText = [](TWPCustomRtfEdit&, const std::string&, TWPMMInsertTextContents& c) {
        c.SetAsString("Ewa");
    };
    ed->RTFData()->SetNeedReformat(false);
    ed->MergeText("Imie");
    Settle();
    EXPECT_NE(Body(*ed).find(u"Ewa"), std::u16string::npos);
}

TEST(RtfEditDocument, ClearDocumentWithDefaultAttributesAndStyles)
{
    auto ed = ShownEditor();
    ed->LoadFromString("{\\rtf1\\ansi{\\stylesheet{\\s1 Pierwszy;}{\\s2 Drugi;}}\\paperw8000 Tekst}", "RTF", true);
    TWPRTFDataCollection* doc = ed->RTFData();
    doc->DefaultAttr().SetFontName("Times New Roman");
    doc->WritingAttr().SetFontName("Courier New");
    ed->ClearDocument(true, false, true);
    EXPECT_EQ(WritingFont(*ed), "Times New Roman");
    EXPECT_EQ(doc->WritingAttr().GetCharAttrIndex(), doc->DefaultAttr().GetCharAttrIndex());
    EXPECT_EQ(doc->Props()->ParStyles().Count(), 2);
    EXPECT_NE(doc->Props()->ParStyles().FindStyleNumber("Drugi"), 0);
    EXPECT_NE(doc->Header().PageWidth(), 8000);  // page setup not kept
    // Without SetDefaultAttr the writing attributes stay; without KeepStyles the styles go.
    doc->WritingAttr().SetFontName("Courier New");
    ed->ClearDocument(false, true, false);
    EXPECT_EQ(WritingFont(*ed), "Courier New");
    EXPECT_EQ(doc->Props()->ParStyles().Count(), 0);
}

TEST(RtfEditSettings, PageSetupAndVariablesBeforeTheDocumentExist)
{
    test::EnsureEditorStartup();
    TWPCustomRtfEdit ed;
    ASSERT_FALSE(ed.Memo().HasData());
    ed.Header().SetPageWidth(9000);
    ed.RTFVariables().SetText("Autor", "Jan Kowalski");
    ed.PrintParameter().DuplexMode = wpdVertical;
    ASSERT_FALSE(ed.Memo().HasData());
    int initialized = 0;
    ed.OnInitializedRTFData = [&](TWPCustomRtfEdit&, TWPRTFDataCollection&, TWPRTFProps&) { ++initialized; };
    std::vector<std::string> urls;
    ed.OnRequestHTTPString = [&](TWPCustomRtfEdit&, const std::string&, const std::string& url, std::string& loaded,
                                 bool& ok) {
        urls.push_back(url);
        loaded = "p { }";
        ok = true;
    };
    TWPRTFDataCollection* doc = ed.RTFData();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(doc->Header().PageWidth(), 9000);
    EXPECT_EQ(&ed.Header(), &doc->Header());
    std::string author;
    doc->RTFVariables().GetText("Autor", author);
    EXPECT_EQ(author, "Jan Kowalski");
    EXPECT_EQ(&ed.RTFVariables(), &doc->RTFVariables());
    EXPECT_EQ(ed.PrintParameter().DuplexMode, wpdVertical);
    // The document's readers reach the editor's handlers.
    std::string loaded;
    EXPECT_TRUE(doc->LoadLinkedText(nullptr, "", loaded, "http://example.invalid/a.css"));
    EXPECT_EQ(urls, (std::vector<std::string> {"http://example.invalid/a.css"}));
    EXPECT_EQ(loaded, "p { }");
    // Saved with the document: the page width and the variable are in the RTF.
    ed.InputString("Tekst");
    const std::string rtf = ed.SaveToString("RTF");
    EXPECT_NE(rtf.find("\\paperw9000"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Jan Kowalski"), std::string::npos);
}

// A picture of w x h pixels in one colour (0xAARRGGBB).
std::shared_ptr<TGraphic> Tile(int32_t w, int32_t h, uint32_t argb)
{
    TRasterImage image(w, h);
    for (uint32_t& p : image.Pixels()) p = argb;
    auto bmp = std::make_shared<TBitmapGraphic>();
    bmp->Assign(image);
    return bmp;
}

TEST(RtfEditPainting, BackgroundPictureTakesThePlaceOfTheDesk)
{
    auto ed = ShownEditor(600, 400);
    ed->LoadFromString("Tekst na stronie", "ANSI", true);
    ed->SetViewPreset(25);
    Settle();
    ed->BackgroundGraphic = Tile(16, 16, 0xFFC02020);
    ed->viewport()->repaint();
    QImage shot = ed->viewport()->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::TestOutputFolder() + "/editor_background.png")));
    const TWPDisplayedPage& page = ed->Memo().DisplayedPages.at(0);
    const QRect pageRect(page.Left - ed->LeftOffset(), page.Top - ed->TopOffset(), page.Right - page.Left,
                         page.Bottom - page.Top);
    int tile = 0, outside = 0, paper = 0;
    for (int y = 0; y < shot.height(); y += 5)
        for (int x = 0; x < shot.width(); x += 5) {
            if (pageRect.adjusted(-4, -4, 4, 4).contains(x, y)) {
                paper += pageRect.adjusted(10, 10, -10, -10).contains(x, y) && shot.pixel(x, y) == qRgb(255, 255, 255);
                continue;
            }
            ++outside;
            tile += shot.pixel(x, y) == qRgb(0xC0, 0x20, 0x20);
        }
    ASSERT_GT(outside, 100);
    EXPECT_EQ(tile, outside);  // no desk colour anywhere beside the page
    EXPECT_GT(paper, 20);  // the page is still painted over the picture
    ed->BackgroundGraphic.reset();
    ed->viewport()->repaint();
    QImage plain = ed->viewport()->grab().toImage();
    EXPECT_EQ(plain.pixel(2, 2), qRgb(0x80, 0x80, 0x80));
}

TEST(RtfEditCaret, FrameOutsideAPaintPassRepaintsWhatItLeavesAndTakes)
{
    TWPDrawFrameVar frame;
    std::vector<TRect> areas;
    frame.Invalidate = [&](const TRect& r) { areas.push_back(r); };
    frame.Start(nullptr, 0, 10, 20, 100, 50);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], (TRect {9, 19, 111, 71}));
    // A paint pass draws it; moving then repaints the old and the new place.
    TRecordingCanvas canvas;
    frame.Canvas = &canvas;
    frame.Drawn = false;
    frame.Toggle();
    frame.Canvas = nullptr;
    EXPECT_TRUE(frame.Drawn);
    EXPECT_NE(canvas.LogText().find("pmXor"), std::string::npos);
    areas.clear();
    int32_t ax = 0, ay = 0;
    frame.Move(30, 0, ax, ay);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], (TRect {9, 19, 111, 71}));
    EXPECT_EQ(areas[1], (TRect {39, 19, 141, 71}));
    areas.clear();
    frame.SetActive(false);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], (TRect {39, 19, 141, 71}));

    // The editor's frame started outside a paint: the next pass draws it where it is.
    auto ed = ShownEditor(600, 400);
    ed->LoadFromString("Ramka", "ANSI", true);
    Settle();
    ed->Frame().Start(nullptr, 0, 40, 30, 120, 60);
    int32_t mx = 0, my = 0;
    ed->Frame().Move(5, 5, mx, my);
    TRecordingCanvas pass(96, 96, {600, 400});
    ed->PaintPass(pass);
    EXPECT_NE(pass.LogText().find("Rectangle 45,35,165,95"), std::string::npos) << pass.LogText();
    ed->Frame().SetActive(false);
    pass.ClearLog();
    ed->PaintPass(pass);
    EXPECT_EQ(pass.LogText().find("pmXor"), std::string::npos);
}

TEST(RtfEditAutoSize, EditBoxGrowsToItsText)
{
    auto ed = ShownEditor(300, 80);
    ed->SetLayoutMode(wplayNormal);
    ed->SetEditBoxModes(wpembox::wpemLimitTextWidth | wpembox::wpemAutoSizeHeight);
    std::vector<std::pair<int32_t, int32_t>> asked;
    ed->OnEditBoxChangeHeight = [&](TWPCustomRtfEdit&, int32_t& w, int32_t& h, bool&) { asked.emplace_back(w, h); };
    ManyParagraphs(*ed, 8);
    ed->DelayedReformat();
    Settle();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(ed->width(), 300);
    EXPECT_GT(ed->height(), 80);
    EXPECT_EQ(ed->height(), asked.back().second);
    const int32_t tall = ed->height();
    // Less text: the box shrinks again; without the mode it keeps its size.
    ManyParagraphs(*ed, 2);
    ed->DelayedReformat();
    Settle();
    EXPECT_LT(ed->height(), tall);
    ed->SetEditBoxModes(wpembox::wpemLimitTextWidth);
    const int32_t small = ed->height();
    ManyParagraphs(*ed, 8);
    ed->DelayedReformat();
    Settle();
    EXPECT_EQ(ed->height(), small);
}

}  // namespace
}  // namespace ov
