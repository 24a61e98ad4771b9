#pragma once
// Web pages and mail links open in the user's default programs through this seam, so that
// tests record the address instead of starting a browser or mail program.
#include <QDesktopServices>
#include <QUrl>

namespace calv::ui {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False when the system could not open it.
    virtual bool OpenUrl(const QUrl &url) = 0;
};

class TDesktopUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

// The program's opener.
inline IUrlOpener &DesktopUrlOpener() {
    static TDesktopUrlOpener opener;
    return opener;
}

} // namespace calv::ui
