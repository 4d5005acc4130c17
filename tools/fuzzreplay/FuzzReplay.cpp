// Runs a fuzz target's entry point once over every file of the folders given, in
// name order, so that each input that ever showed a fault is tried in every build.
// A fault shows as the crash, hang or sanitizer report of the file named last.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> corpusFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::vector<std::filesystem::path> files = corpusFiles(argv[i]);
        // An empty or misnamed folder would pass without trying anything.
        if (files.empty()) {
            std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], argv[i]);
            return 1;
        }
        for (const std::filesystem::path& file : files) {
            std::fprintf(stderr, "%s\n", file.c_str());
            const std::vector<uint8_t> input = contents(file);
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
        std::fprintf(stderr, "%zu inputs of %s replayed\n", files.size(), argv[i]);
    }
    return 0;
}
