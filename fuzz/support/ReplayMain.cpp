// Runs a harness over every file of the folders given (its seeds and the inputs that once crashed
// it) the way libFuzzer runs one input, so that the test build keeps every fault found once found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        // A harness that has never crashed has no crash folder yet.
        if (!std::filesystem::exists(argv[i])) continue;
        std::error_code error;
        for (std::filesystem::directory_iterator it(argv[i], error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file()) inputs.push_back(it->path());
        if (error) {
            std::fprintf(stderr, "cannot list %s: %s\n", argv[i], error.message().c_str());
            return 1;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const std::filesystem::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An array of exactly the input's size, so that a read past its end is caught.
        const std::unique_ptr<std::uint8_t[]> input(new std::uint8_t[bytes.size()]);
        if (!bytes.empty()) std::memcpy(input.get(), bytes.data(), bytes.size());
        std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    // No seeds at all means the harness tests nothing.
    return inputs.empty() ? 1 : 0;
}
