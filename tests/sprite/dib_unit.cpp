// Packed DIB blocks: the two loaders, duplicating, measuring and freeing.
#include "sprite/sprite.h"
#include "sprite_test.h"

namespace sprite_test {
namespace {

class DibTest : public SpriteTest {
public:
    // Loads the same bytes as a resource and as a file.
    HGLOBAL FromResource(const Bytes& bmp) {
        RegisterDibs({bmp});
        return LoadDibResource(hInstDibs, MAKEINTRESOURCE(1));
    }
    HGLOBAL FromFile(const Bytes& bmp) { return LoadDibFile(WriteFile("image.bmp", bmp).c_str()); }
};

// The header fields a loaded block must carry, and its layout.
void ExpectBlock(HGLOBAL h, const Bytes& bmp, DWORD clrUsed, DWORD sizeImage) {
    ASSERT_NE(h, 0);
    Bytes block = BlockBytes(h);
    std::size_t cbWant = 40 + 4 * clrUsed + sizeImage;
    ASSERT_GE(block.size(), cbWant);
    EXPECT_EQ(Peek32(block, 32), clrUsed);
    EXPECT_EQ(Peek32(block, 20), sizeImage);
    // The rest of the header as found in the source.
    for (std::size_t i = 0; i < 40; ++i)
        if (i < 20 || (i >= 24 && i < 32) || i >= 36) {
            EXPECT_EQ(block[i], bmp[14 + i]) << "header byte " << i;
        }
    // The table from offset 54, the bits from bfOffBits; whatever the
    // source lacks is zero.
    std::size_t offBits = Peek32(bmp, 10);
    for (std::size_t i = 0; i < 4 * clrUsed; ++i)
        ASSERT_EQ(block[40 + i], 54 + i < bmp.size() ? bmp[54 + i] : 0) << "table byte " << i;
    for (std::size_t i = 0; i < sizeImage; ++i)
        ASSERT_EQ(block[40 + 4 * clrUsed + i], offBits + i < bmp.size() ? bmp[offBits + i] : 0)
            << "bits byte " << i;
}

TEST_F(DibTest, SaverBitmapLoadsIntoItsExactBlock) {
    Bytes bmp = MakeBmp(162, 65, 4, 16);
    ASSERT_EQ(bmp.size(), 5578u);
    ASSERT_EQ(Peek32(bmp, 10), 118u);
    using Loader = HGLOBAL (DibTest::*)(const Bytes&);
    for (Loader load : {&DibTest::FromResource, &DibTest::FromFile}) {
        HGLOBAL h = (this->*load)(bmp);
        ExpectBlock(h, bmp, 16, 5460);
        EXPECT_EQ(GlobalSize(h), 5564u);
        EXPECT_EQ(GetDibSize(h), static_cast<DWORD>(MAKELONG(162, 65)));
        EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u) << "left locked";
        FreeDib(h);
        if (hInstDibs) {
            w16::ReleaseModule(hInstDibs);
            hInstDibs = 0;
        }
    }
}

// Headers both loaders take as valid, and the block each gives.
struct ValidCase {
    const char* name;
    Bytes bmp;
    DWORD clrUsed, sizeImage, cbBlock;
};

std::vector<ValidCase> ValidCases() {
    std::vector<ValidCase> v;
    v.push_back({"1x1 of 1 bit", MakeBmp(1, 1, 1, 2), 2, 4, 52});
    v.push_back({"24 bits has no table", MakeBmp(3, 2, 24, 0), 0, 24, 64});
    v.push_back({"8 bits", MakeBmp(5, 3, 8, 256), 256, 24, 40 + 1024 + 24});
    Bytes stored = MakeBmp(5, 3, 8, 7, 30);  // stored counts are taken as they are
    Poke32(stored, 46, 7);
    Poke32(stored, 34, 30);
    v.push_back({"stored counts", stored, 7, 30, 40 + 28 + 30});
    Bytes rle = MakeBmp(16, 16, 8, 256, 10);  // compressed with size 0: the uncompressed size
    Poke32(rle, 30, BI_RLE8);
    v.push_back({"compressed without size", rle, 256, 256, 40 + 1024 + 256});
    Bytes cut = MakeBmp(162, 65, 4, 16);  // ends inside its bits: the rest is zero
    cut.resize(118 + 1000);
    v.push_back({"ends inside its bits", cut, 16, 5460, 5564});
    Bytes cutTable = MakeBmp(4, 4, 8, 256);  // ends inside its colour table
    cutTable.resize(54 + 100);
    v.push_back({"ends inside its table", cutTable, 256, 16, 40 + 1024 + 16});
    Bytes farBits = MakeBmp(4, 4, 8, 256);  // bits offset beyond the end: no bits
    Poke32(farBits, 10, 100000);
    v.push_back({"bits beyond the end", farBits, 256, 16, 40 + 1024 + 16});
    Bytes manyBits = MakeBmp(1, 1, 8, 0);  // 16 bits per pixel and up have no table
    Poke16(manyBits, 28, 32);
    v.push_back({"32 bits", manyBits, 0, 4, 44});
    Bytes odd = MakeBmp(2, 2, 8, 0, 16);  // 12 bits: no table either
    Poke16(odd, 28, 12);
    v.push_back({"12 bits", odd, 0, 8, 48});
    return v;
}

TEST_F(DibTest, LoadersCompleteAndFillTheBlock) {
    for (const ValidCase& c : ValidCases()) {
        SCOPED_TRACE(c.name);
        HGLOBAL hRes = FromResource(c.bmp);
        HGLOBAL hFile = FromFile(c.bmp);
        for (HGLOBAL h : {hRes, hFile}) {
            ExpectBlock(h, c.bmp, c.clrUsed, c.sizeImage);
            EXPECT_EQ(GlobalSize(h), c.cbBlock);
            FreeDib(h);
        }
        w16::ReleaseModule(hInstDibs);
        hInstDibs = 0;
    }
}

// Sources that no loader takes: the same bytes give 0 from both.
TEST_F(DibTest, BothLoadersRefuseLyingHeaders) {
    struct Case {
        const char* name;
        Bytes bmp;
    };
    std::vector<Case> cases;
    Bytes notBm = MakeBmp(4, 4, 4, 16);
    notBm[1] = 'A';
    cases.push_back({"not BM", notBm});
    cases.push_back({"top-down with size 0", MakeBmp(4, -4, 4, 16)});
    Bytes negWidth = MakeBmp(4, 4, 24, 0);
    Poke32(negWidth, 18, static_cast<std::uint32_t>(-100));
    cases.push_back({"negative width", negWidth});
    Bytes wide = MakeBmp(1, 1, 32, 0);  // the product overflows 32 bits
    Poke32(wide, 18, 0x10000);
    Poke32(wide, 22, 0x10000);
    cases.push_back({"size overflows", wide});
    Bytes wider = MakeBmp(1, 1, 32, 0);  // beyond 64 bits, both factors negative
    Poke32(wider, 18, 0x80000001u);
    Poke32(wider, 22, 0x80000001u);
    Poke16(wider, 28, 0xFFFF);
    cases.push_back({"negative factors", wider});
    Bytes widest = wider;
    Poke32(widest, 18, 0x7FFFFFFFu);
    Poke32(widest, 22, 0x7FFFFFFFu);
    cases.push_back({"product beyond 64 bits", widest});
    Bytes hugeImage = MakeBmp(4, 4, 8, 256);
    Poke32(hugeImage, 34, 0xFFFFFF00u);
    cases.push_back({"huge biSizeImage", hugeImage});
    Bytes hugeTable = MakeBmp(4, 4, 8, 256);
    Poke32(hugeTable, 46, 0x40000000u);  // 4 x count wraps 32 bits
    cases.push_back({"huge biClrUsed", hugeTable});
    Bytes bigTable = MakeBmp(4, 4, 8, 256);
    Poke32(bigTable, 46, 0x00FFFFFFu);
    cases.push_back({"table beyond any block", bigTable});
    Bytes deep = MakeBmp(4, 4, 8, 0);  // a bit count with no colour count
    Poke16(deep, 28, 15);
    Poke32(deep, 34, 16);
    Poke32(deep, 46, 0);
    // 15 bits: no table, the stored size taken; a valid block, not a lie.
    HGLOBAL hDeep = FromFile(deep);
    ExpectBlock(hDeep, deep, 0, 16);
    FreeDib(hDeep);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromResource(c.bmp), 0);
        EXPECT_EQ(FromFile(c.bmp), 0);
        EXPECT_TRUE(LiveOf("global").empty());
        w16::ReleaseModule(hInstDibs);
        hInstDibs = 0;
    }
}

