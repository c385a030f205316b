// Stand-in for the program until the main window exists: says what this build can do.
#include <cstdio>

int main()
{
    std::printf("OV Duder Ozuzozu %s\n", OV_VERSION);
    std::printf("This build holds the library data model: file records, typed attributes\n"
                "(\"Text\", \"Yes/No\", \"Number\"), their library file layouts, and queries.\n"
                "The main window is not built yet; run ./test.sh to exercise what exists.\n");
    return 0;
}
