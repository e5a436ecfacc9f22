/*
 * Puts file errors into Polish from one table: an error number is looked up directly, while a
 * finished message is recognised by the strerror text at its end. A message without such an ending
 * is judged by how it starts, and one that fits neither way passes through unchanged.
 */
#include "platform/qt/system_error_text.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace ov {

namespace {

// The size must match the entries: a larger one would add pairs of 0 and an empty text, and error
// 0 would then get an empty answer.
constexpr std::array<std::pair<int, std::string_view>, 27> kErrorTexts {{
    {EPERM, "Operacja niedozwolona"},
    {ENOENT, "Nie ma takiego pliku ani katalogu"},
    {EINTR, "Przerwane wywołanie systemowe"},
    {EIO, "Błąd wejścia/wyjścia"},
    {ENXIO, "Nie ma takiego urządzenia"},
    {EAGAIN, "Zasób chwilowo niedostępny"},
    {ENOMEM, "Brak pamięci"},
    {EACCES, "Brak uprawnień"},
    {EBUSY, "Urządzenie lub zasób jest zajęty"},
    {EEXIST, "Plik już istnieje"},
    {EXDEV, "Nie można przenieść pliku na inny system plików"},
    {ENODEV, "Nie ma takiego urządzenia"},
    {ENOTDIR, "To nie jest katalog"},
    {EISDIR, "To jest katalog"},
    {EINVAL, "Nieprawidłowy argument"},
    {ENFILE, "Zbyt wiele otwartych plików w systemie"},
    {EMFILE, "Zbyt wiele otwartych plików"},
    {ETXTBSY, "Plik jest w użyciu"},
    {EFBIG, "Plik jest zbyt duży"},
    {ENOSPC, "Brak miejsca na dysku"},
    {EROFS, "System plików tylko do odczytu"},
    {EMLINK, "Zbyt wiele dowiązań"},
    {ENAMETOOLONG, "Nazwa pliku jest zbyt długa"},
    {ELOOP, "Zbyt wiele poziomów dowiązań symbolicznych"},
    {EDQUOT, "Przekroczony przydział miejsca na dysku"},
    {ESTALE, "Nieaktualny uchwyt pliku sieciowego"},
    {ETIMEDOUT, "Przekroczony czas oczekiwania"},
}};

// The beginnings of the file classes' own messages (platform/core, the writers).
constexpr std::array<std::string_view, 6> kEnglishStarts {"Cannot ", "Stream ", "File ", "Error ", "Text-", "Wrong "};

// The size test comes before the subtraction, which would wrap around when the text is shorter
// than the end.
bool EndsWith(const std::string& text, std::string_view end)
{
    return !end.empty() && text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string SystemErrorText(int error)
{
    for (const auto& [number, text] : kErrorTexts)
        if (number == error) return std::string(text);
    // An unlisted number stays visible: 9999 gives "Błąd systemu (kod 9999)".
    return "Błąd systemu (kod " + std::to_string(error) + ")";
}

std::string UserFailureReason(const std::string& message)
{
    // The system's own text of each known error, as the file classes put it after a colon.
    for (const auto& [number, text] : kErrorTexts)
        if (EndsWith(message, std::string(": ") + std::strerror(number))) return std::string(text) + ".";
    // Tried after the endings, because a message such as "Cannot open x: Permission denied" fits
    // both and its ending tells more.
    for (std::string_view start : kEnglishStarts)
        if (message.compare(0, start.size(), start) == 0) return "Błąd zapisu lub odczytu pliku.";
    return message;
}

}  // namespace ov
