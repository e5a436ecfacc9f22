// The text-converter bridge: plug-ins loaded with dlopen, the transfer buffer and its callbacks,
// and the office suite when no plug-in reads a file.
#include "suite/word_converter.h"

#include "engine/editor/rtf_edit.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "platform/core/atomic_file.h"
#include "platform/core/large_buffer.h"
#include "platform/core/memory_stream.h"
#include "platform/sys/registry_store.h"
#include "platform/sys/special_folders.h"
#include "suite/office_convert.h"
#include "suite/paths.h"
#include "suite/text_converter_plugin.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace ov {

namespace {

constexpr int32_t kNoConverter = 14;
constexpr int32_t kUnknownFormat = 5;
constexpr int32_t kInternalError = 12;
// Registry names and values were read into buffers of this size; longer ones are cut.
constexpr size_t kNameLimit = 255;

void AddLine(std::string& text, const std::string& line)
{
    if (!text.empty()) text += '\n';
    text += line;
}

// A loaded plug-in library, unloaded with the object.
class TPluginLibrary {
public:
    // Only absolute paths are loaded: a bare name would be looked for along the library path.
    explicit TPluginLibrary(const std::string& path)
    {
        if (path.empty() || path[0] != '/') {
            error_ = "the library's path is not absolute";
            return;
        }
        dlerror();
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* reason = dlerror();
            error_ = std::string("cannot load the library: ") + (reason ? reason : "unknown reason");
        }
    }
    ~TPluginLibrary()
    {
        if (handle_ != nullptr) dlclose(handle_);
    }
    TPluginLibrary(const TPluginLibrary&) = delete;
    TPluginLibrary& operator=(const TPluginLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    const std::string& Error() const { return error_; }
    template <class F> F Entry(const char* name) const
    {
        return handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_ = nullptr;
    std::string error_;
};

using TInitConverter = int32_t (*)(void*, const char*);
using TIsFormatCorrect = int32_t (*)(const char*, const char*);
using TForeignToRtf = int32_t (*)(const char*, void*, char*, const char*, const char*, OvRtfOutputCallback);
using TRtfToForeign = int32_t (*)(const char*, void*, char*, const char*, OvRtfInputCallback);

// What the callbacks work on while one conversion runs; the callbacks take no context of their
// own, so it is process-wide, and only one conversion runs at a time.
struct TTransferState {
    bool Active = false;
    std::array<char, OV_CONVERTER_BUFFER_SIZE> Buffer {};
    TMemoryStream* Target = nullptr;  // import
    const uint8_t* Source = nullptr;  // export
    int64_t SourceSize = 0;
    int64_t SourcePos = 0;
    int32_t Failure = 0;  // set by a callback that refused the plug-in's call
};

TTransferState& Transfer()
{
    static TTransferState state;
    return state;
}

// Opens the transfer for one conversion and closes it on every path.
class TTransferScope {
public:
    TTransferScope(TMemoryStream* target, const uint8_t* source, int64_t sourceSize)
    {
        TTransferState& t = Transfer();
        t.Active = true;
        t.Target = target;
        t.Source = source;
        t.SourceSize = sourceSize;
        t.SourcePos = 0;
        t.Failure = 0;
        t.Buffer.fill(0);
    }
    ~TTransferScope()
    {
        TTransferState& t = Transfer();
        t.Active = false;
        t.Target = nullptr;
        t.Source = nullptr;
    }
    TTransferScope(const TTransferScope&) = delete;
    TTransferScope& operator=(const TTransferScope&) = delete;
};

extern "C" {

// The plug-in put byteCount bytes of RTF into the buffer.
static int32_t OutputRtf(int32_t byteCount, int32_t /*percentDone*/)
{
    TTransferState& t = Transfer();
    if (!t.Active || t.Target == nullptr) return OV_CONVERTER_ERR_INTERNAL;
    // A count beyond the buffer would copy memory that is not the plug-in's output.
    if (byteCount < 0 || byteCount > OV_CONVERTER_BUFFER_SIZE) {
        t.Failure = OV_CONVERTER_ERR_INVALID_DATA;
        return t.Failure;
    }
    try {
        t.Target->Write(t.Buffer.data(), byteCount);
    } catch (const std::bad_alloc&) {
        t.Failure = OV_CONVERTER_ERR_NO_MEMORY;
        return t.Failure;
    }
    return 0;
}

// The plug-in asks for the next piece of RTF.
static int32_t InputRtf(int32_t /*flags*/, int32_t /*reserved*/)
{
    TTransferState& t = Transfer();
    if (!t.Active || t.Source == nullptr) return OV_CONVERTER_ERR_INTERNAL;
    const int64_t count = std::min<int64_t>(t.SourceSize - t.SourcePos, OV_CONVERTER_BUFFER_SIZE);
    if (count <= 0) return 0;
    std::memcpy(t.Buffer.data(), t.Source + t.SourcePos, size_t(count));
    t.SourcePos += count;
    return int32_t(count);
}

}  // extern "C"

// The entry's library path: its text after "=".
std::string EntryLibrary(const std::string& entry)
{
    const size_t eq = entry.find('=');
    return eq == std::string::npos ? std::string() : entry.substr(eq + 1, kNameLimit);
}

// Whether an import entry is one to try for the extension: the entry contains it as written
// (" DO" is in " DOC DOT=..."); the plug-in's own format check decides then.
bool ImportEntryMatches(const std::string& entry, const std::string& extension)
{
    return entry.find(extension) != std::string::npos;
}

// Empties the import's target and gives it room for about the RTF of a file of that size, so
// that it does not grow (copying what it has, touching fresh memory again) while the plug-in
// writes: RTF is rarely smaller than the file it comes from. Room that cannot be had is left to
// grow as needed.
void PrepareImportTarget(TMemoryStream& stream, const std::string& fileName)
{
    constexpr uintmax_t kMaxRoom = uintmax_t(1) << 30;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(fileName, error);
    std::vector<uint8_t> room;
    if (!error) {
        try {
            ReserveLarge(room, size_t(std::min(size + size / 4 + 65536, kMaxRoom)));
        } catch (const std::bad_alloc&) {
        }
    }
    stream.SetBytes(std::move(room));
}

// Runs one plug-in; the result code, texts of failures added to errorText.
int32_t RunOne(const std::string& library, const std::string& fileName, TMemoryStream& stream, bool exportMode,
               std::string& errorText)
{
    TPluginLibrary plugin(library);
    if (!plugin.Loaded()) {
        AddLine(errorText, library + ":" + plugin.Error());
        return kNoConverter;
    }
    const auto init = plugin.Entry<TInitConverter>("InitConverter32");
    const auto isFormatCorrect = plugin.Entry<TIsFormatCorrect>("IsFormatCorrect32");
    const auto foreignToRtf = plugin.Entry<TForeignToRtf>("ForeignToRtf32");
    const auto rtfToForeign = plugin.Entry<TRtfToForeign>("RtfToForeign32");
    if (exportMode ? rtfToForeign == nullptr : (foreignToRtf == nullptr || isFormatCorrect == nullptr)) {
        AddLine(errorText,
                library + ":not a text converter (" +
                    (exportMode ? "no RtfToForeign32" : "no ForeignToRtf32 or IsFormatCorrect32") + ")");
        return kNoConverter;
    }
    // One conversion at a time: a plug-in that starts another from inside its own would find
    // the transfer buffer in use.
    if (Transfer().Active) {
        AddLine(errorText, library + ":" + TextConverterErrorText(kInternalError));
        return kInternalError;
    }
    const std::string program = ExecutablePath();
    if (init) init(nullptr, program.c_str());
    const std::string className = GetFileDescription(library);
    const std::string subset;

    int32_t result = 0;
    if (exportMode) {
        const TTransferScope scope(nullptr, stream.Memory(), stream.GetSize());
        result = rtfToForeign(fileName.c_str(), nullptr, Transfer().Buffer.data(), className.c_str(), InputRtf);
        if (result == 0) result = Transfer().Failure;
    } else {
        PrepareImportTarget(stream, fileName);
        if (isFormatCorrect(fileName.c_str(), className.c_str()) != 1) {
            AddLine(errorText, library + ":" + TextConverterErrorText(0));
            return kUnknownFormat;
        }
        const TTransferScope scope(&stream, nullptr, 0);
        result = foreignToRtf(fileName.c_str(), nullptr, Transfer().Buffer.data(), className.c_str(), subset.c_str(),
                              OutputRtf);
        // A plug-in that ignored a refused piece still failed: its output lacks that piece.
        if (result == 0) result = Transfer().Failure;
    }
    if (result != 0) {
        const std::string text = TextConverterErrorText(result);
        if (!text.empty()) AddLine(errorText, library + ":" + text);
    }
    return result;
}

// Restores the editor's document when a load fails half-way.
class TDocumentSnapshot {
public:
    explicit TDocumentSnapshot(TWPCustomRtfEdit& editor)
        : editor_(editor), bytes_(editor.SaveToString("VOZADEZ-wptembbin")), modified_(editor.GetModified())
    {
    }
    void Restore()
    {
        editor_.LoadFromString(bytes_, "VOZADEZ", true);
        editor_.SetModified(modified_);
    }

private:
    TWPCustomRtfEdit& editor_;
    std::string bytes_;
    bool modified_;
};

}  // namespace

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::string FileExtensionUpper(const std::string& fileName)
{
    return UpperAscii(std::filesystem::path(fileName).extension().string());
}

bool IsConverterDocument(const std::string& fileName)
{
    static constexpr std::array<std::string_view, 12> kExtensions = {".DOC", ".DOCX", ".DOT", ".DOTX", ".ODT",  ".OTT",
                                                                     ".SXW", ".WPS",  ".WRI", ".XLS",  ".XLSX", ".ODS"};
    const std::string extension = FileExtensionUpper(fileName);
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

std::string TextConverterErrorText(int32_t code)
{
    // Widened first: the most negative code has no negation in 32 bits.
    const int64_t magnitude = code < 0 ? -int64_t(code) : int64_t(code);
    return magnitude < int64_t(kTextConverterErrorTexts.size()) ? kTextConverterErrorTexts[size_t(magnitude)]
                                                                  : std::string();
}

bool ConverterListsExtension(const std::string& entry, const std::string& extension)
{
    if (extension.empty()) return false;
    const size_t eq = entry.find('=');
    const std::string_view list = std::string_view(entry).substr(0, eq);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == extension) return true;
        start = end + 1;
    }
    return false;
}

