#include "textlookup/textlookup.h"

std::string LookupText(const std::string& key) {
    return key;
}
