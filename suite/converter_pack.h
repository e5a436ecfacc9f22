// The converter pack: where both programs send the user for it, and the messages they show when
// a document cannot be opened without it or the address cannot be opened.
#pragma once

namespace ov {

inline constexpr const char* kConverterPackUrl = "https://www.orvella.pl/konwertery";
inline constexpr const char* kNoConvertersCaption = "Brak wymaganych konwerterów";
inline constexpr const char* kNoConvertersMessage =
    "Ładowanie dokumentu nie powiodło się z powodu braku wymaganych konwerterów.\r\n"
    "Aby rozwiązać problem należy pobrać i zainstalować zestaw konwerterów.\r\n\r\n"
    "Czy chcesz teraz pobrać zestaw konwerterów ?";
inline constexpr const char* kNoBrowserCaption = "Nie można wywołać połączenia internetowego";
inline constexpr const char* kNoBrowserMessage = "Zestaw konwerterów dostępny jest na stronie domowej pakietu Orvella.";

}  // namespace ov
