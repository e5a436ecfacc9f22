/*
 * Holds the Polish help texts of the worksheet functions and builds from them the content of
 * "Formulas.dat". The texts sit in one literal, which FormulaTexts cuts into records.
 * MakeFormulasDat matches those records with the grid's own function table, so that a function
 * without a text, or a text without a function, stops the build with an exception. It then
 * computes each example in a scratch workbook prepared by FillExampleSheet and joins the result to
 * the example. The sheet must be filled before the first example is computed, since many examples
 * read its cells. Nothing here writes to disk: the finished content is returned as a string.
 */
#include "rubrikant/formula_texts.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "grid/core/functions/function_table.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov::rubrikant {

namespace {

// One function a line: name ~ meaning ~ description ~ syntax ~ example.
constexpr std::string_view kTexts =
    R"TXT(ABS ~ Wartość bezwzględna ~ Zwraca wartość bezwzględną liczby, czyli liczbę bez znaku. ~ ABS(liczba) ~ =ABS(-7,5)
ACOS ~ Arcus cosinus ~ Zwraca arcus cosinus liczby z przedziału od -1 do 1, w radianach. ~ ACOS(liczba) ~ =ACOS(0,5)
ACOSH ~ Arcus cosinus hiperboliczny ~ Zwraca odwrotność cosinusa hiperbolicznego liczby nie mniejszej niż 1. ~ ACOSH(liczba) ~ =ACOSH(2)
ADDRESS ~ Adres komórki ~ Tworzy tekst adresu komórki z numeru wiersza i kolumny; typ 1 daje adres bezwzględny, 4 względny. ~ ADDRESS(wiersz; kolumna; [typ_adresu]; [styl_A1]; [arkusz]) ~ =ADDRESS(3; 2; 4)
AND ~ Koniunkcja ~ Zwraca PRAWDA, gdy wszystkie argumenty są prawdziwe, w przeciwnym razie FAŁSZ. ~ AND(wartość_logiczna1; [wartość_logiczna2]; ...) ~ =AND(2>1; 3>2)
AREAS ~ Liczba obszarów ~ Zwraca liczbę obszarów w odwołaniu; obszary sumy odwołań ujmuje się w nawias. ~ AREAS(odwołanie) ~ =AREAS(A1:B2)
ASIN ~ Arcus sinus ~ Zwraca arcus sinus liczby z przedziału od -1 do 1, w radianach. ~ ASIN(liczba) ~ =ASIN(1)
ASINH ~ Arcus sinus hiperboliczny ~ Zwraca odwrotność sinusa hiperbolicznego liczby. ~ ASINH(liczba) ~ =ASINH(1)
ATAN ~ Arcus tangens ~ Zwraca arcus tangens liczby, w radianach od -pi/2 do pi/2. ~ ATAN(liczba) ~ =ATAN(1)
ATAN2 ~ Arcus tangens punktu ~ Zwraca kąt między osią X a prostą przez początek układu i punkt (x; y), w radianach. ~ ATAN2(x; y) ~ =ATAN2(1; 1)
ATANH ~ Arcus tangens hiperboliczny ~ Zwraca odwrotność tangensa hiperbolicznego liczby z przedziału od -1 do 1 (bez końców). ~ ATANH(liczba) ~ =ATANH(0,5)
AVEDEV ~ Odchylenie przeciętne ~ Zwraca średnią z odchyleń bezwzględnych wartości od ich średniej. ~ AVEDEV(liczba1; [liczba2]; ...) ~ =AVEDEV(2; 4; 6; 8)
AVERAGE ~ Średnia ~ Zwraca średnią arytmetyczną argumentów; teksty i komórki puste w zakresach są pomijane. ~ AVERAGE(liczba1; [liczba2]; ...) ~ =AVERAGE(2; 4; 9)
AVERAGEA ~ Średnia z wartościami ~ Zwraca średnią arytmetyczną, licząc teksty jako 0, a wartości logiczne jako 1 lub 0. ~ AVERAGEA(wartość1; [wartość2]; ...) ~ =AVERAGEA(2; 4; PRAWDA)
BETADIST ~ Rozkład beta ~ Zwraca dystrybuantę rozkładu beta w punkcie x dla parametrów alfa i beta, na przedziale od A do B. ~ BETADIST(x; alfa; beta; [A]; [B]) ~ =BETADIST(0,5; 2; 3)
BETAINV ~ Odwrotność rozkładu beta ~ Zwraca x, dla którego dystrybuanta rozkładu beta równa się podanemu prawdopodobieństwu. ~ BETAINV(prawdopodobieństwo; alfa; beta; [A]; [B]) ~ =BETAINV(0,5; 2; 3)
BINOMDIST ~ Rozkład dwumianowy ~ Zwraca prawdopodobieństwo (skumulowane, gdy czwarty argument to PRAWDA) liczby sukcesów w serii prób. ~ BINOMDIST(liczba_sukcesów; próby; prawdopodobieństwo_sukcesu; skumulowany) ~ =BINOMDIST(3; 10; 0,5; FAŁSZ)
CEILING ~ Zaokrąglenie w górę do wielokrotności ~ Zaokrągla liczbę w górę (od zera) do najbliższej wielokrotności podanej istotności. ~ CEILING(liczba; istotność) ~ =CEILING(7,2; 0,5)
CELL ~ Informacja o komórce ~ Zwraca informację o komórce: "row" numer wiersza, "col" numer kolumny, "address" adres, "contents" zawartość i inne. ~ CELL(typ_informacji; [odwołanie]) ~ =CELL("row"; B5)
CHAR ~ Znak o kodzie ~ Zwraca znak o podanym kodzie z przedziału od 1 do 255. ~ CHAR(liczba) ~ =CHAR(65)
CHIDIST ~ Rozkład chi-kwadrat ~ Zwraca prawostronne prawdopodobieństwo rozkładu chi-kwadrat dla podanej liczby stopni swobody. ~ CHIDIST(x; stopnie_swobody) ~ =CHIDIST(3,84; 1)
CHIINV ~ Odwrotność rozkładu chi-kwadrat ~ Zwraca x, dla którego prawostronne prawdopodobieństwo rozkładu chi-kwadrat równa się podanemu. ~ CHIINV(prawdopodobieństwo; stopnie_swobody) ~ =CHIINV(0,05; 1)
CHITEST ~ Test chi-kwadrat ~ Zwraca prawdopodobieństwo testu niezależności chi-kwadrat dla wartości obserwowanych i oczekiwanych. ~ CHITEST(zakres_obserwowany; zakres_oczekiwany) ~ =CHITEST({10;20;30}; {15;20;25})
CHOOSE ~ Wybór z listy ~ Zwraca wartość o podanym numerze z listy argumentów. ~ CHOOSE(numer; wartość1; [wartość2]; ...) ~ =CHOOSE(2; "jeden"; "dwa"; "trzy")
CLEAN ~ Usunięcie znaków sterujących ~ Usuwa z tekstu znaki, których nie da się wydrukować (kody od 0 do 31). ~ CLEAN(tekst) ~ =CLEAN("a"&CHAR(9)&"b")
CODE ~ Kod znaku ~ Zwraca kod pierwszego znaku tekstu. ~ CODE(tekst) ~ =CODE("A")
COLUMN ~ Numer kolumny ~ Zwraca numer kolumny odwołania, bez argumentu numer kolumny komórki z formułą. ~ COLUMN([odwołanie]) ~ =COLUMN(C7)
COLUMNS ~ Liczba kolumn ~ Zwraca liczbę kolumn zakresu lub tablicy. ~ COLUMNS(tablica) ~ =COLUMNS(A1:D3)
COMBIN ~ Kombinacje ~ Zwraca liczbę kombinacji k elementów ze zbioru n elementów. ~ COMBIN(n; k) ~ =COMBIN(5; 2)
CONCATENATE ~ Złączenie tekstów ~ Łączy teksty argumentów w jeden tekst; to samo robi operator &. ~ CONCATENATE(tekst1; [tekst2]; ...) ~ =CONCATENATE("Jan"; " "; "Kowalski")
CONFIDENCE ~ Przedział ufności ~ Zwraca połowę szerokości przedziału ufności średniej dla poziomu alfa, odchylenia standardowego i liczebności próby. ~ CONFIDENCE(alfa; odchylenie_std; wielkość) ~ =CONFIDENCE(0,05; 2; 50)
CORREL ~ Współczynnik korelacji ~ Zwraca współczynnik korelacji liniowej dwóch zbiorów wartości. ~ CORREL(tablica1; tablica2) ~ =CORREL({1;2;3;4}; {2;4;5;9})
COS ~ Cosinus ~ Zwraca cosinus kąta podanego w radianach. ~ COS(liczba) ~ =COS(PI())
COSH ~ Cosinus hiperboliczny ~ Zwraca cosinus hiperboliczny liczby. ~ COSH(liczba) ~ =COSH(1)
COUNT ~ Liczba liczb ~ Zlicza argumenty i komórki zakresów, które zawierają liczby. ~ COUNT(wartość1; [wartość2]; ...) ~ =COUNT(1; 2; "a"; 4)
COUNTA ~ Liczba niepustych ~ Zlicza argumenty i komórki zakresów, które nie są puste. ~ COUNTA(wartość1; [wartość2]; ...) ~ =COUNTA(1; "a"; PRAWDA)
COUNTBLANK ~ Liczba pustych ~ Zlicza puste komórki zakresu. ~ COUNTBLANK(zakres) ~ =COUNTBLANK(A1:C10)
COUNTIF ~ Liczba spełniających warunek ~ Zlicza komórki zakresu, które spełniają kryterium, np. ">30" albo "Anna". W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ COUNTIF(zakres; kryterium) ~ =COUNTIF(B2:B5; ">30")
COVAR ~ Kowariancja ~ Zwraca kowariancję dwóch zbiorów wartości, czyli średnią iloczynów odchyleń od ich średnich. ~ COVAR(tablica1; tablica2) ~ =COVAR({1;2;3}; {2;4;7})
CRITBINOM ~ Wartość krytyczna rozkładu dwumianowego ~ Zwraca najmniejszą liczbę sukcesów, dla której dystrybuanta rozkładu dwumianowego jest nie mniejsza niż kryterium. ~ CRITBINOM(próby; prawdopodobieństwo_sukcesu; alfa) ~ =CRITBINOM(10; 0,5; 0,75)
DATE ~ Data ~ Zwraca liczbę seryjną daty z roku, miesiąca i dnia. ~ DATE(rok; miesiąc; dzień) ~ =DATE(2024; 2; 29)
DATEDIF ~ Różnica dat ~ Zwraca liczbę pełnych lat ("y"), miesięcy ("m") albo dni ("d") między dwiema datami. ~ DATEDIF(data_początkowa; data_końcowa; jednostka) ~ =DATEDIF(DATE(2020; 1; 31); DATE(2021; 3; 15); "m")
DATEVALUE ~ Data z tekstu ~ Zamienia datę zapisaną tekstem na liczbę seryjną daty. ~ DATEVALUE(tekst_daty) ~ =DATEVALUE("2024-03-15")
DAVERAGE ~ Średnia z bazy danych ~ Zwraca średnią pola tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DAVERAGE(baza_danych; pole; kryteria) ~ =DAVERAGE(A1:C5; "Kwota"; E1:E2)
DAY ~ Dzień ~ Zwraca dzień miesiąca (od 1 do 31) z liczby seryjnej daty. ~ DAY(liczba_seryjna) ~ =DAY(DATE(2024; 3; 15))
DAYS360 ~ Dni w roku 360-dniowym ~ Zwraca liczbę dni między dwiema datami w rachunku dwunastu miesięcy po 30 dni. ~ DAYS360(data_początkowa; data_końcowa; [metoda_europejska]) ~ =DAYS360(DATE(2024; 1; 1); DATE(2024; 12; 31))
DB ~ Amortyzacja degresywna ~ Zwraca amortyzację środka trwałego w danym okresie metodą stałego salda. ~ DB(koszt; odzysk; czas_życia; okres; [miesiące]) ~ =DB(10000; 1000; 5; 1)
DCOUNT ~ Liczba liczb w bazie danych ~ Zlicza komórki z liczbami w polu tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DCOUNT(baza_danych; pole; kryteria) ~ =DCOUNT(A1:C5; "Kwota"; E1:E2)
DCOUNTA ~ Liczba niepustych w bazie danych ~ Zlicza niepuste komórki w polu tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DCOUNTA(baza_danych; pole; kryteria) ~ =DCOUNTA(A1:C5; "Imię"; E1:E2)
DDB ~ Amortyzacja podwójnie degresywna ~ Zwraca amortyzację środka trwałego w danym okresie metodą podwójnie malejącego salda lub z innym współczynnikiem. ~ DDB(koszt; odzysk; czas_życia; okres; [współczynnik]) ~ =DDB(10000; 1000; 5; 1)
DEGREES ~ Stopnie ~ Zamienia radiany na stopnie. ~ DEGREES(kąt) ~ =DEGREES(PI())
DEVSQ ~ Suma kwadratów odchyleń ~ Zwraca sumę kwadratów odchyleń wartości od ich średniej. ~ DEVSQ(liczba1; [liczba2]; ...) ~ =DEVSQ(2; 4; 6)
DGET ~ Wartość z bazy danych ~ Zwraca jedyną wartość pola w rekordzie listy, który spełnia kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a G1:G2 kryterium (Imię Ewa). ~ DGET(baza_danych; pole; kryteria) ~ =DGET(A1:C5; "Kwota"; G1:G2)
DMAX ~ Maksimum z bazy danych ~ Zwraca największą wartość pola wśród rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DMAX(baza_danych; pole; kryteria) ~ =DMAX(A1:C5; "Kwota"; E1:E2)
DMIN ~ Minimum z bazy danych ~ Zwraca najmniejszą wartość pola wśród rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DMIN(baza_danych; pole; kryteria) ~ =DMIN(A1:C5; "Kwota"; E1:E2)
DOLLAR ~ Tekst walutowy ~ Zamienia liczbę na tekst w formacie walutowym, zaokrąglony do podanej liczby miejsc po przecinku. ~ DOLLAR(liczba; [miejsca_dziesiętne]) ~ =DOLLAR(1234,567; 2)
DPRODUCT ~ Iloczyn z bazy danych ~ Mnoży wartości pola tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DPRODUCT(baza_danych; pole; kryteria) ~ =DPRODUCT(A1:C5; "Kwota"; E1:E2)
DSTDEV ~ Odchylenie standardowe z bazy danych ~ Zwraca odchylenie standardowe próby z wartości pola tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DSTDEV(baza_danych; pole; kryteria) ~ =DSTDEV(A1:C5; "Kwota"; E1:E2)
DSTDEVP ~ Odchylenie standardowe populacji z bazy danych ~ Zwraca odchylenie standardowe populacji z wartości pola tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DSTDEVP(baza_danych; pole; kryteria) ~ =DSTDEVP(A1:C5; "Kwota"; E1:E2)
DSUM ~ Suma z bazy danych ~ Sumuje wartości pola tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DSUM(baza_danych; pole; kryteria) ~ =DSUM(A1:C5; "Kwota"; E1:E2)
DVAR ~ Wariancja z bazy danych ~ Zwraca wariancję próby z wartości pola tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DVAR(baza_danych; pole; kryteria) ~ =DVAR(A1:C5; "Kwota"; E1:E2)
DVARP ~ Wariancja populacji z bazy danych ~ Zwraca wariancję populacji z wartości pola tych rekordów listy, które spełniają kryteria. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota, a E1:E2 kryterium (Wiek równy 30). ~ DVARP(baza_danych; pole; kryteria) ~ =DVARP(A1:C5; "Kwota"; E1:E2)
ERROR.TYPE ~ Numer błędu ~ Zwraca numer wartości błędu: 1 dla #NULL!, 2 dla #DIV/0!, 3 dla #VALUE!, 4 dla #REF!, 5 dla #NAME?, 6 dla #NUM!, 7 dla #N/A. ~ ERROR.TYPE(wartość_błędu) ~ =ERROR.TYPE(1/0)
EVEN ~ Zaokrąglenie do parzystej ~ Zaokrągla liczbę od zera do najbliższej liczby całkowitej parzystej. ~ EVEN(liczba) ~ =EVEN(3,2)
EXACT ~ Porównanie tekstów ~ Sprawdza, czy dwa teksty są identyczne, z rozróżnieniem wielkości liter. ~ EXACT(tekst1; tekst2) ~ =EXACT("Łódź"; "łódź")
EXP ~ Potęga liczby e ~ Zwraca liczbę e podniesioną do podanej potęgi. ~ EXP(liczba) ~ =EXP(1)
EXPONDIST ~ Rozkład wykładniczy ~ Zwraca gęstość lub (gdy trzeci argument to PRAWDA) dystrybuantę rozkładu wykładniczego. ~ EXPONDIST(x; lambda; skumulowany) ~ =EXPONDIST(0,5; 2; PRAWDA)
FACT ~ Silnia ~ Zwraca silnię liczby, czyli iloczyn liczb od 1 do niej. ~ FACT(liczba) ~ =FACT(5)
FALSE ~ Fałsz ~ Zwraca wartość logiczną FAŁSZ. ~ FALSE() ~ =FALSE()
FDIST ~ Rozkład F ~ Zwraca prawostronne prawdopodobieństwo rozkładu F Snedecora dla podanych stopni swobody. ~ FDIST(x; stopnie_swobody1; stopnie_swobody2) ~ =FDIST(2; 5; 10)
FIND ~ Znajdź tekst ~ Zwraca pozycję tekstu w innym tekście, z rozróżnieniem wielkości liter, szukając od podanej pozycji. ~ FIND(szukany_tekst; w_tekście; [pozycja_początkowa]) ~ =FIND("a"; "Warszawa")
FINV ~ Odwrotność rozkładu F ~ Zwraca x, dla którego prawostronne prawdopodobieństwo rozkładu F równa się podanemu. ~ FINV(prawdopodobieństwo; stopnie_swobody1; stopnie_swobody2) ~ =FINV(0,05; 5; 10)
FISHER ~ Transformacja Fishera ~ Zwraca transformację Fishera liczby z przedziału od -1 do 1 (bez końców). ~ FISHER(x) ~ =FISHER(0,5)
FISHERINV ~ Odwrotność transformacji Fishera ~ Zwraca liczbę, której transformacja Fishera równa się podanej wartości. ~ FISHERINV(y) ~ =FISHERINV(0,5)
FIXED ~ Tekst liczby ~ Zaokrągla liczbę do podanej liczby miejsc po przecinku i zwraca ją jako tekst, z separatorami tysięcy lub bez. ~ FIXED(liczba; [miejsca_dziesiętne]; [bez_separatorów]) ~ =FIXED(1234,567; 1)
FLOOR ~ Zaokrąglenie w dół do wielokrotności ~ Zaokrągla liczbę w dół (do zera) do najbliższej wielokrotności podanej istotności. ~ FLOOR(liczba; istotność) ~ =FLOOR(7,8; 0,5)
FORECAST ~ Prognoza liniowa ~ Zwraca wartość y dla podanego x na prostej regresji wyznaczonej przez znane pary wartości. ~ FORECAST(x; znane_y; znane_x) ~ =FORECAST(4; {2;4;6}; {1;2;3})
FREQUENCY ~ Rozkład częstości ~ Zlicza, ile wartości wpada do kolejnych przedziałów; zwraca tablicę (komórka pokazuje jej pierwszy element). ~ FREQUENCY(tablica_danych; tablica_przedziałów) ~ =FREQUENCY({1;2;3;4;5}; {2;4})
FTEST ~ Test F ~ Zwraca dwustronne prawdopodobieństwo testu F, że wariancje dwóch zbiorów nie różnią się istotnie. ~ FTEST(tablica1; tablica2) ~ =FTEST({1;2;3;4}; {2;4;6;9})
FV ~ Wartość przyszła ~ Zwraca przyszłą wartość inwestycji przy stałych ratach i stałej stopie procentowej. ~ FV(stopa; liczba_okresów; rata; [wartość_bieżąca]; [typ]) ~ =FV(0,05/12; 12; -100)
GAMMADIST ~ Rozkład gamma ~ Zwraca gęstość lub (gdy czwarty argument to PRAWDA) dystrybuantę rozkładu gamma. ~ GAMMADIST(x; alfa; beta; skumulowany) ~ =GAMMADIST(2; 3; 2; PRAWDA)
GAMMAINV ~ Odwrotność rozkładu gamma ~ Zwraca x, dla którego dystrybuanta rozkładu gamma równa się podanemu prawdopodobieństwu. ~ GAMMAINV(prawdopodobieństwo; alfa; beta) ~ =GAMMAINV(0,5; 3; 2)
GAMMALN ~ Logarytm funkcji gamma ~ Zwraca logarytm naturalny funkcji gamma liczby dodatniej. ~ GAMMALN(x) ~ =GAMMALN(5)
GEOMEAN ~ Średnia geometryczna ~ Zwraca średnią geometryczną liczb dodatnich. ~ GEOMEAN(liczba1; [liczba2]; ...) ~ =GEOMEAN(2; 8)
GROWTH ~ Regresja wykładnicza ~ Zwraca wartości y na krzywej wykładniczej dopasowanej do znanych par wartości (komórka pokazuje pierwszą). ~ GROWTH(znane_y; [znane_x]; [nowe_x]; [stała]) ~ =GROWTH({2;4;8}; {1;2;3}; {4})
HARMEAN ~ Średnia harmoniczna ~ Zwraca średnią harmoniczną liczb dodatnich. ~ HARMEAN(liczba1; [liczba2]; ...) ~ =HARMEAN(2; 6)
HLOOKUP ~ Wyszukiwanie poziome ~ Szuka wartości w pierwszym wierszu tablicy i zwraca wartość z tej samej kolumny w wierszu o podanym numerze. ~ HLOOKUP(szukana_wartość; tablica; numer_wiersza; [przybliżone]) ~ =HLOOKUP(2; {1;2;3|"a";"b";"c"}; 2; FAŁSZ)
HOUR ~ Godzina ~ Zwraca godzinę (od 0 do 23) z liczby seryjnej czasu. ~ HOUR(liczba_seryjna) ~ =HOUR(TIME(14; 30; 0))
HYPERLINK ~ Hiperłącze ~ Tworzy łącze do dokumentu lub strony sieciowej; komórka pokazuje podany opis albo adres. ~ HYPERLINK(adres; [opis]) ~ =HYPERLINK("http://example.com"; "Strona")
HYPGEOMDIST ~ Rozkład hipergeometryczny ~ Zwraca prawdopodobieństwo wylosowania podanej liczby sukcesów w próbie bez zwracania z populacji. ~ HYPGEOMDIST(sukcesy_w_próbie; wielkość_próby; sukcesy_w_populacji; wielkość_populacji) ~ =HYPGEOMDIST(1; 4; 8; 20)
IF ~ Warunek ~ Zwraca pierwszą wartość, gdy warunek jest prawdziwy, a drugą, gdy fałszywy. ~ IF(warunek; [wartość_jeżeli_prawda]; [wartość_jeżeli_fałsz]) ~ =IF(5>3; "tak"; "nie")
INDEX ~ Wartość z tablicy ~ Zwraca wartość z tablicy lub zakresu z przecięcia podanego wiersza i kolumny. ~ INDEX(tablica; numer_wiersza; [numer_kolumny]; [numer_obszaru]) ~ =INDEX({1;2|3;4}; 2; 1)
INDIRECT ~ Odwołanie z tekstu ~ Zwraca zawartość komórki, której adres podano jako tekst. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ INDIRECT(tekst_adresu; [styl_A1]) ~ =INDIRECT("C3")
INT ~ Część całkowita ~ Zaokrągla liczbę w dół do najbliższej liczby całkowitej. ~ INT(liczba) ~ =INT(-3,7)
INTERCEPT ~ Punkt przecięcia ~ Zwraca punkt przecięcia prostej regresji z osią Y. ~ INTERCEPT(znane_y; znane_x) ~ =INTERCEPT({3;5;7}; {1;2;3})
IPMT ~ Część odsetkowa raty ~ Zwraca odsetki zawarte w racie podanego okresu przy stałych ratach i stałej stopie. ~ IPMT(stopa; okres; liczba_okresów; wartość_bieżąca; [wartość_przyszła]; [typ]) ~ =IPMT(0,01; 1; 12; 10000)
IRR ~ Wewnętrzna stopa zwrotu ~ Zwraca wewnętrzną stopę zwrotu przepływów pieniężnych w równych okresach. ~ IRR(wartości; [przypuszczenie]) ~ =IRR({-1000;300;400;500})
ISBLANK ~ Czy pusta ~ Zwraca PRAWDA, gdy komórka jest pusta. ~ ISBLANK(wartość) ~ =ISBLANK(H10)
ISERR ~ Czy błąd inny niż #N/A ~ Zwraca PRAWDA, gdy wartość jest błędem innym niż #N/A. ~ ISERR(wartość) ~ =ISERR(1/0)
ISERROR ~ Czy błąd ~ Zwraca PRAWDA, gdy wartość jest dowolnym błędem. ~ ISERROR(wartość) ~ =ISERROR(NA())
ISHYPERLINK ~ Czy hiperłącze ~ Zwraca PRAWDA, gdy wartość pochodzi z funkcji HYPERLINK. ~ ISHYPERLINK(wartość) ~ =ISHYPERLINK(HYPERLINK("http://example.com"))
ISLOGICAL ~ Czy wartość logiczna ~ Zwraca PRAWDA, gdy wartość jest wartością logiczną. ~ ISLOGICAL(wartość) ~ =ISLOGICAL(1>2)
ISNA ~ Czy #N/A ~ Zwraca PRAWDA, gdy wartość jest błędem #N/A (wartość niedostępna). ~ ISNA(wartość) ~ =ISNA(NA())
ISNONTEXT ~ Czy nie tekst ~ Zwraca PRAWDA, gdy wartość nie jest tekstem (także dla komórki pustej). ~ ISNONTEXT(wartość) ~ =ISNONTEXT(12)
ISNUMBER ~ Czy liczba ~ Zwraca PRAWDA, gdy wartość jest liczbą. ~ ISNUMBER(wartość) ~ =ISNUMBER(12)
ISPMT ~ Odsetki kredytu o stałej racie kapitałowej ~ Zwraca odsetki zapłacone w podanym okresie kredytu spłacanego równymi częściami kapitału. ~ ISPMT(stopa; okres; liczba_okresów; wartość_bieżąca) ~ =ISPMT(0,01; 1; 12; 10000)
ISREF ~ Czy odwołanie ~ Zwraca PRAWDA, gdy wartość jest odwołaniem do komórki lub zakresu. ~ ISREF(wartość) ~ =ISREF(A1)
ISTEXT ~ Czy tekst ~ Zwraca PRAWDA, gdy wartość jest tekstem. ~ ISTEXT(wartość) ~ =ISTEXT("abc")
KURT ~ Kurtoza ~ Zwraca kurtozę zbioru danych, miarę spłaszczenia rozkładu względem normalnego. ~ KURT(liczba1; [liczba2]; ...) ~ =KURT(1; 2; 3; 4; 10)
LARGE ~ K-ta największa ~ Zwraca k-tą największą wartość zbioru danych. ~ LARGE(tablica; k) ~ =LARGE({5;1;9;3}; 2)
LEFT ~ Początek tekstu ~ Zwraca podaną liczbę znaków z początku tekstu (domyślnie jeden). ~ LEFT(tekst; [liczba_znaków]) ~ =LEFT("Kraków"; 3)
LEN ~ Długość tekstu ~ Zwraca liczbę znaków tekstu. ~ LEN(tekst) ~ =LEN("Gdańsk")
LINEST ~ Regresja liniowa ~ Zwraca parametry prostej dopasowanej metodą najmniejszych kwadratów (komórka pokazuje nachylenie). ~ LINEST(znane_y; [znane_x]; [stała]; [statystyki]) ~ =LINEST({2;4;6}; {1;2;3})
LN ~ Logarytm naturalny ~ Zwraca logarytm naturalny liczby dodatniej. ~ LN(liczba) ~ =LN(EXP(2))
LOG ~ Logarytm ~ Zwraca logarytm liczby przy podanej podstawie (domyślnie 10). ~ LOG(liczba; [podstawa]) ~ =LOG(8; 2)
LOG10 ~ Logarytm dziesiętny ~ Zwraca logarytm liczby przy podstawie 10. ~ LOG10(liczba) ~ =LOG10(1000)
LOGEST ~ Regresja wykładnicza, parametry ~ Zwraca parametry krzywej wykładniczej dopasowanej do danych (komórka pokazuje podstawę potęgi). ~ LOGEST(znane_y; [znane_x]; [stała]; [statystyki]) ~ =LOGEST({2;4;8}; {1;2;3})
LOGINV ~ Odwrotność rozkładu logarytmiczno-normalnego ~ Zwraca x, dla którego dystrybuanta rozkładu logarytmiczno-normalnego równa się podanemu prawdopodobieństwu. ~ LOGINV(prawdopodobieństwo; średnia; odchylenie_std) ~ =LOGINV(0,5; 1; 0,5)
LOGNORMDIST ~ Rozkład logarytmiczno-normalny ~ Zwraca dystrybuantę rozkładu logarytmiczno-normalnego w punkcie x. ~ LOGNORMDIST(x; średnia; odchylenie_std) ~ =LOGNORMDIST(4; 1; 0,5)
LOOKUP ~ Wyszukiwanie ~ Szuka wartości w posortowanym wektorze i zwraca wartość z tej samej pozycji wektora wyników. ~ LOOKUP(szukana_wartość; wektor_przeszukiwany; [wektor_wynikowy]) ~ =LOOKUP(2,5; {1;2;3}; {"a";"b";"c"})
LOWER ~ Małe litery ~ Zamienia wszystkie litery tekstu na małe. ~ LOWER(tekst) ~ =LOWER("ŻÓŁW")
MATCH ~ Pozycja w tablicy ~ Zwraca pozycję wartości w tablicy; typ 0 szuka dokładnie, 1 największej nie większej, -1 najmniejszej nie mniejszej. ~ MATCH(szukana_wartość; tablica; [typ_dopasowania]) ~ =MATCH("b"; {"a";"b";"c"}; 0)
MAX ~ Maksimum ~ Zwraca największą liczbę spośród argumentów. ~ MAX(liczba1; [liczba2]; ...) ~ =MAX(3; 9; 4)
MAXA ~ Maksimum z wartościami ~ Zwraca największą wartość, licząc teksty jako 0, a wartości logiczne jako 1 lub 0. ~ MAXA(wartość1; [wartość2]; ...) ~ =MAXA(-3; FAŁSZ)
MDETERM ~ Wyznacznik macierzy ~ Zwraca wyznacznik macierzy kwadratowej. ~ MDETERM(tablica) ~ =MDETERM({1;2|3;4})
MEDIAN ~ Mediana ~ Zwraca medianę, czyli wartość środkową uporządkowanych liczb. ~ MEDIAN(liczba1; [liczba2]; ...) ~ =MEDIAN(1; 7; 3; 9)
MID ~ Fragment tekstu ~ Zwraca podaną liczbę znaków tekstu, zaczynając od podanej pozycji. ~ MID(tekst; pozycja_początkowa; liczba_znaków) ~ =MID("Wrocław"; 2; 3)
MIN ~ Minimum ~ Zwraca najmniejszą liczbę spośród argumentów. ~ MIN(liczba1; [liczba2]; ...) ~ =MIN(3; 9; 4)
MINA ~ Minimum z wartościami ~ Zwraca najmniejszą wartość, licząc teksty jako 0, a wartości logiczne jako 1 lub 0. ~ MINA(wartość1; [wartość2]; ...) ~ =MINA(3; PRAWDA)
MINUTE ~ Minuta ~ Zwraca minutę (od 0 do 59) z liczby seryjnej czasu. ~ MINUTE(liczba_seryjna) ~ =MINUTE(TIME(14; 30; 0))
MINVERSE ~ Macierz odwrotna ~ Zwraca macierz odwrotną do macierzy kwadratowej (komórka pokazuje pierwszy element). ~ MINVERSE(tablica) ~ =MINVERSE({2;0|0;4})
MIRR ~ Zmodyfikowana wewnętrzna stopa zwrotu ~ Zwraca wewnętrzną stopę zwrotu przy różnych stopach finansowania i reinwestycji. ~ MIRR(wartości; stopa_finansowania; stopa_reinwestycji) ~ =MIRR({-1000;300;400;500}; 0,1; 0,12)
MMULT ~ Iloczyn macierzy ~ Zwraca iloczyn dwóch macierzy (komórka pokazuje pierwszy element). ~ MMULT(tablica1; tablica2) ~ =MMULT({1;2|3;4}; {5|6})
MOD ~ Reszta z dzielenia ~ Zwraca resztę z dzielenia liczby przez dzielnik, ze znakiem dzielnika. ~ MOD(liczba; dzielnik) ~ =MOD(17; 5)
MODE ~ Dominanta ~ Zwraca wartość występującą najczęściej. ~ MODE(liczba1; [liczba2]; ...) ~ =MODE(1; 2; 2; 3)
MONTH ~ Miesiąc ~ Zwraca miesiąc (od 1 do 12) z liczby seryjnej daty. ~ MONTH(liczba_seryjna) ~ =MONTH(DATE(2024; 3; 15))
N ~ Wartość jako liczba ~ Zamienia wartość na liczbę: liczba zostaje, PRAWDA daje 1, tekst i FAŁSZ dają 0. ~ N(wartość) ~ =N(PRAWDA)
NA ~ Wartość niedostępna ~ Zwraca błąd #N/A, znak, że wartości brak. ~ NA() ~ =ISNA(NA())
NEGBINOMDIST ~ Ujemny rozkład dwumianowy ~ Zwraca prawdopodobieństwo podanej liczby porażek przed osiągnięciem podanej liczby sukcesów. ~ NEGBINOMDIST(liczba_porażek; liczba_sukcesów; prawdopodobieństwo_sukcesu) ~ =NEGBINOMDIST(2; 3; 0,5)
NORMDIST ~ Rozkład normalny ~ Zwraca gęstość lub (gdy czwarty argument to PRAWDA) dystrybuantę rozkładu normalnego o podanej średniej i odchyleniu. ~ NORMDIST(x; średnia; odchylenie_std; skumulowany) ~ =NORMDIST(42; 40; 1,5; PRAWDA)
NORMINV ~ Odwrotność rozkładu normalnego ~ Zwraca x, dla którego dystrybuanta rozkładu normalnego równa się podanemu prawdopodobieństwu. ~ NORMINV(prawdopodobieństwo; średnia; odchylenie_std) ~ =NORMINV(0,9; 40; 1,5)
NORMSDIST ~ Standardowy rozkład normalny ~ Zwraca dystrybuantę standardowego rozkładu normalnego (średnia 0, odchylenie 1). ~ NORMSDIST(z) ~ =NORMSDIST(1)
NORMSINV ~ Odwrotność standardowego rozkładu normalnego ~ Zwraca z, dla którego dystrybuanta standardowego rozkładu normalnego równa się podanemu prawdopodobieństwu. ~ NORMSINV(prawdopodobieństwo) ~ =NORMSINV(0,975)
NOT ~ Negacja ~ Odwraca wartość logiczną: PRAWDA daje FAŁSZ, a FAŁSZ daje PRAWDA. ~ NOT(wartość_logiczna) ~ =NOT(1>2)
NOW ~ Teraz ~ Zwraca liczbę seryjną bieżącej daty i godziny; zmienia się przy każdym przeliczeniu. ~ NOW() ~ =NOW()
NPER ~ Liczba okresów ~ Zwraca liczbę okresów spłaty przy stałych ratach i stałej stopie. ~ NPER(stopa; rata; wartość_bieżąca; [wartość_przyszła]; [typ]) ~ =NPER(0,01; -500; 10000)
NPV ~ Wartość bieżąca netto ~ Zwraca wartość bieżącą netto przepływów pieniężnych na końcach kolejnych okresów przy podanej stopie dyskontowej. ~ NPV(stopa; wartość1; [wartość2]; ...) ~ =NPV(0,1; -1000; 300; 400; 500)
ODD ~ Zaokrąglenie do nieparzystej ~ Zaokrągla liczbę od zera do najbliższej liczby całkowitej nieparzystej. ~ ODD(liczba) ~ =ODD(2,2)
OFFSET ~ Przesunięte odwołanie ~ Zwraca odwołanie przesunięte o podaną liczbę wierszy i kolumn, o podanej wysokości i szerokości. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ OFFSET(odwołanie; wiersze; kolumny; [wysokość]; [szerokość]) ~ =OFFSET(A1; 2; 2)
OR ~ Alternatywa ~ Zwraca PRAWDA, gdy choć jeden argument jest prawdziwy. ~ OR(wartość_logiczna1; [wartość_logiczna2]; ...) ~ =OR(1>2; 3>2)
PEARSON ~ Współczynnik Pearsona ~ Zwraca współczynnik korelacji liniowej Pearsona dwóch zbiorów wartości. ~ PEARSON(tablica1; tablica2) ~ =PEARSON({1;2;3;4}; {2;4;5;9})
PERCENTILE ~ Percentyl ~ Zwraca k-ty percentyl wartości, dla k od 0 do 1. ~ PERCENTILE(tablica; k) ~ =PERCENTILE({1;2;3;4;5}; 0,3)
PERCENTRANK ~ Ranga procentowa ~ Zwraca pozycję wartości w zbiorze danych jako część zbioru, od 0 do 1. ~ PERCENTRANK(tablica; x; [cyfry_znaczące]) ~ =PERCENTRANK({1;2;3;4;5}; 4)
PERMUT ~ Wariacje ~ Zwraca liczbę wariacji bez powtórzeń k elementów ze zbioru n elementów. ~ PERMUT(n; k) ~ =PERMUT(5; 2)
PHONETIC ~ Tekst fonetyczny ~ Zwraca tekst fonetyczny (furigana) komórki; dla tekstu bez niego – sam tekst. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ PHONETIC(odwołanie) ~ =PHONETIC(A2)
PI ~ Liczba pi ~ Zwraca liczbę pi z dokładnością do 15 cyfr. ~ PI() ~ =PI()
PMT ~ Rata ~ Zwraca ratę spłaty pożyczki przy stałych ratach i stałej stopie. ~ PMT(stopa; liczba_okresów; wartość_bieżąca; [wartość_przyszła]; [typ]) ~ =PMT(0,01; 12; 10000)
POISSON ~ Rozkład Poissona ~ Zwraca prawdopodobieństwo (skumulowane, gdy trzeci argument to PRAWDA) liczby zdarzeń w rozkładzie Poissona. ~ POISSON(x; średnia; skumulowany) ~ =POISSON(2; 5; FAŁSZ)
POWER ~ Potęga ~ Zwraca liczbę podniesioną do potęgi. ~ POWER(liczba; wykładnik) ~ =POWER(2; 10)
PPMT ~ Część kapitałowa raty ~ Zwraca część kapitałową raty podanego okresu przy stałych ratach i stałej stopie. ~ PPMT(stopa; okres; liczba_okresów; wartość_bieżąca; [wartość_przyszła]; [typ]) ~ =PPMT(0,01; 1; 12; 10000)
PROB ~ Prawdopodobieństwo przedziału ~ Zwraca prawdopodobieństwo, że wartość leży między dolną a górną granicą, z tablicy wartości i ich prawdopodobieństw. ~ PROB(zakres_x; zakres_prawdopodobieństw; dolna_granica; [górna_granica]) ~ =PROB({1;2;3}; {0,2;0,3;0,5}; 2; 3)
PRODUCT ~ Iloczyn ~ Mnoży wszystkie liczby argumentów. ~ PRODUCT(liczba1; [liczba2]; ...) ~ =PRODUCT(2; 3; 4)
PROPER ~ Wielkie litery na początku wyrazów ~ Zamienia pierwszą literę każdego wyrazu na wielką, a pozostałe na małe. ~ PROPER(tekst) ~ =PROPER("jan KOWALSKI")
PV ~ Wartość bieżąca ~ Zwraca wartość bieżącą inwestycji, czyli dzisiejszą wartość serii przyszłych rat. ~ PV(stopa; liczba_okresów; rata; [wartość_przyszła]; [typ]) ~ =PV(0,01; 12; -500)
QUARTILE ~ Kwartyl ~ Zwraca kwartyl zbioru danych: 0 minimum, 1 pierwszy kwartyl, 2 medianę, 3 trzeci kwartyl, 4 maksimum. ~ QUARTILE(tablica; kwartyl) ~ =QUARTILE({1;2;3;4;5;6;7;8}; 1)
RADIANS ~ Radiany ~ Zamienia stopnie na radiany. ~ RADIANS(kąt) ~ =RADIANS(180)
RAND ~ Liczba losowa ~ Zwraca liczbę losową od 0 (włącznie) do 1; zmienia się przy każdym przeliczeniu. ~ RAND() ~ =RAND()
RANK ~ Pozycja ~ Zwraca pozycję liczby na liście liczb; kolejność 0 lub pominięta liczy od największej. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ RANK(liczba; odwołanie; [kolejność]) ~ =RANK(30; B2:B5)
RATE ~ Stopa procentowa ~ Zwraca stopę procentową okresu przy stałych ratach, wyznaczoną kolejnymi przybliżeniami. ~ RATE(liczba_okresów; rata; wartość_bieżąca; [wartość_przyszła]; [typ]; [przypuszczenie]) ~ =RATE(12; -900; 10000)
REPLACE ~ Zastąpienie fragmentu ~ Zastępuje podaną liczbę znaków tekstu, od podanej pozycji, innym tekstem. ~ REPLACE(stary_tekst; pozycja_początkowa; liczba_znaków; nowy_tekst) ~ =REPLACE("Kraków"; 1; 1; "G")
REPT ~ Powtórzenie tekstu ~ Powtarza tekst podaną liczbę razy. ~ REPT(tekst; liczba_powtórzeń) ~ =REPT("ab"; 3)
RIGHT ~ Koniec tekstu ~ Zwraca podaną liczbę znaków z końca tekstu (domyślnie jeden). ~ RIGHT(tekst; [liczba_znaków]) ~ =RIGHT("Kraków"; 3)
ROMAN ~ Liczba rzymska ~ Zamienia liczbę arabską na rzymską, zapisaną tekstem. ~ ROMAN(liczba; [forma]) ~ =ROMAN(1999)
ROUND ~ Zaokrąglenie ~ Zaokrągla liczbę do podanej liczby miejsc po przecinku. ~ ROUND(liczba; liczba_cyfr) ~ =ROUND(2,345; 2)
ROUNDDOWN ~ Zaokrąglenie w dół ~ Zaokrągla liczbę w stronę zera do podanej liczby miejsc po przecinku. ~ ROUNDDOWN(liczba; liczba_cyfr) ~ =ROUNDDOWN(2,349; 2)
ROUNDUP ~ Zaokrąglenie w górę ~ Zaokrągla liczbę od zera do podanej liczby miejsc po przecinku. ~ ROUNDUP(liczba; liczba_cyfr) ~ =ROUNDUP(2,341; 2)
ROW ~ Numer wiersza ~ Zwraca numer wiersza odwołania, bez argumentu numer wiersza komórki z formułą. ~ ROW([odwołanie]) ~ =ROW(C7)
ROWS ~ Liczba wierszy ~ Zwraca liczbę wierszy zakresu lub tablicy. ~ ROWS(tablica) ~ =ROWS(A1:D3)
RSQ ~ Kwadrat współczynnika korelacji ~ Zwraca kwadrat współczynnika korelacji Pearsona, czyli współczynnik determinacji. ~ RSQ(znane_y; znane_x) ~ =RSQ({2;4;5;9}; {1;2;3;4})
SEARCH ~ Wyszukaj tekst ~ Zwraca pozycję tekstu w innym tekście bez rozróżniania wielkości liter; dopuszcza znaki ? i *. ~ SEARCH(szukany_tekst; w_tekście; [pozycja_początkowa]) ~ =SEARCH("SZ"; "Warszawa")
SECOND ~ Sekunda ~ Zwraca sekundę (od 0 do 59) z liczby seryjnej czasu. ~ SECOND(liczba_seryjna) ~ =SECOND(TIME(14; 30; 45))
SIGN ~ Znak liczby ~ Zwraca 1 dla liczby dodatniej, 0 dla zera i -1 dla ujemnej. ~ SIGN(liczba) ~ =SIGN(-4)
SIN ~ Sinus ~ Zwraca sinus kąta podanego w radianach. ~ SIN(liczba) ~ =SIN(PI()/2)
SINH ~ Sinus hiperboliczny ~ Zwraca sinus hiperboliczny liczby. ~ SINH(liczba) ~ =SINH(1)
SKEW ~ Skośność ~ Zwraca skośność rozkładu, miarę jego asymetrii wokół średniej. ~ SKEW(liczba1; [liczba2]; ...) ~ =SKEW(1; 2; 3; 10)
SLN ~ Amortyzacja liniowa ~ Zwraca amortyzację środka trwałego za jeden okres metodą liniową. ~ SLN(koszt; odzysk; czas_życia) ~ =SLN(10000; 1000; 5)
SLOPE ~ Nachylenie ~ Zwraca nachylenie prostej regresji liniowej. ~ SLOPE(znane_y; znane_x) ~ =SLOPE({3;5;7}; {1;2;3})
SMALL ~ K-ta najmniejsza ~ Zwraca k-tą najmniejszą wartość zbioru danych. ~ SMALL(tablica; k) ~ =SMALL({5;1;9;3}; 2)
SQRT ~ Pierwiastek kwadratowy ~ Zwraca pierwiastek kwadratowy liczby nieujemnej. ~ SQRT(liczba) ~ =SQRT(16)
STANDARDIZE ~ Normalizacja ~ Zwraca wartość znormalizowaną: różnicę x i średniej podzieloną przez odchylenie standardowe. ~ STANDARDIZE(x; średnia; odchylenie_std) ~ =STANDARDIZE(42; 40; 1,5)
STDEV ~ Odchylenie standardowe próby ~ Szacuje odchylenie standardowe populacji na podstawie próby. ~ STDEV(liczba1; [liczba2]; ...) ~ =STDEV(2; 4; 4; 4; 5; 5; 7; 9)
STDEVA ~ Odchylenie standardowe próby z wartościami ~ Szacuje odchylenie standardowe na podstawie próby, licząc teksty jako 0, a wartości logiczne jako 1 lub 0. ~ STDEVA(wartość1; [wartość2]; ...) ~ =STDEVA(2; 4; PRAWDA)
STDEVP ~ Odchylenie standardowe populacji ~ Zwraca odchylenie standardowe całej populacji. ~ STDEVP(liczba1; [liczba2]; ...) ~ =STDEVP(2; 4; 4; 4; 5; 5; 7; 9)
STDEVPA ~ Odchylenie standardowe populacji z wartościami ~ Zwraca odchylenie standardowe populacji, licząc teksty jako 0, a wartości logiczne jako 1 lub 0. ~ STDEVPA(wartość1; [wartość2]; ...) ~ =STDEVPA(2; 4; PRAWDA)
STEYX ~ Błąd standardowy regresji ~ Zwraca błąd standardowy przewidywanych y w regresji liniowej. ~ STEYX(znane_y; znane_x) ~ =STEYX({2;4;5;9}; {1;2;3;4})
SUBSTITUTE ~ Podstawienie tekstu ~ Zastępuje w tekście każde wystąpienie starego tekstu nowym albo tylko wystąpienie o podanym numerze. ~ SUBSTITUTE(tekst; stary_tekst; nowy_tekst; [numer_wystąpienia]) ~ =SUBSTITUTE("a-b-c"; "-"; "/")
SUBTOTAL ~ Suma częściowa ~ Oblicza wynik zakresów funkcją o podanym numerze (1 średnia, 2 liczba liczb, 4 maksimum, 5 minimum, 9 suma i inne), pomijając inne sumy częściowe. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ SUBTOTAL(numer_funkcji; odwołanie1; [odwołanie2]; ...) ~ =SUBTOTAL(9; B2:C5)
SUM ~ Suma ~ Dodaje wszystkie liczby argumentów i zakresów. ~ SUM(liczba1; [liczba2]; ...) ~ =SUM(1; 2; 3,5)
SUMIF ~ Suma warunkowa ~ Sumuje komórki zakresu sumy, dla których komórki zakresu spełniają kryterium. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ SUMIF(zakres; kryterium; [zakres_sumy]) ~ =SUMIF(B2:B5; 30; C2:C5)
SUMPRODUCT ~ Suma iloczynów ~ Mnoży odpowiadające sobie elementy tablic i zwraca sumę iloczynów. ~ SUMPRODUCT(tablica1; [tablica2]; ...) ~ =SUMPRODUCT({1;2;3}; {4;5;6})
SUMSQ ~ Suma kwadratów ~ Zwraca sumę kwadratów argumentów. ~ SUMSQ(liczba1; [liczba2]; ...) ~ =SUMSQ(3; 4)
SUMX2MY2 ~ Suma różnic kwadratów ~ Zwraca sumę różnic kwadratów odpowiadających sobie elementów dwóch tablic. ~ SUMX2MY2(tablica_x; tablica_y) ~ =SUMX2MY2({2;3}; {1;2})
SUMX2PY2 ~ Suma sum kwadratów ~ Zwraca sumę sum kwadratów odpowiadających sobie elementów dwóch tablic. ~ SUMX2PY2(tablica_x; tablica_y) ~ =SUMX2PY2({2;3}; {1;2})
SUMXMY2 ~ Suma kwadratów różnic ~ Zwraca sumę kwadratów różnic odpowiadających sobie elementów dwóch tablic. ~ SUMXMY2(tablica_x; tablica_y) ~ =SUMXMY2({2;3}; {1;5})
SYD ~ Amortyzacja metodą sumy cyfr lat ~ Zwraca amortyzację środka trwałego w podanym okresie metodą sumy cyfr lat. ~ SYD(koszt; odzysk; czas_życia; okres) ~ =SYD(10000; 1000; 5; 1)
T ~ Wartość jako tekst ~ Zwraca tekst, gdy wartość jest tekstem, a w przeciwnym razie tekst pusty. ~ T(wartość) ~ =T("abc")
TAN ~ Tangens ~ Zwraca tangens kąta podanego w radianach. ~ TAN(liczba) ~ =TAN(PI()/4)
TANH ~ Tangens hiperboliczny ~ Zwraca tangens hiperboliczny liczby. ~ TANH(liczba) ~ =TANH(0,5)
TDIST ~ Rozkład t Studenta ~ Zwraca prawdopodobieństwo rozkładu t Studenta, jedno- lub dwustronne (ogony 1 lub 2). ~ TDIST(x; stopnie_swobody; ogony) ~ =TDIST(2; 10; 2)
TEXT ~ Liczba jako tekst w formacie ~ Zamienia liczbę na tekst w podanym formacie liczbowym. ~ TEXT(wartość; format) ~ =TEXT(1234,5; "# ##0,00")
TIME ~ Czas ~ Zwraca liczbę seryjną czasu (część doby) z godzin, minut i sekund. ~ TIME(godzina; minuta; sekunda) ~ =TIME(12; 0; 0)
TIMEVALUE ~ Czas z tekstu ~ Zamienia czas zapisany tekstem na liczbę seryjną czasu. ~ TIMEVALUE(tekst_czasu) ~ =TIMEVALUE("18:00")
TINV ~ Odwrotność rozkładu t Studenta ~ Zwraca x, dla którego dwustronne prawdopodobieństwo rozkładu t Studenta równa się podanemu. ~ TINV(prawdopodobieństwo; stopnie_swobody) ~ =TINV(0,05; 10)
TODAY ~ Dziś ~ Zwraca liczbę seryjną bieżącej daty; zmienia się przy przeliczeniu w kolejnym dniu. ~ TODAY() ~ =TODAY()
TRANSPOSE ~ Transpozycja ~ Zamienia wiersze tablicy z kolumnami (komórka pokazuje pierwszy element). ~ TRANSPOSE(tablica) ~ =TRANSPOSE({1;2;3})
TREND ~ Trend liniowy ~ Zwraca wartości y na prostej dopasowanej do znanych par wartości dla nowych x (komórka pokazuje pierwszą). ~ TREND(znane_y; [znane_x]; [nowe_x]; [stała]) ~ =TREND({2;4;6}; {1;2;3}; {4})
TRIM ~ Usunięcie zbędnych spacji ~ Usuwa spacje z początku i końca tekstu, a spacje między wyrazami zostawia pojedyncze. ~ TRIM(tekst) ~ =TRIM("  Jan   Kowalski ")
TRIMMEAN ~ Średnia wewnętrzna ~ Zwraca średnią po odrzuceniu podanej części najmniejszych i największych wartości. ~ TRIMMEAN(tablica; część) ~ =TRIMMEAN({1;2;3;4;100}; 0,4)
TRUE ~ Prawda ~ Zwraca wartość logiczną PRAWDA. ~ TRUE() ~ =TRUE()
TRUNC ~ Obcięcie ~ Obcina liczbę do podanej liczby miejsc po przecinku (domyślnie do liczby całkowitej). ~ TRUNC(liczba; [liczba_cyfr]) ~ =TRUNC(-3,78; 1)
TTEST ~ Test t Studenta ~ Zwraca prawdopodobieństwo testu t Studenta dla dwóch prób; typ 1 sparowane, 2 równe wariancje, 3 różne wariancje. ~ TTEST(tablica1; tablica2; ogony; typ) ~ =TTEST({1;2;3;4}; {2;4;6;9}; 2; 2)
TYPE ~ Typ wartości ~ Zwraca typ wartości: 1 liczba, 2 tekst, 4 wartość logiczna, 16 błąd, 64 tablica. ~ TYPE(wartość) ~ =TYPE("abc")
UPPER ~ Wielkie litery ~ Zamienia wszystkie litery tekstu na wielkie. ~ UPPER(tekst) ~ =UPPER("żółw")
VALUE ~ Liczba z tekstu ~ Zamienia tekst przedstawiający liczbę na liczbę. ~ VALUE(tekst) ~ =VALUE("12,5")
VAR ~ Wariancja próby ~ Szacuje wariancję populacji na podstawie próby. ~ VAR(liczba1; [liczba2]; ...) ~ =VAR(2; 4; 4; 4; 5; 5; 7; 9)
VARA ~ Wariancja próby z wartościami ~ Szacuje wariancję na podstawie próby, licząc teksty jako 0, a wartości logiczne jako 1 lub 0. ~ VARA(wartość1; [wartość2]; ...) ~ =VARA(2; 4; PRAWDA)
VARP ~ Wariancja populacji ~ Zwraca wariancję całej populacji. ~ VARP(liczba1; [liczba2]; ...) ~ =VARP(2; 4; 4; 4; 5; 5; 7; 9)
VARPA ~ Wariancja populacji z wartościami ~ Zwraca wariancję populacji, licząc teksty jako 0, a wartości logiczne jako 1 lub 0. ~ VARPA(wartość1; [wartość2]; ...) ~ =VARPA(2; 4; PRAWDA)
VDB ~ Amortyzacja zmiennym saldem ~ Zwraca amortyzację za dowolny przedział okresów metodą malejącego salda, z przejściem na liniową, gdy ta daje więcej. ~ VDB(koszt; odzysk; czas_życia; okres_początkowy; okres_końcowy; [współczynnik]; [bez_przełączania]) ~ =VDB(10000; 1000; 5; 0; 1)
VLOOKUP ~ Wyszukiwanie pionowe ~ Szuka wartości w pierwszej kolumnie tablicy i zwraca wartość z tego samego wiersza w kolumnie o podanym numerze. W przykładzie A1:C5 to lista z nagłówkami Imię, Wiek i Kwota. ~ VLOOKUP(szukana_wartość; tablica; numer_kolumny; [przybliżone]) ~ =VLOOKUP("Ewa"; A2:C5; 3; FAŁSZ)
WEEKDAY ~ Dzień tygodnia ~ Zwraca numer dnia tygodnia daty; typ 1 liczy od niedzieli (1), typ 2 od poniedziałku (1). ~ WEEKDAY(liczba_seryjna; [typ]) ~ =WEEKDAY(DATE(2024; 3; 15); 2)
WEIBULL ~ Rozkład Weibulla ~ Zwraca gęstość lub (gdy czwarty argument to PRAWDA) dystrybuantę rozkładu Weibulla. ~ WEIBULL(x; alfa; beta; skumulowany) ~ =WEIBULL(2; 1,5; 3; PRAWDA)
YEAR ~ Rok ~ Zwraca rok z liczby seryjnej daty. ~ YEAR(liczba_seryjna) ~ =YEAR(DATE(2024; 3; 15))
ZTEST ~ Test z ~ Zwraca jednostronne prawdopodobieństwo testu z dla średniej próby względem podanej wartości. ~ ZTEST(tablica; x; [sigma]) ~ =ZTEST({3;6;7;8;6;5;4;2;1;9}; 4)
)TXT";

