// main.cpp - w16rc: compiles a resource script and a module definition.
#include <cstdio>

int main() {
    std::fprintf(stderr, "w16rc: not ready\n");
    return 1;
}
