// Runs a fuzz target without libFuzzer: every file of the corpus folders given on the command line, then a
// fixed, seeded set of mutations of each (so a run is the same every time). A crash or a sanitizer report
// fails the test; a clean pass prints how many inputs ran.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void runOne(const Bytes& input) {
    // A copy of exactly the input's size, so a read past the end lands outside the allocation.
    auto* buffer = new uint8_t[input.empty() ? 1 : input.size()];
    std::copy(input.begin(), input.end(), buffer);
    LLVMFuzzerTestOneInput(buffer, input.size());
    delete[] buffer;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path dir(argv[i]);
        if (!std::filesystem::is_directory(dir)) {
            std::fprintf(stderr, "no corpus folder %s\n", argv[i]);
            return 2;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) seeds.push_back(readFile(f));
    }
    seeds.push_back({});

    std::mt19937 random(20261223);
    const uint8_t interesting[] = {0x00, 0x01, 0x7f, 0x80, 0xff, '<', '>', '"', '\\', '{', '}', '[', ']', '/'};
    size_t runs = 0;
    for (const Bytes& seed : seeds) {
        runOne(seed);
        ++runs;
        // Every prefix length for short seeds, a spread of them for long ones.
        const size_t cutStep = std::max<size_t>(1, seed.size() / 64);
        for (size_t cut = 0; cut < seed.size(); cut += cutStep) {
            runOne(Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut)));
            ++runs;
        }
        for (int m = 0; m < 400; ++m) {
            Bytes b = seed;
            const int edits = 1 + static_cast<int>(random() % 8);
            for (int e = 0; e < edits; ++e) {
                const size_t at = b.empty() ? 0 : random() % (b.size() + 1);
                switch (random() % 5) {
                case 0: // overwrite a byte
                    if (!b.empty()) b[std::min(at, b.size() - 1)] = static_cast<uint8_t>(random());
                    break;
                case 1: // an interesting byte
                    if (!b.empty()) b[std::min(at, b.size() - 1)] = interesting[random() % sizeof interesting];
                    break;
                case 2: // insert a byte
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random()));
                    break;
                case 3: // delete a run
                    if (at < b.size())
                        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                                b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + 1 + random() % 16)));
                    break;
                case 4: // duplicate a run (grows nesting and repeated fields)
                    if (at < b.size()) {
                        const size_t len = std::min(b.size() - at, size_t{1} + random() % 32);
                        Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at),
                                  b.begin() + static_cast<std::ptrdiff_t>(at + len));
                        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
                    }
                    break;
                }
            }
            runOne(b);
            ++runs;
        }
    }
    std::printf("%zu inputs ran clean\n", runs);
    return 0;
}