// The spaces belong to the separator, so the fields come out without any trimming, and a tilde
// without a space on both sides stays part of its field. No text may contain this three-character
// sequence itself, because nothing escapes it and the field would be cut there.
constexpr std::string_view kFieldSeparator = " ~ ";

// Functions whose result changes without any cell changing: their examples show no result.
bool IsVolatile(const std::u16string& name)
{
    // The test is an exact comparison with the function's name as the table spells it; the
    // example's formula is not looked at. If another function's example called NOW(), its result
    // would still be written and the output would differ from one run to the next. A new function
    // that depends on the clock or on chance has to be added here for the same reason.
    return name == u"RAND" || name == u"NOW" || name == u"TODAY";
}

// Where the examples are computed: a cell the example sheet leaves free.
constexpr int32_t kExampleRow = 20;
// Column 10 with row 20 is J20. It lies outside the filled cells (A1:C5, E1:E2 and G1:G2) and also
// outside the empty ones that examples refer to, such as H10 for ISBLANK and A1:C10 for
// COUNTBLANK. An example that covered J20 would refer to the cell holding its own formula, so a
// move of this cell or a wider range in an example must keep the two apart.
constexpr int32_t kExampleCol = 10;

}  // namespace

// Walks the literal with two nested cuts: the outer loop takes one line at a time off the front of
// the remaining text, the inner one takes five fields off the front of that line. Records come
// back in the order of the literal. Nothing is checked here: unknown names, duplicates and missing
// fields pass through, and MakeFormulasDat is the one that compares the names with the function
// table.
std::vector<TFormulaText> FormulaTexts()
{
    // The table is parsed anew on each call and the caller gets a vector of its own.
    // MakeFormulasDat relies on that when it moves the records out of the result.
    std::vector<TFormulaText> texts;
    // A view over the literal, so shortening it from the front moves no text. The literal has
    // static storage, which keeps this view and the line views cut from it valid throughout the
    // loop.
    std::string_view rest = kTexts;
    // The literal closes with a line break after the last function, so the rest becomes empty
    // right after ZTEST is taken and the loop ends without an extra record. Text with no final
    // line break would work too, because the last line is then taken up to the end.
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The case of no line break needs its own branch: npos + 1 wraps round to 0, so nothing
        // would be removed, the rest would never become empty and the loop would not end.
        // Otherwise the + 1 drops the line break together with the line, so that the next one
        // starts at its name.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // A blank line, for instance one left between groups of functions, is skipped. Without
        // this it would give a record of five empty strings, and MakeFormulasDat would look up a
        // function with an empty name.
        if (line.empty()) continue;
        // Declared inside the loop, so each line starts with five empty strings and no value can
        // carry over from the line before.
        std::u16string fields[5];
        // The loop runs five times whatever the line holds. With fewer fields the line is used up
        // early, and each remaining turn finds no separator in an empty view and stores an empty
        // string. With more than five, the fifth field ends at its separator and the rest of the
        // line is dropped.
        for (std::u16string& field : fields) {
            // The search works on UTF-8 bytes, which is sound because the separator is plain ASCII
            // and an ASCII byte never occurs inside a multi-byte character; a cut can't split a
            // Polish letter. For the PI line the first separator is found at 2, giving "PI", and
            // after five bytes are removed the next is found at 9, giving "Liczba pi".
            const size_t at = line.find(kFieldSeparator);
            // When no separator is left, the position is npos and substr takes the whole
            // remainder; this is how the fifth field, the example, is read. The conversion expects
            // UTF-8, so the compiler has to encode the narrow literal that way, or the Polish
            // letters would come out wrong.
            field = Utf8ToUtf16(line.substr(0, at));
            // As with the lines, npos must not enter the sum: adding the separator's length to it
            // would wrap round to a small number, and the end of the field just read would turn up
            // again as the next field. Emptying the view instead makes the remaining fields empty.
            line.remove_prefix(at == std::string_view::npos ? line.size() : at + kFieldSeparator.size());
        }
        // The values are matched by position, in the order of the literal: name, meaning,
        // description, syntax, example. The members of TFormulaText have to keep that order. Since
        // several of them are plain strings, a swap would compile and show only as syntax and
        // example, say, changing places in the output.
        texts.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return texts;
}

