#include "drives/shortpath.h"

#include "base/unicode.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kEllipsis = "\u2026";

std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += (i > from ? "/" : "") + parts[i];
    return text;
}

} // namespace

std::string shortenedPath(const std::string& path, int width,
                          const std::function<int(const std::string&)>& measure) {
    if (measure(path) <= width)
        return path;
    const bool rooted = !path.empty() && path.front() == '/';
    std::vector<std::string> folders;
    std::size_t start = rooted ? 1 : 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    const std::size_t n = folders.size();

    const auto form = [&](std::size_t head, std::size_t tail) {
        return (rooted ? "/" : "") + joined(folders, 0, head) + (head > 0 ? "/" : "") + kEllipsis +
               "/" + joined(folders, n - tail, n);
    };
    // A folder more at either end only ever widens the text, so the most tail that fits
    // shrinks as the head grows: one pass over the head sizes finds every best pair.
    std::string best;
    std::size_t bestHead = 0;
    std::size_t bestTail = 0;
    std::size_t tail = n - 1;
    for (std::size_t head = 0; head + 1 < n; ++head) {
        tail = std::min(tail, n - 1 - head);
        std::string text;
        while (tail > 0 && measure(text = form(head, tail)) > width)
            --tail;
        if (tail == 0)
            break;
        const bool better = best.empty() || head + tail > bestHead + bestTail ||
                            (head + tail == bestHead + bestTail && bestHead == 0 && head > 0);
        if (better) {
            best = text;
            bestHead = head;
            bestTail = tail;
        }
    }
    if (!best.empty())
        return best;

    // Not even the last folder fits whole: its beginning reads, and "…" says where it is cut.
    // The cut falls between whole characters; invalid UTF-8 is cut byte by byte.
    const std::string& last = folders.back();
    const std::string lead = (rooted ? "/" : "") + (n > 1 ? std::string(kEllipsis) + "/" : "");
    std::string cut;
    for (std::size_t at = 0; at < last.size();) {
        const std::size_t length = std::max<std::size_t>(1, unicode::utf8SequenceLength(last, at));
        std::string text = lead + last.substr(0, at + length) + kEllipsis;
        if (measure(text) > width)
            break;
        cut = std::move(text);
        at += length;
    }
    if (!cut.empty())
        return cut;
    return measure(kEllipsis) <= width ? kEllipsis : std::string();
}
