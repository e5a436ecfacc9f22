/* A text-converter plug-in for tests and benchmarks: the toy format "TOY1" to and from RTF.
 *
 * A toy file is the line "TOY1" followed by one line a paragraph of UTF-8 text. Import writes
 * each paragraph as RTF (escaped, non-ASCII as \u); export keeps the text of the RTF's body.
 * A file starting with the line "TOYR" is handed over as it stands after that line, whatever it
 * holds, as a plug-in with a fault might do (the fuzz target of converter output uses it).
 *
 * Built twice (TOY_NAME "A" and "B") so that two plug-ins can list the same extension. Its
 * failures are chosen by the environment variable OV_TOY_FAIL_<name>, "<stage>" or
 * "<stage>:<code>":
 *   init      InitConverter32 fails (its result is not looked at by the program)
 *   format    IsFormatCorrect32 answers 0
 *   import    ForeignToRtf32 hands over half of the RTF and returns code (default -2)
 *   garbage   ForeignToRtf32 hands over text that is not RTF and returns 0
 *   overrun   ForeignToRtf32 reports more bytes than the buffer holds
 *   export    RtfToForeign32 writes half of the file and returns code (default -4)
 * With OV_TOY_LOG set to a file, every call appends a line to it.
 */
#include "suite/text_converter_plugin.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef TOY_NAME
#define TOY_NAME "A"
#endif

const char ConverterDescription[] = "Test plug-in " TOY_NAME ": Word toy format " TOY_NAME;

static const char kMagic[] = "TOY1\n";
static const char kRawMagic[] = "TOYR\n";

static void Log(const char* format, ...)
{
    const char* path = getenv("OV_TOY_LOG");
    if (path == NULL || *path == '\0') return;
    FILE* log = fopen(path, "a");
    if (log == NULL) return;
    fputs(TOY_NAME " ", log);
    va_list args;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
    fputc('\n', log);
    fclose(log);
}

/* The failure asked for this stage: its code (fallback when none is given), or 0. */
static int32_t Failure(const char* stage, int32_t fallback)
{
    const char* value = getenv("OV_TOY_FAIL_" TOY_NAME);
    if (value == NULL) return 0;
    const size_t length = strlen(stage);
    if (strncmp(value, stage, length) != 0) return 0;
    if (value[length] == ':') return (int32_t)atoi(value + length + 1);
    return value[length] == '\0' ? fallback : 0;
}

int32_t InitConverter32(void* window, const char* moduleName)
{
    (void)window;
    Log("init %s", moduleName);
    return Failure("init", -12);
}

int32_t IsFormatCorrect32(const char* fileName, const char* className)
{
    Log("format %s|%s", fileName, className);
    if (Failure("format", 1)) return 0;
    FILE* file = fopen(fileName, "rb");
    if (file == NULL) return 0;
    char head[sizeof kMagic - 1];
    const size_t got = fread(head, 1, sizeof head, file);
    fclose(file);
    return got == sizeof head && (memcmp(head, kMagic, sizeof head) == 0 || memcmp(head, kRawMagic, sizeof head) == 0)
        ? 1
        : 0;
}

/* The RTF being handed over: bytes gather in the program's buffer and go out when it is full. */
typedef struct {
    char* buffer;
    int32_t used;
    OvRtfOutputCallback output;
    int32_t stopped; /* the callback's answer when it was not 0 */
    int64_t limit;   /* hand over no more than this (for the half-way failure) */
    int64_t sent;
} Emitter;

static void Flush(Emitter* e)
{
    if (e->used == 0 || e->stopped) return;
    e->stopped = e->output(e->used, 0);
    e->used = 0;
}

static void Put(Emitter* e, const char* bytes, size_t count)
{
    for (size_t i = 0; i < count && !e->stopped; ++i) {
        if (e->sent >= e->limit) return;
        e->buffer[e->used++] = bytes[i];
        ++e->sent;
        if (e->used == OV_CONVERTER_BUFFER_SIZE) Flush(e);
    }
}

static void PutText(Emitter* e, const char* text)
{
    Put(e, text, strlen(text));
}

/* One byte of the toy file as RTF; UTF-8 sequences gather in pending. */
typedef struct {
    unsigned code;
    int left;
} Utf8State;

