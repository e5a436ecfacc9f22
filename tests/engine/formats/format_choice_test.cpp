// Format strings, the class registry and the choice of reader and writer classes.
#include "engine/formats/format_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/formats/engine_globals.h"
#include "platform/core/memory_stream.h"

namespace ov {
namespace {

// Reader and writer classes that stand for the real formats in the registry: the same names,
// format words and recognition of their first bytes.
template <typename Base> class FakeClass final : public Base {
public:
    // An empty magic, the default, makes a class that never recognises content and can be chosen
    // only by name or extension.
    FakeClass(std::string name, std::vector<std::string> words, std::string magic = {})
        : Base(std::move(name), std::move(words)), magic_(std::move(magic))
    {
    }
    // The magic may stand anywhere in the sample, not just at its start. The test for empty is
    // needed because find with an empty string succeeds at 0, which would let such a class claim
    // every stream.
    bool CanRead(std::string_view sample) const override
    {
        return !magic_.empty() && sample.find(magic_) != std::string_view::npos;
    }
    // The tests look only at which class is chosen, so no reader or writer is ever made.
    std::unique_ptr<TVOZadezReaderWriter> Create(TWPRTFDataCollection*, TWPRTFProps*) const override { return nullptr; }

private:
    std::string magic_;
};

// These objects have static storage because environments are given their addresses. The words
// differ on purpose between the two sides: the text writer knows TXT and the Unicode writer UNI,
// while their readers do not.
const FakeClass<TWPReaderClass> kTextReader("TWPTextReader", {"ANSI"});
const FakeClass<TWPReaderClass> kRtfReader("TWPRTFReader", {"RTF", "DOC"}, "{\\rtf");
const FakeClass<TWPReaderClass> kHtmlReader("TWPHTMLReader", {"HTML", "HTM"}, "<html>");
const FakeClass<TWPReaderClass> kUniReader("TWPUNITextReader", {"UNICODE"});
const FakeClass<TWPReaderClass> kNativeReader("TVOZADEZReader", {"WPT", "VOZADEZ"}, "<!VOZadez_Format");
const FakeClass<TWPWriterClass> kTextWriter("TWPTextWriter", {"ANSI", "TXT"});
const FakeClass<TWPWriterClass> kRtfWriter("TWPRTFWriter", {"RTF", "DOC"});
const FakeClass<TWPWriterClass> kHtmlWriter("TWPHTMLWriter", {"HTML", "HTM"});
const FakeClass<TWPWriterClass> kUniWriter("TWPUNITextWriter", {"UNICODE", "UNI"});
const FakeClass<TWPWriterClass> kNativeWriter("TVOZADEZWriter", {"VOZADEZ", "WPT"});

// GoogleTest builds a new fixture for each test, so classes added or removed in one test do not
// reach the next.
class FormatChoiceTest : public ::testing::Test {
protected:
    FormatChoiceTest()
    {
        env.RegisterReader({&kTextReader, &kRtfReader, &kHtmlReader, &kUniReader, &kNativeReader});
        env.RegisterWriter({&kTextWriter, &kRtfWriter, &kHtmlWriter, &kUniWriter, &kNativeWriter});
    }
    TVOZadezBasicEnviroment env;
};

// Turns a null result into "nil", so a table can expect "no class" as text and a failure prints
// names instead of addresses.
std::string NameOf(const TWPReaderWriterClass* c)
{
    return c ? c->ClassName() : "nil";
}

struct ReaderCase {
    const char* bytes;  // nullptr: no stream
    const char* format;
    const char* extension;
    const char* expected;
};

TEST_F(FormatChoiceTest, ReaderByNameContentAndExtension)
{
    // The rows follow the order of decision: format name, then content, then extension. With "UNI"
    // and "rtf" over "plain", no reader knows the name and no magic is found, so the extension
    // picks the RTF reader. An empty format behaves like AUTO. The extensions "xyz" and "xml" part
    // ways: the first ends at the text reader, the second at no reader.
    const ReaderCase cases[] = {
        {"plain", "ANSI-codepage1250", "", "TWPTextReader"},
        {"plain", "ansi", "", "TWPTextReader"},
        {"plain", ".rtf", "", "TWPRTFReader"},
        {"plain", "DOC-onlybody,-nostyles,", "", "TWPRTFReader"},
        {"plain", "TWPHTMLReader", "", "TWPHTMLReader"},  // a class accepts its own name
        {"{\\rtf1\\ansi}", "AUTO", "txt", "TWPRTFReader"},
        {"{\\rtf1\\ansi}", "auto", "", "TWPRTFReader"},
        {"{\\rtf1\\ansi}", "", ".htm", "TWPRTFReader"},
        {"{\\rtf1", "ANSI", "", "TWPTextReader"},  // a name wins over the content
        {"<!VOZadez_Format 1>", "AUTO", "", "TVOZADEZReader"},
        {"plain", "AUTO", ".HTML", "TWPHTMLReader"},
        {"plain", "AUTO", "Doc", "TWPRTFReader"},
        {"plain", "AUTO", "", "TWPTextReader"},
        {"plain", "AUTO", ".xyz", "TWPTextReader"},
        {"plain", "AUTO", "xml", "nil"},  // no reader accepts XML
        {"plain", "UNI", "", "TWPTextReader"},  // the reader does not know UNI: content, then extension
        {"plain", "UNI", "rtf", "TWPRTFReader"},
        {"plain", "UNICODE", "", "TWPUNITextReader"},
        {"plain", "nosuchformat-x", "htm", "TWPHTMLReader"},
        {nullptr, "AUTO", "rtf", "TWPRTFReader"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.extension);
        TMemoryStream stream;
        if (c.bytes) stream.WriteBuffer(c.bytes, int64_t(std::string_view(c.bytes).size()));
        // Writing leaves the position at the end, and sampling starts at the position, so without
        // this rewind no magic would be seen.
        stream.SetPosition(0);
        EXPECT_EQ(NameOf(GetReaderClass(env, c.bytes ? &stream : nullptr, c.format, c.extension)), c.expected);
    }
}

TEST_F(FormatChoiceTest, ContentBeyondTheFirst500BytesIsNotSeen)
{
    // The magic takes bytes 498 to 502. A sample from 0 covers bytes 0 to 499 and holds only its
    // first two characters; one from 3 covers bytes 3 to 502 and just includes the last.
    std::string late(498, ' ');
    late += "{\\rtf1";
    TMemoryStream stream;
    stream.WriteBuffer(late.data(), int64_t(late.size()));
    stream.SetPosition(0);
    EXPECT_EQ(NameOf(GetReaderClass(env, &stream, "AUTO", "")), "TWPTextReader");
    stream.SetPosition(3);  // sniffing starts at the stream's position: "{\rtf" ends at byte 500
    EXPECT_EQ(NameOf(GetReaderClass(env, &stream, "AUTO", "")), "TWPRTFReader");
    // Sniffing puts the position back, so the chosen reader can start where the caller left the
    // stream.
    EXPECT_EQ(stream.GetPosition(), 3);
}

TEST_F(FormatChoiceTest, ShortStreamIsSampledAsZeroFilled500Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer("0123456789", 10);
    stream.SetPosition(3);
    const std::string sample = FormatSample(&stream);
    // Seven bytes remain after position 3, so the other 493 are filler. The size is asserted first
    // because the checks below index into the sample.
    ASSERT_EQ(sample.size(), 500u);
    EXPECT_EQ(sample.substr(0, 7), "3456789");
    EXPECT_EQ(sample.find_first_not_of('\0', 7), std::string::npos);
    EXPECT_EQ(stream.GetPosition(), 3);
}

// Has no content column, since a writer is chosen from the format and the extension alone.
struct WriterCase {
    const char* format;
    const char* extension;
    const char* expected;
};

TEST_F(FormatChoiceTest, WriterByNameAndExtension)
{
    // The extension counts only under AUTO, which is found after cutting at the dash
    // ("AUTO-nostyles,") and in any case. AUTO without an extension means RTF. Unlike for readers,
    // an empty format is not AUTO: it is a name that nobody answers, so "rtf" beside it does not
    // help.
    const WriterCase cases[] = {
        {"ANSI-codepage1250", "", "TWPTextWriter"},
        {"TXT", "", "TWPTextWriter"},
        {"uni", "", "TWPUNITextWriter"},
        {".htm", "", "TWPHTMLWriter"},
        {"HTM-onlybody,", "", "TWPHTMLWriter"},
        {"WPT", "", "TVOZADEZWriter"},
        {"TWPRTFWriter", "", "TWPRTFWriter"},
        {"AUTO", "", "TWPRTFWriter"},
        {"AUTO", ".htm", "TWPHTMLWriter"},
        {"Auto", "TXT", "TWPTextWriter"},
        {"AUTO-nostyles,", "rtf", "TWPRTFWriter"},
        {"AUTO", ".pdf", "TWPTextWriter"},  // no writer for the hint: plain text
        {"PDF", "rtf", "nil"},  // a named format never falls back
        {"", "rtf", "nil"},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.extension);
        EXPECT_EQ(NameOf(GetWriterClass(env, c.format, c.extension)), c.expected);
    }
}

TEST_F(FormatChoiceTest, NoFittingWriterIsAClearErrorNotAnotherFormat)
{
    // Without a text writer the last fallback of AUTO is gone, which leaves the hint "pdf" without
    // any answer.
    TVOZadezBasicEnviroment onlyRtf;
    onlyRtf.RegisterWriter({&kRtfWriter, &kNativeWriter});
    // AUTO with a hint nobody writes and no plain-text writer: nothing, not the last writer.
    EXPECT_EQ(GetWriterClass(onlyRtf, "AUTO", "pdf"), nullptr);
    try {
        RequireWriterClass(onlyRtf, "AUTO", "pdf");
        // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
        FAIL() << "no error";
    } catch (const EWPNoFormatClass& e) {
        // The message must quote both the format and the hint, so a user can see which request
        // failed.
        EXPECT_NE(e.Message().find("\"AUTO\""), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("\"pdf\""), std::string::npos) << e.Message();
    }
    EXPECT_EQ(&RequireWriterClass(onlyRtf, "AUTO", ""), &kRtfWriter);
}

TEST_F(FormatChoiceTest, NoReaderIsAnError)
{
    TVOZadezBasicEnviroment empty;
    // Even a format given by name yields null when nothing is registered; the Require variant
    // turns that null into an exception.
    EXPECT_EQ(GetReaderClass(empty, nullptr, "RTF", "rtf"), nullptr);
    EXPECT_THROW(RequireReaderClass(empty, nullptr, "AUTO", ""), EWPNoFormatClass);
    // With no stream there is no content to sniff, so "doc" decides through the RTF reader's
    // second word.
    EXPECT_EQ(&RequireReaderClass(env, nullptr, "AUTO", "doc"), &kRtfReader);
}

// Readers are searched from the first registered, the reverse of object classes, where the last
// one wins. A later reader for the same word takes effect only after the earlier one is removed.
TEST_F(FormatChoiceTest, RegistrationOrderIsSearchOrder)
{
    const FakeClass<TWPReaderClass> second("TWPOtherRTFReader", {"RTF"}, "{\\rtf");
    env.RegisterReader({&second});
    EXPECT_EQ(GetReaderClass(env, nullptr, "RTF", ""), &kRtfReader);
    env.UnregisterReader({&kRtfReader, &kRtfReader});  // the second is not there any more: skipped
    EXPECT_EQ(GetReaderClass(env, nullptr, "RTF", ""), &second);
    // Also needed for lifetime: env belongs to the fixture and outlives the local reader whose
    // address it was given.
    env.UnregisterReader({&second});
    EXPECT_EQ(GetReaderClass(env, nullptr, "RTF", ""), &kTextReader);  // by extension: ANSI
}

// A single leading dot is dropped, so "..x" keeps its second one. A text that starts with the dash
// has an empty name.
TEST(FormatNameTest, NameIsTheTextBeforeTheFirstDash)
{
    EXPECT_EQ(FormatNameOf("ANSI-codepage1250"), "ANSI");
    EXPECT_EQ(FormatNameOf(".rtf"), "rtf");
    EXPECT_EQ(FormatNameOf("-nostyles,"), "");
    EXPECT_EQ(FormatNameOf(""), "");
    EXPECT_EQ(FormatNameOf("..x"), ".x");
}

// The total in flagsSet catches flags set by mistake, which a check of the single named flag would
// miss.
struct OptionCase {
    const char* text;
    bool TWPFormatOptions::*flag;  // a flag that must be set, or nullptr
    int32_t flagsSet;  // how many flags are set in all
    int32_t codePage;
};

TEST(FormatOptionsTest, OptionWordsSetTheirFlags)
{
    // 1252 is the code page when none is given, while a codepage word without digits, or with a
    // number too large for 32 bits, gives 0. Digits are read up to the first other character, so
    // "1251x" gives 1251. Some words tolerate a suffix, as "nostarttagsx" does, but "nostylesx"
    // sets nothing. Words without a dash before them are ignored.
    const OptionCase cases[] = {
        {"ANSI-CODEPAGE1250", nullptr, 0, 1250},
        {"ANSI-codepage1250-onlybody", &TWPFormatOptions::OnlyBody, 1, 1250},
        {"ANSI-codepage", nullptr, 0, 0},
        {"ANSI-codepage99999999999", nullptr, 0, 0},
        {"RTF", nullptr, 0, 1252},
        {"RTF-onlybody,-nostyles,", &TWPFormatOptions::NoStyles, 2, 1252},
        {"RTF-onlybody-nostyles", &TWPFormatOptions::OnlyBody, 2, 1252},
        {"RTF-nostylesx", nullptr, 0, 1252},  // the comma in the test: no whole option
        {"RTF-nostarttagsx", &TWPFormatOptions::NoStartTags, 1, 1252},
        {"RTF-NoAfsProtected", &TWPFormatOptions::NoAfsProtected, 1, 1252},
        {"RTF-dontaddrtfvariablesplus", &TWPFormatOptions::DontAddRTFVariables, 1, 1252},
        {"RTF-alwaysembed", &TWPFormatOptions::AlwaysEmbed, 1, 1252},
        {"-clipboardoperation", &TWPFormatOptions::ClipboardOperation, 1, 1252},
        {"HTML-dontnesttable,-codepage1251x", &TWPFormatOptions::DontNestTable, 1, 1251},
        {"HTML-unknownword", nullptr, 0, 1252},
        {"nodash,nostyles,", nullptr, 0, 1252},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.text);
        TWPFormatOptions o;
        o.SetOptions(c.text);
        EXPECT_EQ(o.CodePage, c.codePage);
        int32_t set = 0;
        // Pointers to members let one loop count the flags. A new flag has to be added to this
        // list, or setting it wrongly goes uncounted.
        for (bool TWPFormatOptions::*f : {&TWPFormatOptions::NoBinary,
                                          &TWPFormatOptions::NoVariables,
                                          &TWPFormatOptions::NoPageInfo,
                                          &TWPFormatOptions::NoDefaultFont,
                                          &TWPFormatOptions::OnlyBody,
                                          &TWPFormatOptions::WriteHeaderFooter,
                                          &TWPFormatOptions::IgnoreFonts,
                                          &TWPFormatOptions::IgnoreFontSize,
                                          &TWPFormatOptions::NoNumStyles,
                                          &TWPFormatOptions::NoStyles,
                                          &TWPFormatOptions::NoImages,
                                          &TWPFormatOptions::BaseText,
                                          &TWPFormatOptions::NoMergeFields,
                                          &TWPFormatOptions::NoBookmarks,
                                          &TWPFormatOptions::NoHyperlinks,
                                          &TWPFormatOptions::IgnoreKeepN,
                                          &TWPFormatOptions::NoStartTags,
                                          &TWPFormatOptions::NoAfsProtected,
                                          &TWPFormatOptions::IgnoreCollapsedPar,
                                          &TWPFormatOptions::AlwaysEmbed,
                                          &TWPFormatOptions::DontAddRTFVariables,
                                          &TWPFormatOptions::DontNestTable,
                                          &TWPFormatOptions::ClipboardOperation})
            set += o.*f ? 1 : 0;
        // Rows that expect no particular flag carry a null member pointer, which must not be
        // applied to the object.
        if (c.flag) {
            EXPECT_TRUE(o.*c.flag);
        }
        EXPECT_EQ(set, c.flagsSet);
    }
}

// SetOptions only adds flags: the last call has no options and still clears nothing. Starting
// afresh takes a new object.
TEST(FormatOptionsTest, OptionsOfSeveralCallsAccumulate)
{
    TWPFormatOptions o;
    o.SetOptions("-noimages,");
    o.SetOptions("RTF-nobinary,");
    o.SetOptions("RTF");
    EXPECT_TRUE(o.NoImages);
    EXPECT_TRUE(o.NoBinary);
}

// The constructor itself refuses a null document, so no reader or writer exists without one.
TEST(ReaderWriterTest, NeedsADocument)
{
    EXPECT_THROW(TVOZadezReaderWriter(nullptr, nullptr), Exception);
}

}  // namespace
}  // namespace ov