void EnumTextConverters(TWPWordConverter& converter, TStringList* filterList, bool exportMode)
{
    converter.Converters.Clear();
    const TRegistryStore store(TRegistryStore::DefaultFileName());
    const std::string key = exportMode ? kTextConvertersExportKey : kTextConvertersImportKey;
    if (!store.KeyExists(key)) return;
    for (const std::string& name : store.GetKeyNames(key)) {
        const std::string sub = key + "\\" + name;
        const std::optional<std::string> title = store.ReadString(sub, "Name");
        const std::optional<std::string> extensions = store.ReadString(sub, "Extensions");
        if (!title || !extensions) continue;
        const std::string path = store.ReadString(sub, "Path").value_or(name).substr(0, kNameLimit);
        const std::string list = extensions->substr(0, kNameLimit);
        std::string filter = title->substr(0, kNameLimit) + "|*.";
        for (const char c : list) filter += c == ' ' ? std::string(";*.") : std::string(1, c);
        if (filterList) filterList->Add(path + "=" + filter);
        converter.Converters.Add(" " + UpperAscii(list) + "=" + path);
    }
}

std::string BuildConverterFilter(const TStringList& filterList)
{
    std::string filter;
    for (int32_t i = 0; i < filterList.Count(); ++i) {
        if (i > 0) filter += '|';
        filter += filterList.ValueFromIndex(i);
    }
    return filter;
}

