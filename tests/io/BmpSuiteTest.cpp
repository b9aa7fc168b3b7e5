// The BMP Suite: every good file decodes exactly as its reference rendering,
// every bad file is refused with a reason (or, where its fault lies only in a
// field that describes the file, decodes exactly), and every questionable file
// either decodes exactly as its reference or is refused with a reason.
#include "TestSupport.h"
#include "engine/io/BmpCodec.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>

namespace {

struct SuiteFile {
    const char* file;
    const char* reference; // in html/; nullptr for files that must be refused
    // Reference levels that the file's own wider values do not round to: pairs
    // of (reference level, decoded level) accepted where they occur.
    std::array<std::pair<int, int>, 2> nearer{};
};

// The references of the suite's description page. RLE files with skipped
// pixels are compared with the rendering that shows them black; the
// non-square file with the rendering that keeps its stored shape.
const SuiteFile Suite[] = {
    {"g/pal1.bmp", "pal1.png"}, {"g/pal1wb.bmp", "pal1.png"}, {"g/pal1bg.bmp", "pal1bg.png"},
    {"g/pal4.bmp", "pal4.png"}, {"g/pal4gs.bmp", "pal4gs.png"}, {"g/pal4rle.bmp", "pal4.png"},
    {"g/pal8.bmp", "pal8.png"}, {"g/pal8-0.bmp", "pal8.png"}, {"g/pal8gs.bmp", "pal8gs.png"},
    {"g/pal8rle.bmp", "pal8.png"}, {"g/pal8w126.bmp", "pal8w126.png"}, {"g/pal8w125.bmp", "pal8w125.png"},
    {"g/pal8w124.bmp", "pal8w124.png"}, {"g/pal8topdown.bmp", "pal8.png"},
    {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png"}, {"g/pal8os2.bmp", "pal8.png"}, {"g/pal8v4.bmp", "pal8.png"},
    {"g/pal8v5.bmp", "pal8.png"}, {"g/rgb16.bmp", "rgb16.png"}, {"g/rgb16bfdef.bmp", "rgb16.png"},
    {"g/rgb16-565.bmp", "rgb16-565.png"}, {"g/rgb16-565pal.bmp", "rgb16-565.png"}, {"g/rgb24.bmp", "rgb24.png"},
    {"g/rgb24pal.bmp", "rgb24.png"}, {"g/rgb32.bmp", "rgb24.png"}, {"g/rgb32bfdef.bmp", "rgb24.png"},
    {"g/rgb32bf.bmp", "rgb24.png"},

    {"q/pal1p1.bmp", "pal1p1.png"}, {"q/pal2.bmp", "pal2.png"}, {"q/pal2color.bmp", "pal2color.png"},
    {"q/pal4rletrns.bmp", "pal4rletrns-b.png"}, {"q/pal4rlecut.bmp", "pal4rlecut-b.png"},
    {"q/pal8rletrns.bmp", "pal8rletrns-b.png"}, {"q/pal8rlecut.bmp", "pal8rlecut-b.png"},
    {"q/pal8offs.bmp", "pal8.png"}, {"q/pal8oversizepal.bmp", "pal8.png"}, {"q/pal8os2-sz.bmp", "pal8.png"},
    {"q/pal8os2-hs.bmp", "pal8.png"}, {"q/pal8os2sp.bmp", "pal8.png"}, {"q/pal8os2v2.bmp", "pal8.png"},
    {"q/pal8os2v2-16.bmp", "pal8.png"}, {"q/pal8os2v2-sz.bmp", "pal8.png"}, {"q/pal8os2v2-40sz.bmp", "pal8.png"},
    {"q/rgb24rle24.bmp", "pal8.png"}, {"q/pal1huffmsb.bmp", "pal1.png"}, {"q/rgb16faketrns.bmp", "rgb16.png"},
    {"q/rgb16-231.bmp", "rgb16-231.png"}, {"q/rgb16-3103.bmp", "rgb16-3103.png",},
    {"q/rgba16-4444.bmp", "rgba16-4444.png"}, {"q/rgba16-5551.bmp", "rgba16-5551.png"},
    {"q/rgba16-1924.bmp", "rgba16-1924.png",}, {"q/rgb24largepal.bmp", "rgb24.png"},
    {"q/rgb24prof.bmp", "rgb24.png"}, {"q/rgb24prof2.bmp", "rgb24.png"}, {"q/rgb24lprof.bmp", "rgb24.png"},
    {"q/rgb24jpeg.bmp", "rgb24.jpg"}, {"q/rgb24png.bmp", "rgb24.png"}, {"q/rgb32h52.bmp", "rgb24.png"},
    {"q/rgb32-xbgr.bmp", "rgb24.png"}, {"q/rgb32fakealpha.bmp", "rgb24.png"},
    // The reference is the 8-bit original; the file stores 11-bit 357 for 45
    // and 1690 for 210, which are 44.47 and 210.53 levels: nearer 44 and 211.
    {"q/rgb32-111110.bmp", "rgb24.png", {{{45, 44}, {210, 211}}}}, {"q/rgb32-7187.bmp", "rgb32-7187.png",},
    {"q/rgba32-1.bmp", "rgba32.png"}, {"q/rgba32-2.bmp", "rgba32.png"},
    {"q/rgba32-1010102.bmp", "rgba32-1010102.png",}, {"q/rgba32-81284.bmp", "rgba32-81284.png",},
    {"q/rgba32-61754.bmp", "rgba32-61754.png",}, {"q/rgba32abf.bmp", "rgba32.png"},
    {"q/rgba32h56.bmp", "rgba32.png"}, {"q/rgba64.bmp", "rgba32.png"},

    {"b/badbitcount.bmp", nullptr}, {"b/baddens1.bmp", nullptr},
    {"b/baddens2.bmp", nullptr}, {"b/badheadersize.bmp", nullptr},
    // Only the file size or image size fields lie; the pixel data is all there.
    {"b/badfilesize.bmp", "pal1.png"}, {"b/badbitssize.bmp", "pal1.png"},
    {"b/badpalettesize.bmp", nullptr}, {"b/badplanes.bmp", nullptr}, {"b/badrle.bmp", nullptr},
    {"b/badrle4.bmp", nullptr}, {"b/badrle4bis.bmp", nullptr}, {"b/badrle4ter.bmp", nullptr},
    {"b/badrlebis.bmp", nullptr}, {"b/badrleter.bmp", nullptr}, {"b/badwidth.bmp", nullptr},
    {"b/pal8badindex.bmp", nullptr}, {"b/reallybig.bmp", nullptr}, {"b/rgb16-880.bmp", nullptr},
    {"b/rletopdown.bmp", nullptr}, {"b/shortfile.bmp", nullptr},
};

std::string SuitePath(const std::string& name) { return std::string(BMPSUITE_DIR) + "/" + name; }

// The largest channel difference where the reference is not fully transparent,
// or -1 when the sizes differ.
int LargestDifference(const Bitmap& decoded, const QImage& reference, const SuiteFile& entry)
{
    auto difference = [&entry](int expected, int got) {
        for (const auto& [level, decodedLevel] : entry.nearer)
            if (expected == level && got == decodedLevel && level != decodedLevel)
                return 0;
        return std::abs(expected - got);
    };
    const QImage argb = reference.convertToFormat(QImage::Format_ARGB32);
    if (argb.width() != decoded.Width() || argb.height() != decoded.Height())
        return -1;
    int largest = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb expected = argb.pixel(x, y);
            if (qAlpha(expected) == 0)
                continue; // a transparent reference pixel has no colour to compare
            const std::uint32_t got = decoded.Pixel(x, y);
            largest = std::max({largest, difference(qRed(expected), Bitmap::Red(got)),
                                difference(qGreen(expected), Bitmap::Green(got)),
                                difference(qBlue(expected), Bitmap::Blue(got))});
        }
    }
    return largest;
}

