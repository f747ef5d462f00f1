#pragma once

#include <functional>
#include <string>

// A mount point that does not fit its row's label column, shortened in the middle: whole
// folders between the first and the last give way to "…" ("/media/…/DATA"), so that the
// place where the path starts and the folder it ends in still read.
//
// Gives `path` when it fits `width` as `measure` measures UTF-8 text, else the form with
// the most whole folders kept that fits (of two alike, the one that keeps the first folder,
// then the one that keeps more of the end). A folder name is never cut in two: when not
// even "/…/last" fits, the last folder alone is cut at its end ("/…/My Pho…", "/Backu…" for a
// path of one folder); when not one character of it fits, "…" alone, or empty text when
// not even that fits.
std::string shortenedPath(const std::string& path, int width,
                          const std::function<int(const std::string&)>& measure);