/* "\\u" and the code unit as a signed 16-bit number, then "?" for readers without Unicode. */
static void PutCodeUnit(Emitter* e, unsigned unit)
{
    char text[12];
    size_t n = 0;
    int value = (int)(short)unit;
    text[n++] = '\\';
    text[n++] = 'u';
    if (value < 0) {
        text[n++] = '-';
        value = -value;
    }
    char digits[6];
    size_t d = 0;
    do {
        digits[d++] = (char)('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (d > 0) text[n++] = digits[--d];
    text[n++] = '?';
    Put(e, text, n);
}

static void PutUnicode(Emitter* e, unsigned code)
{
    if (code > 0xFFFF) {
        code -= 0x10000;
        PutCodeUnit(e, 0xD800 + (code >> 10));
        PutCodeUnit(e, 0xDC00 + (code & 0x3FF));
    } else {
        PutCodeUnit(e, code);
    }
}

static void PutByte(Emitter* e, Utf8State* s, unsigned char c)
{
    /* Most bytes are plain characters that go over as they are. */
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}' && s->left == 0 && e->sent < e->limit &&
        !e->stopped) {
        e->buffer[e->used++] = (char)c;
        ++e->sent;
        if (e->used == OV_CONVERTER_BUFFER_SIZE) Flush(e);
        return;
    }
    if (s->left > 0) {
        if ((c & 0xC0) == 0x80) {
            s->code = (s->code << 6) | (c & 0x3F);
            if (--s->left == 0) PutUnicode(e, s->code);
            return;
        }
        s->left = 0;
        PutText(e, "?");
    }
    if (c >= 0xF0 && c < 0xF8) {
        s->code = c & 0x07;
        s->left = 3;
    } else if (c >= 0xE0) {
        s->code = c & 0x0F;
        s->left = c < 0xF0 ? 2 : 0;
        if (c >= 0xF8) PutText(e, "?");
    } else if (c >= 0xC0) {
        s->code = c & 0x1F;
        s->left = 1;
    } else if (c >= 0x80) {
        PutText(e, "?");
    } else if (c == '\n') {
        PutText(e, "\\par\n");
    } else if (c == '\t') {
        PutText(e, "\\tab ");
    } else if (c == '\\' || c == '{' || c == '}') {
        const char escaped[2] = {'\\', (char)c};
        Put(e, escaped, 2);
    } else if (c != '\r') {
        const char plain = (char)c;
        Put(e, &plain, 1);
    }
}

