/*
 * Builds the help address from the product name, lowering only A to Z and replacing spaces, so "My
 * Tool" gives "my-tool".
 */
#include "tray/helpaddress.h"

std::string helpAddress(const std::string& productName, const std::string& host) {
    std::string segment = productName;
    for (char& c : segment) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == ' ')
            c = '-';
    }
    return "http://" + host + "/help/" + segment + "/";
}
