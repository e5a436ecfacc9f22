// Loading and saving a document through the registered readers and writers: the format
// filters that the document collection calls, and the moving of loaded text into a block.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/model/format_filters.h"

namespace ov {

class TParagraph;
class TVOZadezBasicEnviroment;
class TWPRTFDataBlock;
class TWPCustomTextReader;

class TWPFormatFilters : public IWPFormatFilters {
public:
    // environment nil: the environment of each document (normally the global one).
    explicit TWPFormatFilters(TVOZadezBasicEnviroment* environment = nullptr) : environment_(environment) { }

    const TWPReaderClass* GetReaderClass(TWPRTFDataCollection& document, TStream* stream, const std::string& format,
                                         const std::string& extension) override;
    const TWPWriterClass* GetWriterClass(TWPRTFDataCollection& document, const std::string& format,
                                         const std::string& extension) override;
    bool LoadFromStream(TWPRTFDataCollection& document, const TWPLoadRequest& request) override;
    bool SaveToStream(TWPRTFDataCollection& document, const TWPSaveRequest& request,
                      const TWPSaveRange* selection) override;
    // Through the rules of engine/formats/linked_files.h.
    bool ReadLinkedFile(TWPCustomTextReader* reader, const std::string& url, TWPLinkedFileKind kind,
                        std::string& bytes) override;

private:
    TVOZadezBasicEnviroment& Environment(TWPRTFDataCollection& document) const;
    TVOZadezBasicEnviroment* environment_;
};

// Runs a reader over the stream into a new block of the document; the block, or nil. The
// document's BeforeLoadEvent may take the load over; then the callback, when given, else the
// document's AfterLoadEvent sees the block and may replace it.
using TWPAfterLoadCallback =
    std::function<void(TStream& stream, TWPCustomTextReader& reader, bool onlyBody, TWPRTFDataBlock*& block)>;
TWPRTFDataBlock* RunReader(TWPRTFDataCollection& document, TStream& stream, TWPCustomTextReader& reader, bool onlyBody,
                           const TWPAfterLoadCallback& callback = nullptr);

// Moves the paragraphs of the loaded block into target at (par, pos) and frees the loaded
// block. Returns the paragraph where the caret belongs with its position in resultPos.
TParagraph* InsertLoadedBlock(TWPRTFDataCollection& document, TWPRTFDataBlock& source, TWPRTFDataBlock& target,
                              TParagraph* par, int32_t pos, int32_t& resultPos, bool insertAsParagraph,
                              bool overwriteParAttr);

// Registers the plain-text and Unicode-text readers and writers with the environment.
void RegisterTextFormats(TVOZadezBasicEnviroment& environment);
// Makes documents load and save through the filters of the global environment.
void InstallFormatFilters();
// The text formats' start-up, after WPEngineStartup: registers them, HTML and the native format with
// the global environment and installs the filters. A second call does nothing.
void WPTextFormatsStartup();

}  // namespace ov