int32_t ForeignToRtf32(const char* fileName, void* storage, char* buffer, const char* className, const char* subset,
                       OvRtfOutputCallback output)
{
    (void)storage;
    (void)subset;
    Log("import %s|%s", fileName, className);
    Emitter e = {buffer, 0, output, 0, (int64_t)1 << 62, 0};
    if (Failure("overrun", 1)) return output(OV_CONVERTER_BUFFER_SIZE + 1, 0);
    if (Failure("garbage", 1)) {
        PutText(&e, "plain words, not RTF\n");
        Flush(&e);
        return e.stopped;
    }
    FILE* file = fopen(fileName, "rb");
    if (file == NULL) return OV_CONVERTER_ERR_OPEN_USER_FILE;
    const int32_t failure = Failure("import", OV_CONVERTER_ERR_READ);
    if (failure) {
        fseek(file, 0, SEEK_END);
        e.limit = ftell(file) / 2;
        fseek(file, 0, SEEK_SET);
    }
    static char chunk[1 << 16];
    size_t got = fread(chunk, 1, sizeof kMagic - 1, file);
    const int raw = got == sizeof kRawMagic - 1 && memcmp(chunk, kRawMagic, got) == 0;
    if (!raw) PutText(&e, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n");
    Utf8State state = {0, 0};
    while (!e.stopped && (got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (raw)
            Put(&e, chunk, got);
        else
            for (size_t i = 0; i < got && !e.stopped; ++i) PutByte(&e, &state, (unsigned char)chunk[i]);
    }
    const int readError = ferror(file);
    fclose(file);
    if (!raw) PutText(&e, "}");
    Flush(&e);
    if (failure) return failure;
    if (e.stopped) return e.stopped;
    return readError ? OV_CONVERTER_ERR_READ : 0;
}

/* --- export --- */

typedef struct {
    char* bytes;
    size_t size;
    size_t capacity;
} Text;

static int Append(Text* t, const char* bytes, size_t count)
{
    if (t->size + count > t->capacity) {
        size_t capacity = t->capacity ? t->capacity * 2 : 65536;
        while (capacity < t->size + count) capacity *= 2;
        char* grown = (char*)realloc(t->bytes, capacity);
        if (grown == NULL) return 0;
        t->bytes = grown;
        t->capacity = capacity;
    }
    memcpy(t->bytes + t->size, bytes, count);
    t->size += count;
    return 1;
}

static void AppendUtf8(Text* t, unsigned code)
{
    char out[4];
    size_t n;
    if (code < 0x80) {
        out[0] = (char)code;
        n = 1;
    } else if (code < 0x800) {
        out[0] = (char)(0xC0 | (code >> 6));
        out[1] = (char)(0x80 | (code & 0x3F));
        n = 2;
    } else if (code < 0x10000) {
        out[0] = (char)(0xE0 | (code >> 12));
        out[1] = (char)(0x80 | ((code >> 6) & 0x3F));
        out[2] = (char)(0x80 | (code & 0x3F));
        n = 3;
    } else {
        out[0] = (char)(0xF0 | (code >> 18));
        out[1] = (char)(0x80 | ((code >> 12) & 0x3F));
        out[2] = (char)(0x80 | ((code >> 6) & 0x3F));
        out[3] = (char)(0x80 | (code & 0x3F));
        n = 4;
    }
    Append(t, out, n);
}

static int IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/* The text of the RTF's body: groups of destinations (tables of fonts, colours, styles, lists,
 * information, pictures, "\*" groups) are left out. Nesting deeper than the stack is skipped. */
static void RtfToText(const char* rtf, size_t size, Text* out)
{
    enum { kDepth = 256 };
    unsigned char skip[kDepth];
    int depth = 0;
    skip[0] = 0;
    unsigned highSurrogate = 0;
    size_t i = 0;
    while (i < size) {
        const char c = rtf[i++];
        if (c == '{') {
            if (depth + 1 < kDepth) {
                skip[depth + 1] = skip[depth];
                ++depth;
            } else {
                skip[depth] = 1;
            }
            if (i + 1 < size && rtf[i] == '\\' && rtf[i + 1] == '*') skip[depth] = 1;
        } else if (c == '}') {
            if (depth > 0) --depth;
        } else if (c == '\\' && i < size) {
            const char next = rtf[i];
            if (IsLetter(next)) {
                char word[32];
                size_t n = 0;
                while (i < size && IsLetter(rtf[i])) {
                    if (n + 1 < sizeof word) word[n++] = rtf[i];
                    ++i;
                }
                word[n] = '\0';
                long param = 0;
                int hasParam = 0, negative = 0;
                if (i < size && rtf[i] == '-') {
                    negative = 1;
                    ++i;
                }
                while (i < size && rtf[i] >= '0' && rtf[i] <= '9') {
                    if (param < 1000000) param = param * 10 + (rtf[i] - '0');
                    hasParam = 1;
                    ++i;
                }
                if (negative) param = -param;
                if (i < size && rtf[i] == ' ') ++i;
                static const char* const destinations[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict",
                                                           "header", "footer", "listtable", "listoverridetable",
                                                           "headerl", "headerr", "footerl", "footerr", "object"};
                for (size_t d = 0; d < sizeof destinations / sizeof destinations[0]; ++d)
                    if (strcmp(word, destinations[d]) == 0) skip[depth] = 1;
                if (skip[depth]) continue;
                if (strcmp(word, "par") == 0 || strcmp(word, "line") == 0) {
                    Append(out, "\n", 1);
                } else if (strcmp(word, "tab") == 0) {
                    Append(out, "\t", 1);
                } else if (strcmp(word, "u") == 0 && hasParam) {
                    unsigned code = (unsigned)(param < 0 ? param + 65536 : param) & 0xFFFF;
                    /* The fallback character after \u. */
                    if (i + 3 < size && rtf[i] == '\\' && rtf[i + 1] == '\'')
                        i += 4;
                    else if (i < size && rtf[i] != '\\' && rtf[i] != '{' && rtf[i] != '}')
                        ++i;
                    if (code >= 0xD800 && code < 0xDC00) {
                        highSurrogate = code;
                    } else if (code >= 0xDC00 && code < 0xE000 && highSurrogate) {
                        AppendUtf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (code - 0xDC00));
                        highSurrogate = 0;
                    } else {
                        AppendUtf8(out, code);
                    }
                }
            } else if (next == '\'' && i + 2 < size) {
                char hex[3] = {rtf[i + 1], rtf[i + 2], '\0'};
                i += 3;
                if (!skip[depth]) AppendUtf8(out, (unsigned)strtoul(hex, NULL, 16));
            } else {
                ++i;
                if (skip[depth]) continue;
                if (next == '\\' || next == '{' || next == '}') Append(out, &next, 1);
                else if (next == '~') Append(out, " ", 1);
            }
        } else if (c != '\r' && c != '\n' && !skip[depth]) {
            Append(out, &c, 1);
        }
    }
}

int32_t RtfToForeign32(const char* fileName, void* storage, char* buffer, const char* className,
                       OvRtfInputCallback input)
{
    (void)storage;
    Log("export %s|%s", fileName, className);
    Text rtf = {NULL, 0, 0};
    for (;;) {
        const int32_t count = input(0, 0);
        Log("input %d", (int)count);
        if (count < 0) {
            free(rtf.bytes);
            return count;
        }
        if (count == 0) break;
        if (count > OV_CONVERTER_BUFFER_SIZE || !Append(&rtf, buffer, (size_t)count)) {
            free(rtf.bytes);
            return OV_CONVERTER_ERR_NO_MEMORY;
        }
    }
    Text text = {NULL, 0, 0};
    Append(&text, kMagic, sizeof kMagic - 1);
    RtfToText(rtf.bytes, rtf.size, &text);
    free(rtf.bytes);
    const int32_t failure = Failure("export", OV_CONVERTER_ERR_WRITE);
    FILE* file = fopen(fileName, "wb");
    if (file == NULL) {
        free(text.bytes);
        return OV_CONVERTER_ERR_OPEN_CONVERSION;
    }
    const size_t length = failure ? text.size / 2 : text.size;
    const int ok = fwrite(text.bytes, 1, length, file) == length;
    free(text.bytes);
    if (fclose(file) != 0 || !ok) return OV_CONVERTER_ERR_WRITE;
    return failure;
}
