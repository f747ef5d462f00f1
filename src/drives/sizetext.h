#pragma once

#include <cstdint>
#include <string>

// The texts and figures of one drive row: how a byte count reads, the hover text of used,
// free and total size, and the per cent used that the gauge shows.

// "0 bytes", or the count in GB, MB, KB or bytes with two decimals ("465.76 GB"); the
// thresholds are strict (exactly 2^30 bytes reads 1024.00 MB). `decimalSeparator` is the
// user's, as read at start.
std::string sizeText(std::int64_t bytes, char32_t decimalSeparator = U'.');

// count / divisor with the "#.00" rule: no leading zero, no thousands separators, exactly
// two decimals rounded half away from zero.
std::string formatHundredths(std::int64_t count, std::int64_t divisor, char32_t decimalSeparator);

// The three hover lines, separated by carriage returns.
std::string sizeHoverText(std::int64_t used, std::int64_t free, std::int64_t total,
                          char32_t decimalSeparator);

// Per cent used, rounded down; 100 when the total is below 1. Not clamped: the gauge does.
std::int64_t percentUsed(std::int64_t used, std::int64_t total);
