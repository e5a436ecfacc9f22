// Choosing the reader or writer class of a load or save: by format name, by the first 500
// bytes of the stream, or by the file extension.
#include "engine/formats/format_choice.h"

#include "platform/core/unicode.h"

#include <algorithm>
#include <string>

#include "platform/core/stream.h"

namespace ov {

namespace {

// The order of the list decides: when several classes accept a name, the earliest wins. Null
// entries are skipped, and null comes back when none accepts.
template <typename T> const T* FirstSupporting(const std::vector<const T*>& classes, std::string_view name)
{
    for (const T* c : classes)
        if (c != nullptr && c->SupportsFormat(name)) return c;
    return nullptr;
}

// The result is never empty: an unknown or missing extension gives "ANSI", so the last lookup in
// GetReaderClass has a name to try.
std::string_view ReaderNameOfExtension(std::string_view extension)
{
    extension = WithoutLeadingDot(extension);
    if (SameAscii(extension, "RTF") || SameAscii(extension, "DOC")) return "RTF";
    if (SameAscii(extension, "HTM") || SameAscii(extension, "HTML")) return "HTML";
    if (SameAscii(extension, "XML")) return "XML";
    return "ANSI";
}

}  // namespace

std::string FormatSample(TStream* stream)
{
    std::string sample(size_t(kFormatSampleSize), '\0');
    if (stream == nullptr) return sample;
    int64_t position = stream->GetPosition();
    int64_t got = stream->Read(sample.data(), kFormatSampleSize);
    // The count becomes an iterator offset below, so a value outside 0 to 500 would point outside
    // the string.
    if (got < 0 || got > kFormatSampleSize) got = 0;  // a stream that misreports: sniff nothing
    // After a read of 120 bytes this clears the other 380; with the count reset to 0 it also wipes
    // whatever Read left in the buffer.
    std::fill(sample.begin() + got, sample.end(), '\0');
    // The load that follows must start at the same place, not behind the sample.
    stream->SetPosition(position);
    return sample;
}

const TWPReaderClass* GetReaderClass(const TVOZadezBasicEnviroment& environment, TStream* stream,
                                     std::string_view format, std::string_view extension)
{
    const std::string sample = FormatSample(stream);
    const std::string name = FormatNameOf(format);
    const auto& readers = environment.ReaderClasses();
    // A name that no reader accepts is no error here: it falls through to the content check, just
    // like "AUTO".
    if (!name.empty() && !SameAscii(name, "AUTO"))
        if (const TWPReaderClass* c = FirstSupporting(readers, name)) return c;
    for (const TWPReaderClass* c : readers)
        if (c != nullptr && c->CanRead(sample)) return c;
    return FirstSupporting(readers, ReaderNameOfExtension(extension));
}

const TWPWriterClass* GetWriterClass(const TVOZadezBasicEnviroment& environment, std::string_view format,
                                     std::string_view extension)
{
    std::string name = FormatNameOf(format);
    extension = WithoutLeadingDot(extension);
    // An empty format is not automatic: the extension is then ignored and the empty name itself is
    // looked up.
    const bool automatic = SameAscii(name, "AUTO");
    if (automatic) name = extension.empty() ? std::string("RTF") : std::string(extension);
    // This runs after the extension has replaced "AUTO", so "AUTO" with ".htm" becomes "htm" and
    // then "HTML".
    if (SameAscii(name, "HTM")) name = "HTML";
    const auto& writers = environment.WriterClasses();
    if (const TWPWriterClass* c = FirstSupporting(writers, name)) return c;
    if (automatic) return FirstSupporting(writers, std::string_view("ANSI"));
    return nullptr;
}

const TWPReaderClass& RequireReaderClass(const TVOZadezBasicEnviroment& environment, TStream* stream,
                                         std::string_view format, std::string_view extension)
{
    const TWPReaderClass* c = GetReaderClass(environment, stream, format, extension);
    if (c == nullptr) throw EWPNoFormatClass("No reader class was found - please include unit ZUDE");
    return *c;
}

const TWPWriterClass& RequireWriterClass(const TVOZadezBasicEnviroment& environment, std::string_view format,
                                         std::string_view extension)
{
    const TWPWriterClass* c = GetWriterClass(environment, format, extension);
    // The message quotes both arguments as passed, options and leading dot included, not the name
    // that was looked up.
    if (c == nullptr)
        throw EWPNoFormatClass("No writer class was found for the format \"" + std::string(format) +
                               "\" (extension \"" + std::string(extension) + "\")");
    return *c;
}

}  // namespace ov
