#include "drives/shortpath.h"

#include <gtest/gtest.h>

namespace {

// One unit per character, whatever its UTF-8 length.
int characters(const std::string& text) {
    int n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

TEST(ShortenedPath, KeepsWholeFoldersAtBothEnds) {
    struct Case {
        const char* path;
        int width;
        const char* shown;
    };
    const Case table[] = {
        {"/", 1, "/"},
        {"/media/user/DATA", 16, "/media/user/DATA"},
        {"/media/user/DATA", 15, "/media/…/DATA"},
        {"/media/user/DATA", 13, "/media/…/DATA"},
        // Two folders kept beat one, even without the first.
        {"/media/user/DATA", 12, "/…/user/DATA"},
        {"/media/user/DATA", 7, "/…/DATA"},
        // Not even the last folder fits whole: it is cut at its end, never inside.
        {"/media/user/DATA", 6, "/…/DA…"},
        // Of the forms keeping three folders, the one with the first and more of the end.
        {"/srv/backups/2024/photos/summer", 24, "/srv/…/photos/summer"},
        {"/srv/backups/2024/photos/summer", 28, "/srv/…/2024/photos/summer"},
        {"/media/jörg/Ünïcode Stick/Fotos", 14, "/media/…/Fotos"},
        {"/media/jörg/Ünïcode Stick/Fotos", 20, "/media/jörg/…/Fotos"},
        {"/media/jörg/Ünïcode Stick/Fotos", 28, "/media/…/Ünïcode Stick/Fotos"},
        {"/media/user/My Photos", 12, "/…/My Photos"},
        {"/media/user/My Photos", 11, "/…/My Phot…"},
        {"/media/jörg/Ünïcode Stick", 7, "/…/Ünï…"},
        // One folder has nothing to leave out; it is cut at its end.
        {"/averyveryverylongname", 10, "/averyver…"},
        {"relative/folder/name", 8, "…/name"},
        {"relative/folder/name", 5, "…/na…"},
        // Under one character of the last folder, "…" alone; under that, nothing.
        {"/media/user/DATA", 4, "…"},
        {"/media/user/DATA", 0, ""},
    };
    for (const Case& c : table) {
        const std::string shown = shortenedPath(c.path, c.width, characters);
        EXPECT_EQ(shown, c.shown) << c.path << " in " << c.width;
        EXPECT_LE(characters(shown), c.width) << c.path;
    }
}
