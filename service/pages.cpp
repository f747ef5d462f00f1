/*
 * Holds the site's five fixed pages and turns one of them into a complete HTML document.
 * renderPage copies a page's body, puts the HTML-escaped published version in place of each
 * "{version}", then wraps the result in a head and body that carry the page's title twice, in the
 * title element and an h1. The version is the only outside text that reaches the output, and
 * escapeHtml is the step it always passes through.
 */
#include "pages.h"

namespace service {

// Each path is registered as a GET route of its own. Titles and bodies go into the document as
// they stand, so they are written as HTML already, and only the download page holds the
// placeholder.
const Page kPages[5] = {
    {"/", "OMBRANE",
     "<p>OMBRANE makes small tools for the desktop.</p>"
     "<ul><li><a href=\"/help/volumetta/\">Volumetta</a>: a gadget that shows how full your "
     "drives are.</li></ul>"},
    {"/help/volumetta/", "Volumetta help",
     "<p>Volumetta shows one row per drive: its name and label on the left, a bar with the "
     "per cent used on the right. Hover over a bar to see the used, free and total size.</p>"
     "<p>Right-click the tray icon for the menu: show the window, settings, stay on top, update "
     "notifications, this help, feedback, about and exit. Closing the window only hides it.</p>"
     "<p>Drag the window by pressing anywhere in it. The settings window changes its font, "
     "colours and translucency.</p>"
     "<p><a href=\"/download/volumetta/\">Download</a> &middot; "
     "<a href=\"/blog/how-to-uninstall-ombrane-software/\">Uninstall</a> &middot; "
     "<a href=\"/blog/credits-and-acknowledgements/\">Acknowledgements</a></p>"},
    {"/download/volumetta/", "Download Volumetta",
     "<p>The published version is {version}.</p>"
     "<p>Volumetta is built from its source tree: <code>./scripts/run</code> installs what "
     "it needs, builds it and starts it.</p>"},
    {"/blog/credits-and-acknowledgements/", "Volumetta acknowledgements",
     "<p>Volumetta is built with Qt, libcurl, OpenSSL and PCRE2. Thanks to their authors.</p>"},
    {"/blog/how-to-uninstall-ombrane-software/", "Uninstalling Volumetta",
     "<p>Choose Exit in the tray menu, then remove the program with your system's package "
     "manager or delete its folder.</p>"
     "<p>Your settings are in <code>settings.ini</code> beside the program or in "
     "<code>~/.config/OMBRANE/Volumetta/</code>; delete that folder to remove them too.</p>"},
};

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string renderPage(const Page& page, const std::string& version) {
    std::string body = page.body;
    // The next search starts just past the inserted text, so a replacement that itself contains
    // "{version}" is not scanned again and the loop ends. With version 1.2, "is {version}."
    // becomes "is 1.2.".
    const auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (auto pos = body.find(from); pos != std::string::npos;
             pos = body.find(from, pos + to.size()))
            body.replace(pos, from.size(), to);
    };
    replaceAll("{version}", escapeHtml(version));
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
           std::string(page.title) + "</title></head>\n<body><h1>" + page.title + "</h1>\n" + body +
           "\n</body></html>\n";
}

} // namespace service