std::string GetFileDescription(const std::string& libraryPath)
{
    const TPluginLibrary plugin(libraryPath);
    const char* exported = plugin.Entry<const char*>("ConverterDescription");
    if (exported == nullptr) return {};
    std::string description(exported, strnlen(exported, kNameLimit));
    const size_t word = description.find("Word");
    return word == std::string::npos ? description : description.substr(word);
}

int32_t RunTextConverter(TWPWordConverter& converter, const std::string& fileName, TMemoryStream& stream, int32_t index,
                         bool exportMode)
{
    return converter.Run(fileName, fileName, stream, index, exportMode);
}

int32_t TWPWordConverter::Run(const std::string& matchName, const std::string& pluginFile, TMemoryStream& stream,
                              int32_t index, bool exportMode)
{
    int32_t result = kNoConverter;
    std::string errorText;
    const bool search = index < 0;
    if (search) index = 0;
    // Import keeps the extension's dot as the blank before it, so it matches the start of a
    // listed extension; export compares whole extensions.
    const std::string extension = FileExtensionUpper(matchName);
    const std::string importKey = extension.empty() ? std::string() : " " + extension.substr(1);
    const std::string exportKey = extension.empty() ? std::string() : extension.substr(1);
    while (index < Converters.Count()) {
        if (search) {
            while (index < Converters.Count() &&
                   !(exportMode ? ConverterListsExtension(Converters[index], exportKey)
                                : ImportEntryMatches(Converters[index], importKey)))
                ++index;
            if (index >= Converters.Count()) break;
        }
        result = RunOne(EntryLibrary(Converters[index]), pluginFile, stream, exportMode, errorText);
        if (result == 0 || !search) break;
        ++index;
    }
    lastError_ = errorText;
    if (!search && result != 0 && !errorText.empty()) throw ETextConverter(errorText);
    return result;
}