// Lays out a four-row list with headings in A1:C5 and two criteria ranges beside it, E1:E2 and
// G1:G2. The descriptions in the literal tell the user about this layout in words, down to the
// heading names and the criterion of age 30, so a change here has to be made there as well. Cells
// other than these are neither written nor cleared: the caller must pass an empty book, or
// leftovers could alter results such as those of COUNTBLANK(A1:C10) and ISBLANK(H10).
void FillExampleSheet(grid::TGridBook& book)
{
    // The first entry is the column heading and the other four are the people, so this array is
    // one longer than the two below and is read with an offset of one. "Ewa" has to occur exactly
    // once, since DGET selects by that name and needs a single matching record, and VLOOKUP
    // searches for it too.
    const char16_t* names[] = {u"Imię", u"Anna", u"Jan", u"Ewa", u"Piotr"};
    // The repeated 30 is deliberate data: the criterion in E1:E2 picks the records of Anna and
    // Ewa, and the sample statistics DSTDEV and DVAR need at least two values, as they divide by
    // the count less one. The other two ages are above 30, which gives COUNTIF with ">30" the
    // answer 2.
    const double ages[] = {30, 45, 30, 52};
    // For the records with age 30 the amounts are 100 and 175, so the database examples work on
    // those two: DSUM adds them to 275, DAVERAGE gives their mean 137.5 and DPRODUCT gives 17500.
    // SUMIF over the same column reaches 275 by its own criterion.
    const double amounts[] = {100, 250, 175, 80};
    // Cells are addressed as row, then column, both counted from 1, so (1, 3) is C1. The three
    // headings are also the field names quoted in the examples ("Imię" in DCOUNTA, "Kwota" in the
    // others), and the database functions find their column by that text; renaming one means
    // changing the examples too.
    book.SetCellText(1, 1, names[0]);
    book.SetCellText(1, 2, u"Wiek");
    book.SetCellText(1, 3, u"Kwota");
    // The bound has to equal the length of ages and amounts and be one less than that of names.
    // Rows start at i + 2 to leave row 1 for the headings: i = 0 writes Anna, 30 and 100 to A2:C2,
    // and i = 3 writes Piotr, 52 and 80 to A5:C5. A fifth person would need row 6, which the
    // ranges in the examples, ending at row 5, do not reach.
    for (int32_t i = 0; i < 4; ++i) {
        book.SetCellText(i + 2, 1, names[i + 1]);
        // Ages and amounts go in as numbers, not as text. DCOUNT counts only numeric cells, and
        // sums over ranges skip text, so the same digits stored as text would change the results
        // of many examples.
        book.SetCellNumber(i + 2, 2, ages[i]);
        book.SetCellNumber(i + 2, 3, amounts[i]);
    }
    // The first criterion, "Wiek" equal to 30, in E1:E2. The heading over the value must be the
    // same text as the one in B1, because that is how a database function knows which column to
    // test. Column D stays empty and separates the criterion from the list.
    book.SetCellText(1, 5, u"Wiek");
    book.SetCellNumber(2, 5, 30);
    // The second criterion, the name Ewa, in G1:G2, exists for DGET. That function returns a
    // single value and fails when several records match, so the age criterion, which matches two,
    // can't serve it; with this one it finds the amount 175. Reusing names[0] keeps the heading
    // equal to the one in A1.
    book.SetCellText(1, 7, names[0]);
    book.SetCellText(2, 7, u"Ewa");
}

