// A test program: writes each argument after the first on its own line to
// the file named by the first, then "<end>" (so a reader knows it is whole).
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    for (int i = 2; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fprintf(f, "<end>\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
