// Stands in for the program inside the test packages: prints the "version.txt" beside it and,
// when KVX_FAKE_PROGRAM_LOG names a file, notes its start there.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

int main() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::ifstream in(self.parent_path() / "version.txt");
    std::stringstream version;
    version << in.rdbuf();
    if (!in)
        return 3;
    std::cout << version.str() << std::flush;
    if (const char* log = std::getenv("KVX_FAKE_PROGRAM_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << "started " << version.str() << '\n';
    }
    return 0;
}
