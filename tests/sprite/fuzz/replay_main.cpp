// Runs the fuzz target without libFuzzer: every file of a seed corpus,
// then a fixed number of mutations of them from a fixed seed, so that
// every build exercises the target the same way.
//   replay <corpus dir> [mutations]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rng {
    std::uint64_t s = 0x9E3779B97F4A7C15ULL;
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<std::uint32_t>(s >> 16);
    }
    std::uint32_t Below(std::uint32_t n) { return n ? Next() % n : 0; }
};

// Values that sit on the edges of the header's arithmetic.
const std::uint32_t kEdges[] = {0,          1,          2,          4,          8,          12,
                                15,         16,         24,         32,         40,         54,
                                108,        0x7FFF,     0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF,
                                0x80000000, 0xFFFFFFFF, 0xFFFFFF00, 0x40000000, 0x00FFFFFF, 0xFFFF8000};
// Offsets of the file header's and the info header's fields.
const std::size_t kFields[] = {2, 10, 14, 18, 22, 26, 28, 30, 34, 46};

void Mutate(Bytes& b, Rng& rng) {
    int n = 1 + static_cast<int>(rng.Below(3));
    for (int i = 0; i < n; ++i) {
        switch (rng.Below(5)) {
        case 0:  // a header field set to an edge value, 16 or 32 bits wide
            if (b.size() >= 54) {
                std::size_t at = kFields[rng.Below(std::size(kFields))];
                std::uint32_t v = kEdges[rng.Below(std::size(kEdges))];
                int width = (at == 26 || at == 28) ? 2 : 4;
                for (int k = 0; k < width; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
            }
            break;
        case 1:  // a random byte anywhere
            if (!b.empty()) b[rng.Below(static_cast<std::uint32_t>(b.size()))] = static_cast<std::uint8_t>(rng.Next());
            break;
        case 2:  // cut short
            b.resize(rng.Below(static_cast<std::uint32_t>(b.size()) + 1));
            break;
        case 3:  // grown with noise
            for (std::uint32_t k = rng.Below(64); k > 0; --k) b.push_back(static_cast<std::uint8_t>(rng.Next()));
            break;
        default:  // a bit flipped in the headers
            if (b.size() >= 54) b[rng.Below(54)] ^= static_cast<std::uint8_t>(1u << rng.Below(8));
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus dir> [mutations]\n", argv[0]);
        return 2;
    }
    long nMutations = argc > 2 ? std::atol(argv[2]) : 3000;
    std::vector<std::filesystem::path> paths;
    for (auto& e : std::filesystem::directory_iterator(argv[1]))
        if (e.is_regular_file()) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> seeds;
    for (auto& p : paths) {
        std::ifstream f(p, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
    Rng rng;
    for (long i = 0; i < nMutations; ++i) {
        Bytes b = seeds[rng.Below(static_cast<std::uint32_t>(seeds.size()))];
        Mutate(b, rng);
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("%zu seeds and %ld mutations ran\n", seeds.size(), nMutations);
    return 0;
}
