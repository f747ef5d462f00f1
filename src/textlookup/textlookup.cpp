/*
 * Hands back each key unchanged, so every window shows its English wording.
 */
#include "textlookup/textlookup.h"

std::string lookupText(const std::string& key) {
    return key;
}
