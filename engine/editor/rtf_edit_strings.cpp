// TWPCustomRtfEdit: the text as a byte string and from a memory buffer.
#include "engine/editor/rtf_edit.h"

#include "platform/core/memory_stream.h"

namespace ov {

namespace {

// Text reaches the editor here as a byte string or raw buffer: it is copied into a memory stream,
// rewound to the start, and handed to the stream loaders. A null buffer or a size below one leaves
// the stream empty, and the load still runs.
void Fill(TMemoryStream& stream, const void* bytes, int64_t size)
{
    if (bytes && size > 0) stream.Write(bytes, size);
    stream.Seek(0, soBeginning);
}

}  // namespace

bool TWPCustomRtfEdit::LoadFromBuffer(const void* buffer, int64_t size, const std::string& format, bool clear)
{
    TMemoryStream stream;
    Fill(stream, buffer, size);
    return LoadFromStream(stream, format, clear);
}

std::string TWPCustomRtfEdit::GetAsString()
{
    return SaveToString(memo_->TextSaveFormat);
}

void TWPCustomRtfEdit::SetAsString(const std::string& text)
{
    BeginUpdate();
    // The destructor pairs EndUpdate with BeginUpdate on each way out, even if loading throws.
    struct End {
        TWPCustomRtfEdit& ed;
        ~End() { ed.EndUpdate(); }
    } end {*this};
    TMemoryStream stream;
    Fill(stream, text.data(), int64_t(text.size()));
    LoadFromStream(stream, memo_->TextLoadFormat, true);
}

bool TWPCustomRtfEdit::InsertFromString(const std::string& text)
{
    TMemoryStream stream;
    Fill(stream, text.data(), int64_t(text.size()));
    return InsertFromStream(stream, "AUTO");
}

}  // namespace ov
