// Opening documents through the fallbacks, the repairs after loading, and the names of backups.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/editor/converter_hooks.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/text_style.h"
#include "lirna/document_loading.h"
#include "platform/core/exception.h"
#include "suite/text_converter_hooks.h"
#include "tests/lirna/document_test_support.h"
#include "tests/platform/sys/scoped_env.h"
#include "tests/suite/fake_soffice.h"

namespace ov::lirna::test {
namespace {

using Loading = DocumentTestBase;

// The converters' hooks as the program installs them at start, for one test.
struct HooksInstalled {
    // Pairing the calls in constructor and destructor takes the hooks away even when an ASSERT
    // leaves the test early, so a later test does not start with converters it never asked for.
    HooksInstalled() { InstallConverterHooks(); }
    ~HooksInstalled() { RemoveConverterHooks(); }
};

TEST_F(Loading, RealFilesOpenThroughTheRightReader)
{
    ov::test::FakeSoffice soffice(folder.Path() / "office");
    HooksInstalled hooks;
    struct Case {
        std::string file;
        bool rtfSignature;
        // An empty value also makes the call count below expect no office run for that file.
        std::string officeOutput;  // what the fake office hands back; empty when it must not be asked
        std::string expected;  // a line the opened document holds
    } cases[] = {
        {"lirna/letter.rtf", true, "", "Zażółć gęślą jaźń"},
        {"rtf/corpus/formatting.rtf", true, "", ""},
        {"lirna/letter.pdf", false, "", "Szanowni Państwo, oto pogrubienie, kursywa, podkreślenie i czerwień."},
        {"lirna/letter.odt", false, "lirna/letter.odt.rtf", "Podpunkt źródłowy"},
        {"lirna/letter.doc", false, "lirna/letter.doc.rtf", "Więcej na https://www.example.org/ – dziękujemy."},
        {"html/libreoffice.html", false, "", ""},
        {"lirna/letter.expected.txt", false, "", "Drugi punkt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = LirnaData(c.file);
        EXPECT_EQ(IsRtfFile(file), c.rtfSignature);
        if (!c.officeOutput.empty()) soffice.SetOutput(ReadBytes(LirnaData(c.officeOutput)));
        // The fake's list of calls grows over the whole loop, so each case compares against the
        // count taken just before it: 0 more calls for a file read directly, 1 more for the .odt
        // and the .doc.
        const size_t callsBefore = soffice.Calls().size();
        ASSERT_TRUE(LoadWithFallbacks(file, *editor, false, {}));
        EXPECT_EQ(soffice.Calls().size() - callsBefore, c.officeOutput.empty() ? 0u : 1u);
        const std::string text = BodyText(*editor);
        EXPECT_FALSE(text.empty());
        if (!c.expected.empty()) {
            // The added line feed makes the expected words reach the end of their paragraph; they
            // may still begin in the middle of it.
            EXPECT_NE(text.find(c.expected + "\n"), std::string::npos) << text;
        }
    }
}

TEST(LoadingText, WhatIsTextAndWhatIsShownAsText)
{
    const std::string program = ReadBytes("/bin/true");
    // An empty read would count as text, as the "empty" case shows, and "a program" would then
    // fail for the wrong reason.
    ASSERT_FALSE(program.empty());
    // A single NUL is enough to refuse the bytes, even after 100000 letters, but UTF-16 with its
    // mark may hold them. Other control codes are weighed by their share: 50 among 550 bytes
    // (about 9%) is refused, 5 among 505 (about 1%) passes. The UTF-16 sample gives its length, 6,
    // because a plain literal would end at its first NUL.
    const struct {
        const char* name;
        std::string bytes;
        bool text;
    } cases[] = {
        {"plain", "Zażółć gęślą jaźń\r\nDruga linia\tz tabulatorem\f\x1a", true},
        {"windows-1250", "\xa5\xb9\xea\xb3 \x8c\x9c\x8f\x9f", true},
        {"empty", "", true},
        {"utf-16 with its mark", std::string("\xff\xfeZ\0a\0", 6), true},
        {"a NUL far on", std::string(100000, 'a') + std::string(1, '\0'), false},
        {"a program", program, false},
        {"control codes", std::string(50, '\x01') + std::string(500, 'a'), false},
        {"a few control codes", std::string(5, '\x01') + std::string(500, 'a'), true},
    };
    for (const auto& c : cases) EXPECT_EQ(LooksLikeText(c.bytes), c.text) << c.name;
    // This is a different question from LooksLikeText: the same program fails there and yet opens
    // as text here, while the RTF, PDF, DOC and ODT letters do not.
    EXPECT_TRUE(OpensAsText("/bin/true"));
    EXPECT_TRUE(OpensAsText(LirnaData("lirna/letter.expected.txt")));
    EXPECT_FALSE(OpensAsText(LirnaData("lirna/letter.rtf")));
    EXPECT_FALSE(OpensAsText(LirnaData("lirna/letter.pdf")));
    EXPECT_FALSE(OpensAsText(LirnaData("lirna/letter.doc")));
    EXPECT_FALSE(OpensAsText(LirnaData("lirna/letter.odt")));
}

TEST_F(Loading, PdfTextIsTheExtractorsOwnAndLeavesNoFileBehind)
{
    const std::string temp = folder.File("tmp");
    std::filesystem::create_directory(temp);
    // With TMPDIR on a fresh folder, a temporary file left behind shows up as a folder that is not
    // empty.
    ov::test::ScopedEnv tmpdir("TMPDIR", temp.c_str());
    EXPECT_EQ(PdfToText(LirnaData("lirna/letter.pdf")), ReadBytes(LirnaData("lirna/letter.pdf.txt")));
    EXPECT_TRUE(std::filesystem::is_empty(temp));
    // A text of a damaged PDF, or of a missing one, is empty.
    WriteBytes(folder.File("damaged.pdf"), "%PDF-1.4\n1 0 obj <<");
    EXPECT_EQ(PdfToText(folder.File("damaged.pdf")), "");
    EXPECT_EQ(PdfToText(folder.File("missing.pdf")), "");
    // Checked again because the two failing conversions must clean up as well as the successful
    // one did.
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST_F(Loading, PdfExtractorThatHangsOrIsMissingGivesAnEmptyDocument)
{
    const std::string bin = folder.File("bin");
    std::filesystem::create_directory(bin);
    // Writes a little, then waits with a child of its own for far longer than it may.
    WriteBytes(bin + "/pdftotext", "#!/bin/sh\nprintf partial > \"$4\"\nsleep 60 &\nsleep 60\n");
    ::chmod((bin + "/pdftotext").c_str(), 0755);
    {
        // The script's folder comes first, so it hides a real pdftotext; the system folders stay
        // because the script itself needs sleep. The script writes to its fourth argument, so it
        // relies on the output file being passed in that place.
        ov::test::ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());
        // The script has already written "partial" when the limit of 300 runs out, so the empty
        // result shows that output cut short is dropped, not returned.
        EXPECT_EQ(PdfToText(LirnaData("lirna/letter.pdf"), 300), "");
    }
    {
        // The folder does not exist, so no extractor can be found by name.
        ov::test::ScopedEnv path("PATH", folder.File("nothing").c_str());
        EXPECT_EQ(PdfToText(LirnaData("lirna/letter.pdf")), "");
        // The old text is there to be replaced: without it, an empty body after the load could
        // just as well mean that nothing was done.
        editor->LoadFromString("{\\rtf1 old}", "AUTO", true);
        // A PDF that gives no text still counts as opened, so the caller gets true and an empty
        // document.
        EXPECT_TRUE(LoadWithFallbacks(LirnaData("lirna/letter.pdf"), *editor, false, {}));
        EXPECT_EQ(BodyText(*editor), "");
    }
}

TEST_F(Loading, RtfSignatureIsExactAndAFileWithoutItFallsThrough)
{
    const std::string rtf = ReadBytes(LirnaData("lirna/letter.rtf"));
    struct Case {
        std::string name, bytes;
        bool signature;
    } cases[] = {
        {"plain.rtf", rtf, true},
        {"bom.rtf", "\xEF\xBB\xBF" + rtf, false},
        {"upper.rtf", "{\\RTF1 x}", false},
        {"short.rtf", "{\\rt", false},
        {"empty.rtf", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File(c.name), c.bytes);
        EXPECT_EQ(IsRtfFile(folder.File(c.name)), c.signature);
        // Without converters nothing else takes a file that fails the signature test.
        RemoveConverterHooks();
        EXPECT_EQ(LoadWithFallbacks(folder.File(c.name), *editor, false, {}), c.signature);
    }
    // A missing file and a folder both answer false; neither may raise an error.
    EXPECT_FALSE(IsRtfFile(folder.File("missing.rtf")));
    EXPECT_FALSE(IsRtfFile(folder.Path().string()));
}

TEST_F(Loading, TemplateIsKeptWhenAskedAndReplacedOtherwise)
{
    for (bool keep : {true, false}) {
        // Loaded anew on each pass, since the load that follows changes the editor's content.
        editor->LoadFromString("{\\rtf1 Szablon\\par}", "AUTO", true);
        ASSERT_TRUE(LoadWithFallbacks(LirnaData("lirna/letter.rtf"), *editor, keep, {}));
        const std::string text = BodyText(*editor);
        EXPECT_EQ(text.find("Szablon") != std::string::npos, keep) << text;
        EXPECT_NE(text.find("Zażółć gęślą jaźń"), std::string::npos);
    }
}

TEST_F(Loading, DamagedRtfEndsInADocumentOrAnErrorWithoutHarm)
{
    const std::string rtf = ReadBytes(LirnaData("lirna/letter.rtf"));
    // Half a file and its first 40 bytes end inside open groups. The 200000 opening braces would
    // exhaust the stack of a reader that recursed for each group, and the closing ones go far
    // below the outermost group.
    const std::string cases[][2] = {
        {"truncated.rtf", rtf.substr(0, rtf.size() / 2)},
        {"cut-in-header.rtf", rtf.substr(0, 40)},
        {"nested.rtf", "{\\rtf1" + std::string(200000, '{') + "x"},
        {"closing.rtf", "{\\rtf1 a" + std::string(200000, '}') + "b"},
        {"bom.rtf", "\xEF\xBB\xBF" + rtf},
    };
    HooksInstalled hooks;
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        WriteBytes(folder.File(c[0]), c[1]);
        // Both ways out are accepted: a load that returns, whatever its result, followed by the
        // repairs on what was read, or an Exception with a message. Another type of exception is
        // not caught here and fails the test.
        try {
            LoadWithFallbacks(folder.File(c[0]), *editor, false, {});
            RunLoadFixUps(*editor, {false, true, true});
        } catch (const Exception& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

TEST_F(Loading, CellContinuingAMergeWithNothingAboveStartsNoMerge)
{
    editor->LoadFromString("{\\rtf1 \\trowd\\cellx1000\\cellx2000 \\intbl a\\cell b\\cell\\row "
                           "\\trowd\\cellx1000\\cellx2000 \\intbl c\\cell d\\cell\\row}",
                           "AUTO", true);
    TParagraph* a = ParagraphWithText(*editor, u"a")->Cell();
    TParagraph* d = ParagraphWithText(*editor, u"d")->Cell();
    ASSERT_TRUE(a && d);
    // The state is set by hand to build the broken case: "a" is in the first row with no cell over
    // it, while "d" is in the second row under "b". Only the mark on "a" may go.
    a->SetOwnState(wpps::MergedAbove, true);
    d->SetOwnState(wpps::MergedAbove, true);
    FixVMergeStart(*editor);
    EXPECT_FALSE(a->HasOwnState(wpps::MergedAbove));
    EXPECT_TRUE(d->HasOwnState(wpps::MergedAbove));
}

TEST_F(Loading, BorderTypesTheLayoutDoesNotDrawBecomeNone)
{
    editor->LoadFromString("{\\rtf1 one\\par two\\par}", "AUTO", true);
    TParagraph* one = ParagraphWithText(*editor, u"one");
    TWPBorderRecord border;
    border.Sides = kBorderPresent | 0xF;
    // Types 1 and 4 must come through unchanged and 3 and 9 must turn into 0, so each kind is
    // tried on two sides.
    const int32_t types[4] = {1, 3, 4, 9};
    for (int s = 0; s < 4; ++s) {
        border.Types[s] = types[s];
        border.Widths[s] = 20;
    }
    one->SetBorder(border);
    FixBorderTypes(*editor);
    TWPBorderRecord fixed;
    ASSERT_TRUE(one->GetBorder(fixed, false, true));
    EXPECT_EQ(fixed.Types[0], 1);
    EXPECT_EQ(fixed.Types[1], 0);
    EXPECT_EQ(fixed.Types[2], 4);
    EXPECT_EQ(fixed.Types[3], 0);
    EXPECT_EQ(fixed.Widths[0], 20);
    TWPBorderRecord none;
    // A paragraph that had no border must not gain one from the repair.
    EXPECT_FALSE(ParagraphWithText(*editor, u"two")->GetBorder(none, false, true));
}

TEST_F(Loading, AnsiConversionBestFitsWhat1250LacksAndKeepsTheRest)
{
    editor->LoadFromString("{\\rtf1 x\\par}", "AUTO", true);
    TParagraph* par = editor->BodyText()->FirstPar();
    // The emoji takes two UTF-16 units but comes back as one "?", so the converted text is a unit
    // shorter than this one.
    const std::u16string text = u"Zażółć \u201Cgęślą\u201D \u0101\u00E6 \U0001F600!";
    par->SetText(text);
    const uint32_t word = par->CharAttrAt(0);
    par->SetCharAttrAt(2, word + 1);  // "ż" carries a word of its own, which must stay with it
    ConvertToAnsi(*editor);
    // 1250 holds the Polish letters and the typographic quotes; "ā" fits as "a", "æ" has no
    // plain form and the emoji neither: "?".
    EXPECT_EQ(Utf16ToUtf8(par->Text()), Utf16ToUtf8(u"Zażółć \u201Cgęślą\u201D a? ?!"));
    EXPECT_EQ(par->CharAttrAt(2), word + 1);
    // The neighbour keeps the common word, so the attribute of "ż" has neither spread nor moved.
    EXPECT_EQ(par->CharAttrAt(3), word);
}

TEST_F(Loading, PageMakerTagsGoOnlyWhereAParagraphBeginsWithOne)
{
    editor->LoadFromString("{\\rtf1 a\\par b\\par c\\par d\\par e\\par}", "AUTO", true);
    // The low byte of U+013C is 0x3C, the code of "<", so a comparison narrowed to eight bits
    // would take the third text for a tag. The second has no closing ">", and the last is a tag
    // with nothing in it, which leaves an empty paragraph. The five texts fill the five paragraphs
    // in order.
    const std::u16string before[] = {u"<Body>tekst", u"<bez końca", u"\u013C>x", u"zwykły", u"<>"};
    const std::u16string after[] = {u"tekst", u"<bez końca", u"\u013C>x", u"zwykły", u""};
    TParagraph* par = editor->BodyText()->FirstPar();
    for (const std::u16string& t : before) {
        par->SetText(t);
        par = par->NextInTree();
    }
    RemovePageMakerTags(*editor);
    par = editor->BodyText()->FirstPar();
    for (const std::u16string& t : after) {
        EXPECT_EQ(Utf16ToUtf8(par->Text()), Utf16ToUtf8(t));
        par = par->NextInTree();
    }
}

TEST_F(Loading, ExportOfTheOtherProgramIsRebuiltOthersStay)
{
    for (const char* comment : {"Eksport z ZN-Tekstu", "Inny komentarz"}) {
        SCOPED_TRACE(comment);
        editor->LoadFromString("{\\rtf1 Pierwszy\\par Drugi\\par}", "AUTO", true);
        editor->RTFVariables().SetText("DocComm", comment);
        // A typed character leaves an undo step, which only a reload forgets (a rebuilt paragraph may
        // reuse the old one's memory, so its address tells nothing).
        editor->InputString("x");
        ASSERT_TRUE(editor->CanUndo());
        // Taken after the typing, so the "x" has to survive the rebuilding too.
        const std::string text = BodyText(*editor);
        ApplyDocCommRoundTrip(*editor);
        EXPECT_EQ(BodyText(*editor), text);
        const bool rebuilt = !editor->CanUndo();
        EXPECT_EQ(rebuilt, std::string(comment) == "Eksport z ZN-Tekstu");
    }
}

TEST_F(Loading, FixUpsRunAsTheSettingsAsk)
{
    for (bool on : {false, true}) {
        editor->LoadFromString("{\\rtf1 x\\par}", "AUTO", true);
        // One text serves both repairs: with the flags on, the tag goes and "ā" becomes "a"; with
        // them off, it stays exactly as it was.
        editor->BodyText()->FirstPar()->SetText(u"<Body>\u0101");
        RunLoadFixUps(*editor, {false, on, on});
        EXPECT_EQ(Utf16ToUtf8(editor->BodyText()->FirstPar()->Text()), on ? "a" : Utf16ToUtf8(u"<Body>\u0101"));
    }
}

TEST(BackupNames, OnlyAStampedBackupIsRestoredUnderItsOldName)
{
    // The refused names each break one detail of this stamp: a letter among the digits,
    // underscores for dashes, capitals in the ending, a dash for the leading dot, or no name
    // before it.
    const std::string stamp = ".2026-12-15-06-10-00-123.bak";
    struct Case {
        std::string file, name;
    } cases[] = {
        {"/home/u/.config/x/list.rtf" + stamp, "list.rtf"},
        {"Bez nazwy 2" + stamp, "Bez nazwy 2"},
        {"x.bak", ""},
        {stamp, ""},
        {"a.rtf.2026-12-15-06-10-00-12x.bak", ""},
        {"a.rtf.2026_12_15_06_10_00_123.bak", ""},
        {"a.rtf.2026-12-15-06-10-00-123.BAK", ""},
        {"a.rtf-2026-12-15-06-10-00-123.bak", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty name in the table stands for "not a backup", so both functions are held to the
        // same verdict. For a real one the folder and the stamp are dropped, and spaces in the
        // name stay.
        EXPECT_EQ(IsRecoveryBackupName(c.file), !c.name.empty());
        EXPECT_EQ(RecoveredDocumentName(c.file), c.name);
    }
}

}  // namespace
}  // namespace ov::lirna::test
