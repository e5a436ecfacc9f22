/* Text-converter plug-ins: the C interface between the word processor and a shared library that
 * turns a foreign document format into RTF and back. Plug-in authors include this header (it is
 * plain C) and export the entry points below with C linkage.
 *
 * Installing a plug-in: the library is listed in the registry store (registry.ini in the
 * per-user folder of both programs) as a sub-key of
 *   "SOFTWARE\Microsoft\Shared Tools\Text Converters\Import"   (foreign format -> RTF)
 *   "SOFTWARE\Microsoft\Shared Tools\Text Converters\Export"   (RTF -> foreign format)
 * with the string values
 *   Path        the absolute path of the library (a relative path is never loaded);
 *   Name        the format's name as the file dialogs show it;
 *   Extensions  the extensions it reads or writes, without dots, separated by blanks ("toy ty").
 * A sub-key without Name or Extensions is not listed.
 *
 * Conventions:
 *   - Every string is UTF-8 and zero-terminated; file names are absolute paths.
 *   - One conversion runs at a time, on the program's main thread. The callbacks are called by the
 *     plug-in synchronously, from inside the entry point that was given them; after that entry
 *     point returns they refuse to work.
 *   - Data passes through a buffer of OV_CONVERTER_BUFFER_SIZE bytes that the program owns.
 *   - Results: 0 is success, a negative OV_CONVERTER_ERR_* code a failure. The program shows the
 *     texts of codes -1 to -14; other codes fail without a text.
 *   - The library is loaded with dlopen for each conversion and unloaded after it; keep no state
 *     between calls that the program does not pass in.
 */
#ifndef OV_TEXT_CONVERTER_PLUGIN_H
#define OV_TEXT_CONVERTER_PLUGIN_H
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The size of the transfer buffer. */
#define OV_CONVERTER_BUFFER_SIZE 4096

/* Error codes: their absolute value indexes the program's error texts. */
#define OV_CONVERTER_ERR_OPEN_USER_FILE (-1)        /* Could not open user file */
#define OV_CONVERTER_ERR_READ (-2)                  /* Error during read */
#define OV_CONVERTER_ERR_OPEN_CONVERSION (-3)       /* Error opening conversion file */
#define OV_CONVERTER_ERR_WRITE (-4)                 /* Error during write */
#define OV_CONVERTER_ERR_INVALID_DATA (-5)          /* Invalid data in conversion file */
#define OV_CONVERTER_ERR_OPEN_EXCEPTION (-6)        /* Error opening exception file */
#define OV_CONVERTER_ERR_WRITE_EXCEPTION (-7)       /* Error writing exception file */
#define OV_CONVERTER_ERR_NO_MEMORY (-8)             /* Out of memory */
#define OV_CONVERTER_ERR_INVALID_DOCUMENT (-9)      /* Invalid document */
#define OV_CONVERTER_ERR_DISK_FULL (-10)            /* Out of space on output */
#define OV_CONVERTER_ERR_TOO_LARGE (-11)            /* Conversion file too large for target */
#define OV_CONVERTER_ERR_INTERNAL (-12)             /* Internal Error */
#define OV_CONVERTER_ERR_USER_CANCEL (-13)          /* Conversion canceled by user */
#define OV_CONVERTER_ERR_UNKNOWN_FILE_FORMAT (-14)  /* Unknown Fileformat */

/* Import: the plug-in has put byteCount bytes (1 to OV_CONVERTER_BUFFER_SIZE) of RTF at the
 * start of the buffer; percentDone (0-100) is not used. Answers 0 to go on; anything else asks
 * the plug-in to stop and return that value. */
typedef int32_t (*OvRtfOutputCallback)(int32_t byteCount, int32_t percentDone);

/* Export: asks for the next piece of RTF. The program copies up to OV_CONVERTER_BUFFER_SIZE bytes
 * to the start of the buffer and answers their count; 0 when all was delivered; a negative code
 * when the plug-in must stop. Both arguments are 0. */
typedef int32_t (*OvRtfInputCallback)(int32_t flags, int32_t reserved);

/* Called once before every conversion. window is NULL (no window is passed to plug-ins);
 * moduleName is the path of the running program. The result is not looked at. Optional. */
int32_t InitConverter32(void* window, const char* moduleName);

/* Import only: 1 when fileName holds this plug-in's format, 0 when not. className is the
 * plug-in's description (see ConverterDescription), or "". Required for import. */
int32_t IsFormatCorrect32(const char* fileName, const char* className);

/* Reads fileName and hands its content as RTF to output, piece by piece, through buffer.
 * storage is NULL; subset is "" (the whole document is wanted). Required for import. */
int32_t ForeignToRtf32(const char* fileName, void* storage, char* buffer, const char* className, const char* subset,
                       OvRtfOutputCallback output);

/* Asks input for the document's RTF piece by piece, through buffer, until it answers 0, and writes
 * fileName in the plug-in's format, replacing it. The program passes a new temporary file in the
 * target's folder and puts it in the target's place only when 0 is returned, so a failed export
 * leaves the user's old file as it was. storage is NULL. Required for export. */
int32_t RtfToForeign32(const char* fileName, void* storage, char* buffer, const char* className,
                       OvRtfInputCallback input);

/* Optional: the plug-in's description, a zero-terminated UTF-8 string of at most 255 bytes,
 * exported as
 *     const char ConverterDescription[] = "...";
 * It is passed as className above. When it holds the word "Word", only the part from there on
 * is used. */

#ifdef __cplusplus
}
#endif

#endif /* OV_TEXT_CONVERTER_PLUGIN_H */
