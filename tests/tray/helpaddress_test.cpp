/*
 * Checks how helpAddress builds a help page address from a product name and a host: only A to Z
 * are lowered and each space becomes one hyphen, so two spaces give two hyphens and an empty name
 * gives an empty path segment.
 */
#include "tray/helpaddress.h"

#include <gtest/gtest.h>

TEST(HelpAddress, LowerCasedWithHyphensForSpaces) {
    const struct {
        const char* product;
        const char* address;
    } cases[] = {
        {"Volumetta", "http://host.example/help/volumetta/"},
        {"My Cool  App", "http://host.example/help/my-cool--app/"},
        {"ÜBER Tool", "http://host.example/help/Über-tool/"}, // only A to Z are lowered
        {"", "http://host.example/help//"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helpAddress(c.product, "host.example"), c.address) << c.product;
}
