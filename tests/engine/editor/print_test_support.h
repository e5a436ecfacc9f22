// Helpers of the print tests: a printer service installed on the editor environment while a
// test runs, fakes that list no printer or fail when asked for papers, and poppler's reading
// of a printed PDF.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/editor/editor_environment.h"
#include "platform/core/exception.h"
#include "platform/qt/fake_printer_service.h"
#include "platform/qt/printer_service.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov::test {

// Installs a printer service on the global editor environment; the one before comes back.
class PrinterOverride {
public:
    explicit PrinterOverride(TPrinterService* service)
    {
        EnsureEditorStartup();
        before_ = EditorEnvironment()->SetPrinterService(service);
    }
    ~PrinterOverride() { EditorEnvironment()->SetPrinterService(before_); }
    PrinterOverride(const PrinterOverride&) = delete;
    PrinterOverride& operator=(const PrinterOverride&) = delete;

private:
    TPrinterService* before_ = nullptr;
};

// The PDF-file printer on A4 portrait paper, which the print tests print on.
class PdfA4Printer : public TQtPrinterService {
public:
    PdfA4Printer()
    {
        EXPECT_TRUE(SetPrinter(kPdfPrinter));
        TPrinterSettings a4;
        a4.Fields = DM_PAPERSIZE | DM_ORIENTATION;
        a4.PaperSize = 9;
        a4.Orientation = 1;
        SetDeviceMode(a4);
    }
};

// A system without printers.
class NoPrinterService : public TFakePrinterService {
public:
    std::vector<std::string> Printers() const override { return {}; }
};

// A printer whose papers are given by the test; a driver that fails when asked for them
// without any.
class PaperPrinterService : public TFakePrinterService {
public:
    std::vector<TPaperInfo> Papers() const override
    {
        if (papers.empty()) throw Exception("the driver does not answer");
        return papers;
    }
    std::vector<TPaperInfo> papers;
};

// What a command writes on its standard output; empty when it fails.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (pclose(pipe) != 0) return {};
    return out;
}

// Collapses runs of white space to one space and drops it at both ends.
inline std::string Squeezed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The text of each page of a PDF as pdftotext (poppler-utils) reads it. A missing pdftotext
// fails the test that asks: the page count it reads is then 0.
inline std::vector<std::string> PdfPageTexts(const std::string& path)
{
    const std::string text = CommandOutput("pdftotext -enc UTF-8 '" + path + "' -");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(Squeezed(text.substr(start, ff - start)));
    return pages;
}

// "WxH" in points for each page, as pdfinfo reads them.
inline std::vector<std::string> PdfPageSizes(const std::string& path, int pages)
{
    const std::string out = CommandOutput("pdfinfo -f 1 -l " + std::to_string(pages) + " '" + path + "'");
    std::vector<std::string> sizes;
    const std::regex line(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
    for (std::sregex_iterator i(out.begin(), out.end(), line), end; i != end; ++i)
        sizes.push_back(std::to_string(std::lround(std::stod((*i)[1]))) + "x" +
                        std::to_string(std::lround(std::stod((*i)[2]))));
    return sizes;
}

// The document title pdfinfo reads.
inline std::string PdfTitle(const std::string& path)
{
    const std::string out = CommandOutput("pdfinfo '" + path + "'");
    std::smatch m;
    static const std::regex title(R"(Title: +([^\n]*))");
    return std::regex_search(out, m, title) ? std::string(m[1]) : std::string();
}

}  // namespace ov::test
