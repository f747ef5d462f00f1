#pragma once

#include <string>

// The product's help page on the maker's web site: "http://" + host + "/help/" + the product
// name with ASCII capitals lowered and spaces as hyphens + "/".
std::string helpAddress(const std::string& productName, const std::string& host);
