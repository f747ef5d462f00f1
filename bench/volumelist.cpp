// The volumes the gadget shows, one mount point a line, so that a program it is compared
// with can be set up to show the same ones.
#include "platform/volumes.h"

#include <iostream>

int main() {
    for (const std::string& root : platform::volumes().listRoots())
        std::cout << root << '\n';
    return 0;
}