TEST_F(DibTest, ResourceLoaderReadsAnyHeaderAs40BytesAndStaysInsideTheResource) {
    Bytes core = MakeBmp(4, 4, 4, 16);
    Poke32(core, 14, 12);
    Bytes shortRes = MakeBmp(4, 4, 4, 16);
    shortRes.resize(53);
    Bytes highOffset = MakeBmp(4, 4, 4, 16);  // only the low 16 bits of the offset count
    Poke32(highOffset, 10, 0x10000 + 118);
    RegisterDibs({core, shortRes, highOffset});

    HGLOBAL h = LoadDibResource(hInstDibs, MAKEINTRESOURCE(1));
    ExpectBlock(h, core, 16, 16);
    EXPECT_EQ(Peek32(BlockBytes(h), 0), 12u);
    FreeDib(h);

    EXPECT_EQ(LoadDibResource(hInstDibs, MAKEINTRESOURCE(2)), 0);
    EXPECT_EQ(LoadDibResource(hInstDibs, MAKEINTRESOURCE(99)), 0);
    EXPECT_EQ(LoadDibResource(hInstDibs, "NOSUCH"), 0);

    h = LoadDibResource(hInstDibs, MAKEINTRESOURCE(3));
    Bytes asIfLow = highOffset;
    Poke32(asIfLow, 10, 118);
    ExpectBlock(h, asIfLow, 16, 16);
    FreeDib(h);
}

