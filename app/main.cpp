#include <cstdio>

int main(int argc, char** argv) {
    std::puts("Prismhop");
    return 0;
}
