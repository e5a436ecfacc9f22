#include "engine/editor/document_file_check.h"

#include <algorithm>
#include <fstream>

#include "engine/formats/engine_globals.h"
#include "engine/formats/format_choice.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// Bytes looked at: a picture's or an archive's header holds a zero byte within its first few.
constexpr std::streamsize kLookedAt = 4096;

}  // namespace

bool IsDocumentFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return true;
    std::string head(size_t(kLookedAt), '\0');
    file.read(head.data(), kLookedAt);
    head.resize(size_t(std::max<std::streamsize>(file.gcount(), 0)));
    if (head.find('\0') == std::string::npos) return true;
    // The readers see the first bytes as the load's choice of format sees them.
    std::string sample = head.substr(0, size_t(kFormatSampleSize));
    sample.resize(size_t(kFormatSampleSize), '\0');
    if (const TVOZadezBasicEnviroment* environment = GlobalEnvironment())
        for (const TWPReaderClass* reader : environment->ReaderClasses())
            if (reader != nullptr && reader->CanRead(sample)) return true;
    return false;
}

void RequireDocumentFile(const std::string& fileName)
{
    if (!IsDocumentFile(fileName))
        throw EReadError("To nie jest dokument ani plik tekstowy (na przykład obraz): nie został wczytany.");
}

}  // namespace ov