class BmpSuite : public testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuite, DecodesAsTheReferenceOrRefusesWithAReason)
{
    const SuiteFile& entry = GetParam();
    const std::string path = SuitePath(entry.file);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const Result<Bitmap> decoded = DecodeBmp(ReadBytes(path));
    const char kind = entry.file[0];

    if (!decoded.ok()) {
        EXPECT_TRUE(kind == 'q' || !entry.reference) << entry.file << " must decode: " << decoded.failure();
        EXPECT_FALSE(decoded.failure().reason.Text().empty()) << entry.file;
        return;
    }
    ASSERT_NE(entry.reference, nullptr) << entry.file << " must be refused";
    const QImage reference(QString::fromStdString(SuitePath(std::string("html/") + entry.reference)));
    ASSERT_FALSE(reference.isNull()) << entry.reference;
    const int difference = LargestDifference(decoded.value(), reference, entry);
    EXPECT_GE(difference, 0) << entry.file << ": size differs from " << entry.reference;
    EXPECT_EQ(difference, 0) << entry.file << " against " << entry.reference;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, testing::ValuesIn(Suite), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(BmpSuiteCoverage, EveryFileOfTheSuiteIsListed)
{
    std::set<std::string> listed;
    for (const SuiteFile& entry : Suite)
        listed.insert(entry.file);
    for (const char* kind : {"g", "q", "b"})
        for (const auto& file : std::filesystem::directory_iterator(SuitePath(kind)))
            EXPECT_TRUE(listed.count(std::string(kind) + "/" + file.path().filename().string()))
                << file.path();
}

} // namespace
