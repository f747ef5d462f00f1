#pragma once

#include <string>

namespace service {

// The web site's pages that the program opens in the browser: short HTML of our own.
struct Page {
    const char* path;
    const char* title;
    const char* body; // HTML; "{version}" is filled in
};

// Home, online help, download, acknowledgements, uninstall help.
extern const Page kPages[5];

// The page as a whole HTML document, with the published version escaped into it.
std::string renderPage(const Page& page, const std::string& version);

std::string escapeHtml(const std::string& text);

} // namespace service
