// The engine's own RTF words: objects stored in the engine's object stream ("\*\vozadez"),
// objects described by a "VOZADEZOBJ" field and paired by tags, horizontal lines, object
// parameters, table names and binary document variables; and documents holding them written
// by our RTF writer and read back the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/object_factory.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/memory_stream.h"
#include "tests/engine/formats/document_dump.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

using test::Hex;

// A description as RTF text: backslashes and braces escaped.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

class RtfEngineObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
        RegisterRTFWriter(*GlobalEnvironment());
    }
    void TearDown() override
    {
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }
    bool Load(TWPRTFDataCollection& doc, const std::string& rtf) { return test::LoadBytes(doc, rtf, "RTF"); }
    TWPRTFDataBlock* Body(TWPRTFDataCollection& doc) { return doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0); }
    // The object lines of the complete dump: position, placeholder, description and the
    // embedded object's class and stream.
    Lines Objects(const std::string& rtf)
    {
        doc_ = std::make_unique<TWPRTFDataCollection>();
        EXPECT_TRUE(Load(*doc_, rtf)) << rtf;
        return ObjectLines(*doc_);
    }
    // The document's body written by our RTF writer.
    std::string WriteRTF(TWPRTFDataCollection& doc)
    {
        TWPRTFWriter writer(&doc, doc.Props());
        writer.SetOptions("RTF");
        TMemoryStream out;
        EXPECT_TRUE(writer.WriteText(out, *Body(doc), nullptr, nullptr, 0, 0));
        const auto bytes = out.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }
    static Lines ObjectLines(TWPRTFDataCollection& doc)
    {
        Lines lines;
        std::istringstream dump(test::DumpDocumentComplete(doc));
        for (std::string line; std::getline(dump, line);)
            if (line.find(" object ") != std::string::npos) lines.push_back(line.substr(line.find("at ")));
        return lines;
    }
    std::string Text() { return test::DumpText(*Body(*doc_)); }
    // An image object holding a PNG file, as the engine's object stream.
    std::string PngObjectStream(int32_t width, int32_t height)
    {
        std::shared_ptr<TWPObject> image = CreateObjectByClassName(nullptr, "PNG");
        EXPECT_NE(image, nullptr);
        if (image == nullptr) return "";
        EXPECT_TRUE(image->LoadFromFile(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_inline.png"));
        image->SetSizeTW(width, height);
        std::string bytes;
        image->SaveToObjectStream(bytes, true);
        return bytes;
    }
    std::unique_ptr<TWPRTFDataCollection> doc_;
};

TEST_F(RtfEngineObjectsTest, DescribedObjectsPairByTheirTags)
{
    TWPTextObj span;
    span.SetObjType(wpobjSPANStyle);
    span.SetName("look");
    span.SetSource("font-weight:bold");
    span.IParam = 12;
    std::string description;
    span.SaveToString(false, description);
    const auto open = [&](int tag) {
        return "{\\field{\\wpfopen" + std::to_string(tag) + "\\*\\fldinst{VOZADEZOBJ " + Escaped(description) + "}}}";
    };
    const auto close = [](int tag) {
        return "{\\field{\\wpfclose" + std::to_string(tag) + "\\*\\fldinst{VOZADEZOBJ}}}";
    };
    const std::string opening = " object Type:5;Mode:3;Name:\"look\";Source:[[font-weight:bold]];IParam:12; paired";
    const std::string closing = " object Type:5;Mode:5;Name:\"look\"; paired";
    struct Case {
        std::string rtf;
        Lines objects;
    };
    const Case cases[] = {
        // The opening object, then the closing one with the same number, kind and name.
        {"{\\rtf1 a" + open(5) + "b" + close(5) + "c}", {"at 1 code 2" + opening, "at 3 code 3" + closing}},
        // Without a tag the object stands alone; its own pair bits do not make it a marker.
        {"{\\rtf1 {\\field{\\*\\fldinst{VOZADEZOBJ Type:7;Mode:3;Name:\"DATE\";}}}}",
         {"at 0 code 1 object Type:7;Mode:1;Name:\"DATE\";Width:0;Height:0;Wrap:0;"}},
        // A close tag without an open object inserts nothing, nor does a second close.
        {"{\\rtf1 a" + close(9) + open(1) + "b" + close(1) + close(1) + "}",
         {"at 1 code 2" + opening, "at 3 code 3" + closing}},
        // Two open objects of one tag: the newest closes first.
        {"{\\rtf1 " + open(4) + "{\\field{\\wpfopen4\\*\\fldinst{VOZADEZOBJ Type:5;Name:\"inner\";}}}x" + close(4) +
             close(4) + "}",
         {"at 0 code 2" + opening, "at 1 code 2 object Type:5;Mode:3;Name:\"inner\"; paired",
          "at 3 code 3 object Type:5;Mode:5;Name:\"inner\"; paired", "at 4 code 3" + closing}},
        // With a result group the field is an ordinary one.
        {"{\\rtf1 {\\field{\\*\\fldinst{VOZADEZOBJ Type:5;}}{\\fldrslt r}}}",
         {"at 0 code 1 object Type:7;Name:\"VOZADEZOBJ\";Source:[[Type:5;]];Params:[[r]];Width:0;Height:0;Wrap:0;"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Objects(c.rtf), c.objects) << c.rtf;
}

TEST_F(RtfEngineObjectsTest, FieldObjectParametersAndHorizontalLines)
{
    struct Case {
        std::string rtf;
        Lines objects;
    };
    const Case cases[] = {
        // The integer, frame and mode parameters go to the field's object: mode bits 1 and 4
        // stand for the flags 0x20000 and 0x800; they do not reach the next field.
        {"{\\rtf1 {\\field\\wpiparam7\\wpframeparam19\\wpmodeparam5{\\*\\fldinst PAGE}{\\fldrslt 1}}"
         "{\\field{\\*\\fldinst PAGE}{\\fldrslt 2}}}",
         {"at 0 code 1 object Type:7;Mode:" + std::to_string(ModeToStored(0x20800)) +
              ";Frame:3;Name:\"PAGE\";Params:[[1]];IParam:7;Width:0;Height:0;Wrap:0;",
          "at 1 code 1 object Type:7;Name:\"PAGE\";Params:[[2]];Width:0;Height:0;Wrap:0;"}},
        // A line in points (x 20) with colour, options and width; the next one starts afresh.
        {"{\\rtf1 \\wphzlinc3\\wphzlino2\\wphzlinw5000\\wphzline2 \\wphzlinetw30 }",
         {"at 0 code 1 object Type:13;IParam:3;CParam:2;Width:5000;Height:40;Wrap:0;",
          "at 1 code 1 object Type:13;Width:0;Height:30;Wrap:0;"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Objects(c.rtf), c.objects) << c.rtf;
}

TEST_F(RtfEngineObjectsTest, EngineObjectStreamsAndTheirFallbackPictures)
{
    const std::string stream = PngObjectStream(1200, 900);
    const std::string png = test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_inline.png");
    const std::string fallback = "{\\pict\\pngblip\\picwgoal100\\pichgoal100 " + Hex(png) + "}";
    // An engine picture followed by its plain picture for other readers: one object, holding
    // the stream as written, sized as stored.
    Lines objects = Objects("{\\rtf1 {\\*\\vozadez " + Hex(stream) + "}" + fallback + "x}");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(objects[0].find("Type:12;"), std::string::npos) << objects[0];
    EXPECT_NE(objects[0].find("Width:1200;Height:900;"), std::string::npos) << objects[0];
    std::string expected;
    {
        std::shared_ptr<TWPObject> image = CreateObjectByClassName(nullptr, "PNG");
        ASSERT_TRUE(image->LoadFromFile(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_inline.png"));
        image->SetSizeTW(1200, 900);
        image->SaveToObjectStream(expected, true);
    }
    const auto* text = dynamic_cast<const TWPTextObj*>(Body(*doc_)->PeekFirstPar()->ObjectAt(0));
    ASSERT_NE(text, nullptr);
    auto* embedded = dynamic_cast<TWPObject*>(text->GetEmbeddedObject().get());
    ASSERT_NE(embedded, nullptr);
    std::string again;
    embedded->SetObjName("");
    embedded->SaveToObjectStream(again, true);
    EXPECT_EQ(again, expected);
    // Text between them: the plain picture is a picture of its own.
    EXPECT_EQ(Objects("{\\rtf1 {\\*\\vozadez " + Hex(stream) + "}y" + fallback + "}").size(), 2u);
    // A stream that holds no object (damaged, or of a class nobody registered) makes nothing,
    // and the plain picture stands in.
    for (const std::string& broken : {std::string("0e11ff"), Hex(stream.substr(0, 30)), std::string("zz")}) {
        objects = Objects("{\\rtf1 {\\*\\vozadez " + broken + "}" + fallback + "}");
        ASSERT_EQ(objects.size(), 1u) << broken;
        EXPECT_NE(objects[0].find("Width:100;Height:100;"), std::string::npos) << objects[0];
    }
    // The stand-in for a horizontal line gives a line of the stored size.
    std::string line;
    WriteObjectClassName(line, "TWPOHorzLine");
    EXPECT_EQ(Objects("{\\rtf1 {\\*\\vozadez\\wpobjw3000\\wpobjh20 " + Hex(line) + "}}"),
              Lines({"at 0 code 1 object Type:13;Width:3000;Height:20;Wrap:0;"}));
}

TEST_F(RtfEngineObjectsTest, ShapePlacementFlags)
{
    const std::string png = Hex(test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_page.png"));
    const std::string rtf = "{\\rtf1 {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom600\\shpbypara"
                            "\\wpshppos2\\wpshpflg\\wpframeparam1\\wpmodeparam2{\\sp{\\sv {\\pict\\pngblip " +
        png + "}}}}}x}";
    Objects(rtf);
    const auto* image = dynamic_cast<const TWPTextObj*>(Body(*doc_)->PeekFirstPar()->ObjectAt(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Mode,
              wpobjmode::RelativeToPar | wpobjmode::ShapePos2 | wpobjmode::Kept524288 | wpobjmode::ShapePos3);
    EXPECT_EQ(image->Frame(), 1);
}

TEST_F(RtfEngineObjectsTest, TableNamesAndBinaryVariables)
{
    Objects(
        "{\\rtf1 {\\*\\wptable{Ceny}}\\trowd\\cellx1000\\intbl a\\cell\\row\\pard "
        "{\\*\\wptable{Zam\\u243?wienia}}\\trowd\\cellx2000\\intbl b\\cell\\row\\pard x"
        "{\\*\\wpbininfo{\\wpbinname blob}\\proptype30{\\wpbindata 00ff\r\n41 7}{\\wpbinname empty}{\\wpbindata }}}");
    std::vector<std::string> names;
    for (TParagraph* p = Body(*doc_)->PeekFirstPar(); p != nullptr; p = p->Next())
        if (p->ParagraphType() == wpptTable) names.push_back(p->Name());
    EXPECT_EQ(names, Lines({"Ceny", "Zamówienia"}));
    TWPRTFExtraDataItem* blob = doc_->RTFVariables().Find("blob", true);
    ASSERT_NE(blob, nullptr);
    const auto bytes = blob->GetData().Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\x00\xff\x41", 3));
    EXPECT_EQ(blob->SubType, wpxString);
    EXPECT_EQ(doc_->RTFVariables().Find("blob", false), nullptr);
    // A variable that does not take values from RTF keeps its own.
    TWPRTFDataCollection doc;
    TWPRTFExtraDataItem* kept = doc.RTFVariables().GetOrAddBinary("blob");
    kept->Options = wpxSaveToRTF;
    kept->GetData().WriteBuffer("k", 1);
    ASSERT_TRUE(Load(doc, "{\\rtf1 {\\*\\wpbininfo{\\wpbinname blob}{\\wpbindata 4142}}x}"));
    EXPECT_EQ(doc.RTFVariables().Find("blob", true)->GetData().GetSize(), 1);
}

TEST_F(RtfEngineObjectsTest, WrittenAndReadBackTheSame)
{
    // What our writer makes of these objects and of a title page, read again, gives the same
    // document.
    const std::string stream = PngObjectStream(800, 600);
    const std::string source = "{\\rtf1\\titlepg{\\header H} a{\\field{\\wpfopen3\\*\\fldinst{VOZADEZOBJ "
                               "Type:5;Name:\"s\";Source:[[color:red]];}}}b"
                               "{\\field{\\wpfclose3\\*\\fldinst{VOZADEZOBJ}}}c\\wphzlinc2\\wphzlinw4000\\wphzline1 "
                               "{\\field{\\*\\fldinst{VOZADEZOBJ Type:0;Name:\"own\";IParam:5;CParam:6;}}}\\par "
                               "{\\*\\wptable{Lista}}\\trowd\\cellx1500\\intbl {\\*\\vozadez " +
        Hex(stream) + "}\\cell\\row\\pard z{\\*\\wpbininfo{\\wpbinname data}{\\wpbindata 0102fe}}}";
    TWPRTFDataCollection first;
    ASSERT_TRUE(Load(first, source));
    const std::string complete = test::DumpDocumentComplete(first);
    ASSERT_EQ(ObjectLines(first).size(), 5u) << complete;
    // The title page's own (empty) header.
    ASSERT_NE(first.FindBlock(wpIsHeader, wpraOnFirstPage, "", 0), nullptr);
    const std::string rtf = WriteRTF(first);
    TWPRTFDataCollection second;
    ASSERT_TRUE(Load(second, rtf));
    EXPECT_EQ(test::DumpDocumentComplete(second), complete) << rtf;
}

TEST_F(RtfEngineObjectsTest, NamesWithQuotesListsWithoutLevelAndThePrintSettingReadBackTheSame)
{
    // Double quotes in bookmark names and in quoted field arguments, a list reference without
    // a level and the header print setting survive our writer and reader.
    const std::string source =
        "{\\rtf1\\wpprheadfoot2{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid5}}"
        "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}"
        "\\pard\\ls1 item\\par\\pard a{\\*\\bkmkstart \"Za\\u380?\\u322?\\u263? b\"}b{\\*\\bkmkend "
        "\"Za\\u380?\\u322?\\u263? "
        "b\"} {\\field{\\*\\fldinst HYPERLINK \"http://x.pl/a b%22c%22\"}{\\fldrslt l}} "
        "{\\field{\\*\\fldinst MERGEFIELD \"Imi\\u281? %22x%22\" \\\\* MERGEFORMAT}{\\fldrslt J}}\\par}";
    TWPRTFDataCollection first;
    ASSERT_TRUE(Load(first, source));
    const TParagraph* item = Body(first)->PeekFirstPar();
    EXPECT_TRUE(item->HasOwnAttr(WPAT::NumberStyle));
    EXPECT_FALSE(item->HasOwnAttr(WPAT::NumberLevel));
    EXPECT_EQ(first.Layout.PrintHeaderFooter, wprNotOnFirstPage);
    const std::string complete = test::DumpDocumentComplete(first);
    for (const char* part :
         {"<Bookmark \"Zażłć b\"|>", "<Hyperlink HYPERLINK|http://x.pl/a b\"c\">", "<MergeField Imię \"x\"|"})
        EXPECT_NE(complete.find(part), std::string::npos) << part << "\n" << complete;
    const std::string rtf = WriteRTF(first);
    TWPRTFDataCollection second;
    ASSERT_TRUE(Load(second, rtf));
    EXPECT_EQ(test::DumpDocumentComplete(second), complete) << rtf;
    EXPECT_EQ(second.Layout.PrintHeaderFooter, wprNotOnFirstPage);
}

TEST_F(RtfEngineObjectsTest, TheDocumentChoosesTheFormsItsPicturesAreWrittenIn)
{
    // A picture as the engine keeps it, written in each of the document's object modes, with
    // and without leave for binary data, then read again: the native block, the RTF picture,
    // both (read back as one picture) or nothing; the image-saving handler hears of each
    // picture written.
    const std::string source = "{\\rtf1 a{\\*\\vozadez " + Hex(PngObjectStream(800, 600)) + "}b}";
    struct Case {
        TWPObjectWriteRTFModeGlobal mode;
        bool native, picture, binary;
    };
    const Case cases[] = {
        {wobStandard, true, false, true},        {wobRTF, false, true, true},
        {wobStandardAndRTF, true, true, true},   {wobDontSaveImages, false, false, false},
        {wobStandardNoBinary, true, false, false}, {wobRTFNoBinary, false, true, false},
    };
    for (const Case& c : cases) {
        for (const bool binaryAllowed : {false, true}) {
            TWPRTFDataCollection doc;
            ASSERT_TRUE(Load(doc, source));
            ASSERT_EQ(ObjectLines(doc).size(), 1u);
            doc.WriteObjectMode = c.mode;
            int saved = 0;
            doc.OnAfterImageSaving[1] = [&](TWPCustomTextWriter*, TWPTextObj& object) {
                EXPECT_EQ(object.ObjType, wpobjImage);
                ++saved;
            };
            TWPRTFWriter writer(&doc, doc.Props());
            writer.SetOptions("RTF");
            if (binaryAllowed) writer.SaveOptions |= TWPRTFWriter::kBinaryData;
            TMemoryStream out;
            ASSERT_TRUE(writer.WriteText(out, *Body(doc), nullptr, nullptr, 0, 0));
            const auto bytes = out.Bytes();
            const std::string rtf(bytes.begin(), bytes.end());
            const std::string label = "mode " + std::to_string(int(c.mode)) + (binaryAllowed ? " binary" : "");
            // Reported once it is written; an image not written is not reported.
            EXPECT_EQ(saved, c.mode == wobDontSaveImages ? 0 : 1) << label;
            EXPECT_EQ(rtf.find("{\\*\\vozadez") != std::string::npos, c.native) << label;
            EXPECT_EQ(rtf.find("{\\pict") != std::string::npos, c.picture) << label;
            EXPECT_EQ(rtf.find("\\bin") != std::string::npos, c.binary && binaryAllowed) << label;
            TWPRTFDataCollection again;
            ASSERT_TRUE(Load(again, rtf)) << label;
            EXPECT_EQ(ObjectLines(again).size(), c.mode == wobDontSaveImages ? 0u : 1u) << label << "\n" << rtf;
        }
    }
}

}  // namespace
}  // namespace ov