TEST_F(DibTest, FileLoaderRefusesWhatIsNotABitmapFileAndClosesIt) {
    Bytes good = MakeBmp(4, 4, 4, 16);
    std::vector<std::pair<const char*, Bytes>> files;
    files.push_back({"13 bytes", Bytes(good.begin(), good.begin() + 13)});
    files.push_back({"53 bytes", Bytes(good.begin(), good.begin() + 53)});
    Bytes notBm = good;
    notBm[0] = 'X';
    files.push_back({"not BM", notBm});
    for (std::uint32_t biSize : {12u, 108u, 0u}) {
        Bytes other = good;
        Poke32(other, 14, biSize);
        files.push_back({"biSize other than 40", other});
    }
    int fdsBefore = OpenFileCount();
    EXPECT_EQ(LoadDibFile(nullptr), 0);
    EXPECT_EQ(LoadDibFile((tempDir + "/missing.bmp").c_str()), 0);
    for (auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadDibFile(WriteFile("bad.bmp", bytes).c_str()), 0);
    }
    // An offset that a 32-bit file position cannot reach reads no bits.
    Bytes farOff = good;
    Poke32(farOff, 10, 0x80000010u);
    HGLOBAL h = LoadDibFile(WriteFile("far.bmp", farOff).c_str());
    Bytes block = BlockBytes(h);
    ASSERT_EQ(block.size(), 40u + 64 + 16);
    EXPECT_EQ(Bytes(block.begin() + 104, block.end()), Bytes(16, 0));
    FreeDib(h);
    EXPECT_EQ(OpenFileCount(), fdsBefore);
    EXPECT_TRUE(LiveOf("global").empty());
}

TEST_F(DibTest, LoadersLeaveNothingWhenMemoryFails) {
    Bytes bmp = MakeBmp(162, 65, 4, 16);
    RegisterDibs({bmp});
    std::string path = WriteFile("image.bmp", bmp);
    for (const char* call : {"GlobalAlloc", "GlobalReAlloc"}) {
        SCOPED_TRACE(call);
        w16::FailNext(call);
        EXPECT_EQ(LoadDibResource(hInstDibs, MAKEINTRESOURCE(1)), 0);
        w16::FailNext(call);
        EXPECT_EQ(LoadDibFile(path.c_str()), 0);
        w16::ClearFaults();
        EXPECT_TRUE(LiveOf("global").empty());
        EXPECT_TRUE(LiveOf("resource").empty());
    }
}

TEST_F(DibTest, DuplicateIsAnEqualNewBlock) {
    EXPECT_EQ(DuplicateDib(0), 0);
    HGLOBAL h = BlockFromBmp(MakeBmp(162, 65, 4, 16));
    HGLOBAL hCopy = DuplicateDib(h);
    ASSERT_NE(hCopy, 0);
    EXPECT_NE(hCopy, h);
    EXPECT_EQ(GlobalSize(hCopy), GlobalSize(h));
    EXPECT_EQ(BlockBytes(hCopy), BlockBytes(h));
    FreeDib(hCopy);

    w16::FailNext("GlobalAlloc");
    EXPECT_EQ(DuplicateDib(h), 0);
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u) << "source left locked";
    EXPECT_EQ(LiveOf("global").size(), 1u);
    FreeDib(h);
}

TEST_F(DibTest, SizeAndFreeTakeZero) {
    EXPECT_EQ(GetDibSize(0), 0u);
    EXPECT_EQ(FreeDib(0), 0);
    // Width and height are cut to their low 16 bits.
    Bytes big = MakeBmp(1, 1, 24, 0, 4);
    Poke32(big, 18, 0x12345);
    Poke32(big, 22, 0x10002);
    Poke32(big, 34, 4);
    HGLOBAL h = BlockFromBmp(big);
    EXPECT_EQ(GetDibSize(h), static_cast<DWORD>(MAKELONG(0x2345, 2)));
    EXPECT_EQ(FreeDib(h), 0);
}

}  // namespace
}  // namespace sprite_test