int32_t ImportViaOffice(const std::string& fileName, TMemoryStream& stream, std::string* error)
{
    std::string temp;
    try {
        temp = GetTempFile(GetTempDir(), "ovt");
        ConvertViaOffice(fileName, temp, "Rich Text Format");
        stream.LoadFromFile(temp);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        if (!temp.empty()) ::unlink(temp.c_str());
        stream.Clear();
        return 1;
    }
    ::unlink(temp.c_str());
    return 0;
}

TWPWordConverter::TWPWordConverter() = default;

TWPWordConverter::TWPWordConverter(TWPCustomRtfEdit* source) : source_(source)
{
}

TWPWordConverter::~TWPWordConverter() = default;

TWPCustomRtfEdit* TWPWordConverter::Source() const
{
    return source_.data();
}

void TWPWordConverter::SetSource(TWPCustomRtfEdit* source)
{
    source_ = source;
}

bool TWPWordConverter::Load(const std::string& fileName)
{
    lastError_.clear();
    if (!source_) return false;
    TMemoryStream stream;
    int32_t result = kNoConverter;
    try {
        result = RunTextConverter(*this, fileName, stream, FormatIndex, false);
    } catch (const std::exception&) {
        // The texts are in lastError_; the office suite may still read the file.
    }
    if (result != 0) {
        const std::string converters = lastError_;
        std::string office;
        result = ImportViaOffice(fileName, stream, &office);
        lastError_ = converters;
        if (result != 0) AddLine(lastError_, office);
    }
    if (result != 0 || !source_) return false;
    if (!LoadRtf(stream)) return false;
    // The document now is that file; an insertion leaves the name of the document it went into.
    if (!InsertLoad) source_->SetLastFileName(fileName);
    return true;
}

bool TWPWordConverter::LoadRtf(TMemoryStream& rtf)
{
    const std::string_view head(reinterpret_cast<const char*>(rtf.Memory()),
                                size_t(std::min<int64_t>(rtf.GetSize(), 16)));
    if (rtf.Memory() == nullptr || !RTFReaderClass().CanRead(head)) {
        AddLine(lastError_, "The converted file is not RTF");
        return false;
    }
    TWPCustomRtfEdit& editor = *source_;
    TDocumentSnapshot snapshot(editor);
    rtf.Seek(0, soBeginning);
    bool ok = false;
    try {
        ok = editor.LoadFromStream(rtf, "RTF", !InsertLoad);
    } catch (const std::exception& e) {
        AddLine(lastError_, e.what());
    }
    if (!ok) {
        snapshot.Restore();
        return false;
    }
    if (InsertLoad) editor.SetModified(true);
    return true;
}

bool TWPWordConverter::Save(const std::string& fileName)
{
    lastError_.clear();
    if (!source_) return false;
    TMemoryStream rtf;
    const bool saved = SelectionSave ? source_->SaveSelectionToStream(rtf, "RTF") : source_->SaveToStream(rtf, "RTF");
    if (!saved) {
        lastError_ = "The document could not be written as RTF";
        return false;
    }
    // The plug-in writes a new file beside the target, which replaces the target only when the
    // plug-in succeeded.
    TAtomicFileStream target(fileName);
    if (Run(fileName, target.TempFileName(), rtf, FormatIndex, true) != 0) return false;
    target.Commit();
    source_->SetModified(false);
    return true;
}

}  // namespace ov
