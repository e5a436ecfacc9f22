// TWPRTFDataContents and TWPRTFBlobContents: the text of a block, and a text held apart in a
// memory stream for its owning engine, each stored in a file format through the format filters.
#pragma once

#include <string>

#include "platform/core/memory_stream.h"

namespace ov {

class TStream;
class TWPRTFDataBlock;
class TWPRTFDataCollection;

// The engine a blob contents belongs to, as far as the contents needs it. The paint engine
// implements it; the contents only saves and loads through it.
class IWPContentsEngine {
public:
    virtual ~IWPContentsEngine() = default;
    // The format name the engine saves in.
    virtual std::string SaveFormat() const = 0;
    // Writes the engine's text (empty format: its own) at the stream's position.
    virtual bool SaveToStream(TStream& stream, const std::string& format) = 0;
    // Loads the stream into the engine's document.
    virtual bool LoadFromStream(TStream& stream, const std::string& format) = 0;
    // The document the engine shows.
    virtual TWPRTFDataCollection& Document() = 0;
};

class TWPRTFBlobContents;

// The text of one block in a file format: read and written through the block's document.
class TWPRTFDataContents {
public:
    explicit TWPRTFDataContents(TWPRTFDataBlock* block) : Block(block) { }
    virtual ~TWPRTFDataContents() = default;

    TWPRTFDataBlock* Block;
    std::string FormatName = "VOZADEZ";

    // Nil clears the block without keeping a paragraph; a block gives its text in FormatName.
    void Assign(TWPRTFDataBlock* source);
    void Assign(TWPRTFDataContents& source);
    void Assign(const TWPRTFBlobContents& source);

    // Replaces the block's text by what the stream holds (any registered format). False when
    // there is no block, no reader fits or nothing was read; the block is then unchanged.
    virtual bool LoadFromStream(TStream& stream);
    // Writes the block in the format (empty: FormatName); False when no writer fits.
    virtual bool SaveToStream(TStream& stream, const std::string& format);
    // The bytes of the block in the format; empty when nothing was written.
    virtual void GetAsString(const std::string& format, std::string& text);
    void GetText(std::string& text) { GetAsString(FormatName, text); }
    void SetText(const std::string& text);

    // The stored "Data" property exists only for a block with text.
    bool HasData() const;

private:
    TWPRTFDataCollection* Collection() const;
};

// A text kept as bytes in a memory stream until it is applied to its owning engine.
class TWPRTFBlobContents {
public:
    explicit TWPRTFBlobContents(IWPContentsEngine* owner) : Owner(owner) { }
    virtual ~TWPRTFBlobContents() = default;
    TWPRTFBlobContents(const TWPRTFBlobContents&) = delete;
    TWPRTFBlobContents& operator=(const TWPRTFBlobContents&) = delete;

    IWPContentsEngine* Owner;
    std::string FormatName = "VOZADEZ";

    bool IsEmpty() const { return Stream().Bytes().empty(); }
    const TMemoryStream& Stream() const { return stream_; }
    // The stored "Data" property exists only when there is text.
    bool HasData() const { return !IsEmpty(); }

    // Empties the stream, then fills it with the whole source when one is given.
    virtual void LoadFromStream(TStream* source);
    virtual void SaveToStream(TStream& target);
    virtual void LoadFromFile(const std::string& pathUtf8);
    virtual void SaveToFile(const std::string& pathUtf8);
    void Clear(bool doClear);

    // The stream as 8-bit bytes.
    std::string GetText() const;
    void SetText(const std::string& text);

    // The engine's text in its save format.
    void Assign(IWPContentsEngine& engine);
    void Assign(TWPRTFDataContents& source);
    void Assign(const TWPRTFBlobContents& source);

    // Loads the text into the owning engine. Nothing when empty; Exception without an owner.
    void Apply();
    // The same into the owner's emptied document (properties and page setup reset).
    void ApplyAsNewText();

private:
    void RequireOwner() const;
    TMemoryStream stream_;
};

}  // namespace ov
