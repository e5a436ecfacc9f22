// The desktop opener: hands an address or a file to the desktop, which opens it in the
// program the user chose for it (a browser for a link, a mail program for "mailto:").
#pragma once

#include <string>
#include <vector>

namespace ov {

class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    // An address with its scheme ("https://…", "mailto:…"); one without a scheme is taken as a
    // web address ("www.example.com"). False when the desktop cannot open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // A local file by its path (UTF-8). False when the desktop cannot open it.
    virtual bool OpenFile(const std::string& path) = 0;
};

// Through QDesktopServices (the desktop's URL handlers, xdg-open).
class TDesktopOpener : public IDesktopOpener {
public:
    bool OpenUrl(const std::string& url) override;
    bool OpenFile(const std::string& path) override;
};

// Records what it is asked to open and answers Result; for tests.
class TFakeDesktopOpener : public IDesktopOpener {
public:
    bool OpenUrl(const std::string& url) override;
    bool OpenFile(const std::string& path) override;
    // "url:<address>" or "file:<path>", in order.
    std::vector<std::string> Opened;
    bool Result = true;
};

// The opener the windows use: the real one unless a test set another.
IDesktopOpener& DesktopOpener();
// Sets the opener DesktopOpener() answers (not owned); nullptr gives back the real one.
void SetDesktopOpener(IDesktopOpener* opener);

}  // namespace ov
