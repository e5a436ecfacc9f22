// The office suite's headless conversion: "soffice --convert-to" into a private folder.
#include "suite/office_convert.h"

#include "platform/core/atomic_file.h"
#include "platform/sys/lock_file.h"
#include "platform/sys/os_error.h"
#include "platform/sys/process.h"
#include "platform/sys/special_folders.h"
#include "suite/paths.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace ov {

namespace fs = std::filesystem;

namespace {

// What the suite writes when it cannot load the source.
constexpr const char* kSourceNotLoaded = "source file could not be loaded";
// At most this much of the suite's output goes into a message.
constexpr size_t kMessageLimit = 2000;

// A folder of our own in the temporary folder, removed with everything in it.
class TPrivateFolder {
public:
    TPrivateFolder()
    {
        std::string pattern = TempFolder() + "ovconv-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw EConvert("Cannot create a temporary folder for the conversion: " + SysErrorMessage(errno));
        path_ = pattern;
    }
    ~TPrivateFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The suite's output as one message: its lines trimmed, empty ones left out, cut to a size.
std::string SuiteMessage(const std::string& output)
{
    std::string message;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (!line.empty()) message += (message.empty() ? "" : "\n") + line;
        start = end + 1;
    }
    if (message.size() > kMessageLimit) message = message.substr(0, kMessageLimit) + "…";
    return message;
}

// Seeds the profile with our setup file once; a failure is left for the suite to cope with.
void SeedProfile()
{
    const fs::path setup = fs::path(OfficeProfileFolder()) / kOfficeSetupSubFolder / "Setup.xcu";
    std::error_code error;
    if (fs::exists(setup, error)) return;
    if (!fs::create_directories(setup.parent_path(), error) && error) return;
    fs::copy_file(GetFolderFilePath(0, "", kOfficeSetupSeed), setup, fs::copy_options::overwrite_existing, error);
}

// Takes the profile's lock, waiting for another conversion within the time limit.
void AcquireProfile(TLockFile& lock, int32_t timeLimitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    while (!lock.TryAcquire()) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw EConvert("Another conversion is still using the office suite; try again later");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The only file the suite wrote into the output folder; empty when there is none.
fs::path WrittenFile(const fs::path& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) return entry.path();
    return {};
}

// Renames the result onto the target; across file systems it is copied atomically.
void PutInPlace(const fs::path& result, const std::string& targetFile)
{
    std::error_code error;
    fs::rename(result, targetFile, error);
    if (!error) return;
    if (error != std::errc::cross_device_link)
        throw EConvert("Cannot write the file \"" + targetFile + "\": " + error.message());
    try {
        WriteFileAtomically(targetFile, ReadText(result));
    } catch (const Exception& e) {
        throw EConvert(e.Message());
    }
}

}  // namespace

std::string OfficeProfileFolder()
{
    return JoinPath({AppDataFolder(), kOfficeProfileSubFolder});
}

std::string FileUrl(const std::string& absolutePath)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : absolutePath) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += digits[byte >> 4];
            url += digits[byte & 15];
        }
    }
    return url;
}

void ConvertViaOffice(const std::string& sourceFile, const std::string& targetFile, const std::string& filterName,
                      int32_t timeLimitMs, const std::string& inputFilterName)
{
    // Absolute paths never start with "-", so the suite cannot take a file name for an option.
    const std::string source = AbsoluteFileName(sourceFile);
    const std::string target = AbsoluteFileName(targetFile);
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        throw EConvertInputNotSupported("The file \"" + sourceFile + "\" does not exist or is not a file");

    SeedProfile();
    const std::string profile = OfficeProfileFolder();
    fs::create_directories(profile, error);
    std::unique_ptr<TLockFile> lock;
    try {
        lock = std::make_unique<TLockFile>(JoinPath({profile, "conversion.lock"}));
    } catch (const Exception& e) {
        throw EConvert(e.Message());
    }
    AcquireProfile(*lock, timeLimitMs);

    const TPrivateFolder work;
    const fs::path outFolder = work.Path() / "out";
    fs::create_directory(outFolder);
    std::string extension = fs::path(target).extension().string();
    extension = extension.size() > 1 ? extension.substr(1) : "out";

    std::vector<std::string> args = {"soffice",
                                     "-env:UserInstallation=" + FileUrl(profile),
                                     "--headless",
                                     "--norestore",
                                     "--convert-to",
                                     extension + ":" + filterName,
                                     "--outdir",
                                     outFolder.string()};
    if (!inputFilterName.empty()) args.push_back("--infilter=" + inputFilterName);
    args.push_back(source);
    TProcessOptions options;
    options.OutputFile = (work.Path() / "messages.txt").string();
    options.ErrorFile = options.OutputFile;
    options.EndGroupOnTimeout = true;
    TProcessResult run;
    try {
        run = RunProcess(args, timeLimitMs, options);
    } catch (const EOSError& e) {
        throw EConvertOONoInstalled("The office suite (soffice) cannot be started: " + e.Message());
    }
    if (run.GroupEnded)
        throw EConvert("The office suite did not finish converting \"" + sourceFile + "\" within " +
                       std::to_string(timeLimitMs / 1000) + " s and was stopped");

    const std::string message = SuiteMessage(ReadText(work.Path() / "messages.txt"));
    const fs::path result = WrittenFile(outFolder);
    if (result.empty()) {
        if (message.find(kSourceNotLoaded) != std::string::npos) throw EConvertInputNotSupported(message);
        throw EConvertOutputNotSupported(message.empty() ? "The office suite wrote no file for \"" + sourceFile + "\""
                                                         : message);
    }
    PutInPlace(result, target);
}

}  // namespace ov