// Works in two passes. The first indexes the texts by name and rejects those the function table
// does not know; the second goes through the table, demands a text for each entry, computes its
// example and appends one line. Together they make the names in the texts and in the table the
// same set. Any mismatch, refused example or error result throws, and as the output is a local
// string, the caller gets either the complete content or none of it.
std::string MakeFormulasDat()
{
    std::map<std::u16string, TFormulaText> texts;
    // The loop keeps the returned vector alive until it ends, and its elements can be changed,
    // which is why the records can be taken by plain reference and moved from below.
    for (TFormulaText& text : FormulaTexts()) {
        // Catches a misspelt name or a text left behind after its function was removed from the
        // grid. The second pass could not notice it, since it only asks for the names that the
        // table has, and the text would silently drop out of the output.
        if (grid::functions::FindFunction(text.Name) == nullptr)
            throw Exception("Formulas.dat: no function " + Utf16ToUtf8(text.Name) + " in the function table");
        // Moving the record while its own name is the key works because std::move is only a cast:
        // the map copies the key when it creates the entry, and the strings are moved by the
        // assignment that follows. If two lines had the same name, the later one would replace the
        // earlier without an error.
        texts[text.Name] = std::move(text);
    }
    // One workbook serves all the examples. The sheet is filled once, before the loop, and each
    // formula replaces the previous one in J20, so an example sees the list and the criteria but
    // no other example.
    grid::TGridWorkbook book;
    FillExampleSheet(book);
    std::u16string out;
    // The lines of the output follow the order of the grid's function table, not that of the
    // literal or of the map. Moving a line in the literal therefore changes nothing in the result.
    for (const grid::functions::TFunctionEntry& entry : grid::functions::FunctionTable()) {
        const std::u16string name(entry.Name);
        // A lookup with find, because the map's index operator would insert an empty record for a
        // missing name, and the gap would appear as a blank line of help instead of the exception
        // below.
        const auto it = texts.find(name);
        if (it == texts.end()) throw Exception("Formulas.dat: no text for the function " + Utf16ToUtf8(name));
        const TFormulaText& text = it->second;
        // A copy, since the result may be appended to it further down, while the record in the map
        // stays as it was read.
        std::u16string example = text.Example;
        try {
            // The formula is passed exactly as the user sees it, with the leading equals sign,
            // semicolons between arguments, a decimal comma and bars between the rows of an array,
            // as in =MDETERM({1;2|3;4}). The grid has to accept this notation, so each run also
            // tests that the displayed examples can be entered.
            book.SetCellFormula(kExampleRow, kExampleCol, example);
        } catch (const Exception& e) {
            // Rethrown to add the name of the function: the grid's own message, kept at the end,
            // can't say which of the many examples it concerns. Only Exception is caught here;
            // other exception types leave the function unchanged.
            throw Exception("Formulas.dat: the example of " + Utf16ToUtf8(name) + " is refused: " + e.what());
        }
        // Read before the next turn overwrites the cell. The value is taken as text, so the output
        // repeats the grid's own rendering of numbers and logical values, with no formatting done
        // here.
        const std::u16string result = book.GetCellText(kExampleRow, kExampleCol);
        // Error values such as #DIV/0! or #NAME? begin with this sign, so any result that does so
        // is rejected. That is why the example for NA is =ISNA(NA()): a bare =NA() would stop
        // here. Examples about errors have to wrap them in the same way, as =ERROR.TYPE(1/0) does,
        // which gives 2. An example whose proper result is a text starting with # can't be used.
        // An empty result passes.
        if (!result.empty() && result[0] == u'#')
            throw Exception("Formulas.dat: the example of " + Utf16ToUtf8(name) + " gives " + Utf16ToUtf8(result));
        // Gives texts such as "=COMBIN(5; 2) daje 10", where "daje" means "gives". The examples of
        // the volatile functions were still computed and checked above; they just keep the bare
        // formula, so that the content does not change from run to run.
        if (!IsVolatile(name)) example += u" daje " + result;
        // The column order differs from the literal: here the example stands before the syntax,
        // which comes last. Readers of the file depend on this order. Tabs and line breaks are not
        // escaped, so neither the texts nor a computed result may contain them; the example of
        // CLEAN makes a tab with CHAR(9), but its result is "ab", with the tab removed.
        out += name + u"\t" + text.Meaning + u"\t" + text.Description + u"\t" + example + u"\t" + text.Syntax + u"\r\n";
    }
    // The content is put together in UTF-16, the form the grid works with, and converted once at
    // the end. Whoever stores the string should write it as bytes: the lines already end in a
    // carriage return and a line feed, and a text mode that expands line feeds would double the
    // former.
    return Utf16ToUtf8(out);
}

}  // namespace ov::rubrikant
