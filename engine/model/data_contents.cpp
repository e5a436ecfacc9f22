// TWPRTFDataContents and TWPRTFBlobContents: the text of a block, and a text held apart in a
// memory stream for its owning engine, each stored in a file format through the format filters.
#include "engine/model/data_contents.h"

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"

namespace ov {

// --- TWPRTFDataContents ---

TWPRTFDataCollection* TWPRTFDataContents::Collection() const
{
    return Block ? dynamic_cast<TWPRTFDataCollection*>(Block->Document()) : nullptr;
}

bool TWPRTFDataContents::HasData() const
{
    return Block != nullptr && !Block->IsEmpty();
}

// The reader is the one of FormatName when there is one, else the one the bytes suggest: a
// text written in a format without a signature (Unicode text) reads back the same.
// The stream is read into a scratch document that shares this document's properties (so the
// attribute words stay valid), and only a complete result replaces the block's paragraphs: a
// reader that fails half way leaves the block as it was, and the block itself is never
// replaced, so this contents object keeps pointing at a live block.
bool TWPRTFDataContents::LoadFromStream(TStream& stream)
{
    TWPRTFDataCollection* doc = Collection();
    if (doc == nullptr || FormatFilters() == nullptr) return false;
    const std::string format = FormatName.empty() ? std::string("AUTO") : FormatName;
    const int64_t start = stream.GetPosition();
    if (doc->GetReaderClass(&stream, format, "") == nullptr) return false;
    stream.SetPosition(start);

    TWPRTFDataCollection scratch(doc->Props());
    scratch.SetObjectRegistry(doc->ObjectRegistry());
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    if (!scratch.LoadFromStream(request)) return false;
    TWPRTFDataBlock* loaded = scratch.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    if (loaded == nullptr) return false;

    Block->Clear(true);
    if (Block->PeekFirstPar() == nullptr) {
        TParagraph* chain = loaded->PeekFirstPar();
        loaded->SetFirstPar(nullptr);
        for (TParagraph* p = chain; p; p = p->Next()) p->SetOwnerRecursive(Block, Block->RTFProps());
        Block->SetFirstPar(chain);
    }
    doc->NotifyEngines(wpnContentsLoaded, Block);
    doc->ReformatAll(false);
    return true;
}

bool TWPRTFDataContents::SaveToStream(TStream& stream, const std::string& format)
{
    TWPRTFDataCollection* doc = Collection();
    if (doc == nullptr || FormatFilters() == nullptr) return false;
    const std::string name = format.empty() ? FormatName : format;
    if (doc->GetWriterClass(name, "") == nullptr) return false;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.Block = Block;
    request.FormatString = name;
    return doc->SaveToStream(request);
}

void TWPRTFDataContents::GetAsString(const std::string& format, std::string& text)
{
    TMemoryStream stream;
    text.clear();
    if (SaveToStream(stream, format) && stream.GetSize() > 0) {
        auto bytes = stream.Bytes();
        text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
}

void TWPRTFDataContents::SetText(const std::string& text)
{
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), int64_t(text.size()));
    stream.SetPosition(0);
    LoadFromStream(stream);
}

void TWPRTFDataContents::Assign(TWPRTFDataBlock* source)
{
    if (source == nullptr) {
        if (Block) Block->Clear(true);
        return;
    }
    if (source == Block) return;
    TWPRTFDataContents contents(source);
    contents.FormatName = FormatName;
    Assign(contents);
}

void TWPRTFDataContents::Assign(TWPRTFDataContents& source)
{
    if (&source == this) return;
    FormatName = source.FormatName;
    std::string text;
    source.GetText(text);
    SetText(text);
}

void TWPRTFDataContents::Assign(const TWPRTFBlobContents& source)
{
    FormatName = source.FormatName;
    SetText(source.GetText());
}

// --- TWPRTFBlobContents ---

void TWPRTFBlobContents::LoadFromStream(TStream* source)
{
    stream_.Clear();
    if (source) stream_.LoadFromStream(*source);
}

void TWPRTFBlobContents::SaveToStream(TStream& target)
{
    stream_.SaveToStream(target);
}

void TWPRTFBlobContents::LoadFromFile(const std::string& pathUtf8)
{
    stream_.LoadFromFile(pathUtf8);
}

void TWPRTFBlobContents::SaveToFile(const std::string& pathUtf8)
{
    stream_.SaveToFile(pathUtf8);
}

void TWPRTFBlobContents::Clear(bool doClear)
{
    if (doClear) stream_.Clear();
}

std::string TWPRTFBlobContents::GetText() const
{
    auto bytes = stream_.Bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TWPRTFBlobContents::SetText(const std::string& text)
{
    stream_.Clear();
    stream_.WriteBuffer(text.data(), int64_t(text.size()));
    stream_.SetPosition(0);
}

void TWPRTFBlobContents::Assign(IWPContentsEngine& engine)
{
    FormatName = engine.SaveFormat();
    stream_.Clear();
    engine.SaveToStream(stream_, "");
    stream_.SetPosition(0);
}

void TWPRTFBlobContents::Assign(TWPRTFDataContents& source)
{
    FormatName = source.FormatName;
    std::string text;
    source.GetText(text);
    SetText(text);
}

void TWPRTFBlobContents::Assign(const TWPRTFBlobContents& source)
{
    if (&source == this) return;
    FormatName = source.FormatName;
    SetText(source.GetText());
}

void TWPRTFBlobContents::RequireOwner() const
{
    if (Owner == nullptr) throw Exception("Apply cannot be used for this RTFText object!");
}

void TWPRTFBlobContents::Apply()
{
    if (IsEmpty()) return;
    RequireOwner();
    stream_.SetPosition(0);
    Owner->LoadFromStream(stream_, "AUTO");
}

void TWPRTFBlobContents::ApplyAsNewText()
{
    if (IsEmpty()) return;
    RequireOwner();
    Owner->Document().Clear(true, true);
    stream_.SetPosition(0);
    Owner->LoadFromStream(stream_, "AUTO-novariables,");
}

}  // namespace ov
