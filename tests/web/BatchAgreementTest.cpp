/*
 * Runs each lesson script through the batch runner and then through a web session, once as a whole
 * script and once a line at a time, and expects the same output files byte for byte. The scripts
 * are templates whose {in} and {out} marks Filled replaces with a BMP written for the test and a
 * per-run output folder. Both shells write pictures through WriteRawPicture, and FilesIn gathers
 * each output folder into a map that compares file names and contents at once.
 */
#include "TestSupport.h"
#include "batch/BatchRunner.h"
#include "engine/io/BmpCodec.h"
#include "engine/io/PictureFiles.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "web/WebSession.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Both shells write 8-bit pictures through this writer: the header and the
// bytes as they are, so that equal files mean equal pictures.
Result<void> WriteRawPicture(const std::string& path, const ByteImage& picture)
{
    // The header is the width, height and channel count in decimal, such as "8 4 1\n" for a
    // one-channel 8 x 4 picture, followed by the pixel bytes unchanged.
    const std::string head = std::to_string(picture.width) + " " + std::to_string(picture.height) + " " +
                             std::to_string(picture.channels) + "\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), picture.bytes.begin(), picture.bytes.end());
    return WriteFileReplacing(path, bytes);
}

std::map<std::string, std::vector<std::uint8_t>> FilesIn(const std::string& folder)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Walks subfolders too and keys each regular file by its path relative to folder, so two runs
    // with the same layout under different roots compare equal. std::map keeps its keys sorted, so
    // equality checks both the set of files and every file's bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadBytes(entry.path().string());
    return files;
}

struct Lesson {
    std::string name;
    std::string script; // {in} stands for the input picture, {out} for the output folder
};

std::string Filled(std::string script, const std::string& in, const std::string& out)
{
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}})
        for (std::size_t at; (at = script.find(mark)) != std::string::npos;)
            script.replace(at, mark.size(), value);
    return script;
}

class BatchAgreement : public testing::TestWithParam<Lesson> {};

// The same script through the web session, as a whole and line by line as
// the page's buttons would run it, writes the same files as the batch
// runner, byte for byte.
TEST_P(BatchAgreement, TheSessionWritesWhatTheBatchRunnerWrites)
{
    TemporaryFolder folder;
    const std::string picture = folder.File("in/picture.bmp");
    std::filesystem::create_directories(folder.File("in"));
    // A 45 x 38 pattern, saved as a 24-bit BMP, is the input that every lesson opens.
    WriteBytes(picture, EncodeBmp24(PatternPicture(45, 38)));
    // The batch run loads BMPs with LoadBmpFile and writes pictures through WriteRawPicture.
    const CommandContext context{LoadBmpFile, WriteRawPicture, {}};

    const std::string batchOut = folder.File("batch");
    const std::string batchScript = folder.File("batch.dipwb");
    const std::string text = Filled(GetParam().script, picture, batchOut);
    WriteBytes(batchScript, std::vector<std::uint8_t>(text.begin(), text.end()));
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // As the program starts, the diffuse generator from its first seed.
    SharedRandom().seed(std::minstd_rand::default_seed);
    // The batch run must succeed before its files become the expected set. Its error stream is
    // shown on failure, and an empty output folder fails the test at once.
    ASSERT_EQ(RunBatch({batchScript}, in, out, err, context), BatchSucceeded) << err.str();
    const auto expected = FilesIn(batchOut);
    ASSERT_FALSE(expected.empty());

    for (const bool lineByLine : {false, true}) {
        SCOPED_TRACE(lineByLine ? "line by line" : "as a script");
        const std::string webOut = folder.File(lineByLine ? "lines" : "script");
        // A new session for each mode, so the whole-script run leaves no state behind for the
        // line-by-line run; each mode writes into its own folder.
        WebSession session(folder.Path());
        session.SetWriters(WriteRawPicture, {});
        const std::string script = Filled(GetParam().script, picture, webOut);
        if (lineByLine) {
            std::istringstream lines(script);
            for (std::string line; std::getline(lines, line);) {
                // Blank lines are skipped rather than sent to the session.
                if (line.empty())
                    continue;
                const auto answer = nlohmann::json::parse(session.Run(line));
                ASSERT_TRUE(answer["ok"].get<bool>()) << line << ": " << answer.dump();
                // Idle is called after every line, as between the page's button presses.
                session.Idle();
            }
        } else {
            const auto answer = nlohmann::json::parse(session.RunScript(script, "lesson", nullptr));
            ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        }
        EXPECT_EQ(FilesIn(webOut), expected);
    }
}

// Each script ends in a newline and names its output files under {out}. The Neighbourhood lesson
// runs diffuse, which draws on the generator seeded before the batch run.
const Lesson Lessons[] = {
    {"FrequencyFilters", "open {in}\nfft\nsave {out}/spectrum.bmp\nfrequency-filter filter=butterworth d0=4 d1=9 n=2\n"
                         "save {out}/filtered.bmp\nexport dst {out}/filtered.csv\nexport spectrum {out}/spectrum.csv\n"
                         "frequency-filter filter=trapezoid operation=sharpen d0=9 d1=3 distance=centred\n"
                         "ifft\nsave {out}/inverse.bmp\n"},
    {"PseudoColourAndViews",
     "open {in}\nfft\nexport view {out}/view.raw quantity=phase centre=no channel=blue\n"
     "export transfer {out}/transfer.raw filter=exponential d0=6 n=3\n"
     "frequency-pseudo-colour red=high green=band blue=low distance=centred\nsave {out}/pseudo.bmp\n"},
    {"Transforms", "open {in}\ndct\nexport view {out}/coefficients.raw of=coefficients\nexport dst {out}/dct.csv\n"
                   "idct\nsave {out}/idct.bmp\nwalsh\nsave {out}/walsh.bmp\niwalsh\nexport dst {out}/iwalsh.csv\n"},
    {"PointOperations", "open {in}\ndesaturate\nsave {out}/gray.bmp\ngray-pseudo-colour\nsave {out}/ramp.bmp\n"
                        "linear a=20 b=200 c=10 d=250\nsave {out}/linear.bmp\nnonlinear curve=exp a=3 b=2 c=4 d=1\n"
                        "save {out}/exp.bmp\nnonlinear c=1\nequalize\nhistogram original {out}/original.csv\n"
                        "histogram processed {out}/processed.csv\nsave {out}/equalized.bmp\n"},
    {"Neighbourhood",
     "open {in}\nsmooth\nsave {out}/smooth.bmp\nsharpen\ngradient operator=roberts method=4 t=20 lg=200 "
     "lb=10\nsave {out}/gradient.bmp\nlaplacian result=v2f\nsave {out}/laplacian.bmp\nemboss\n"
     "diffuse\nsave {out}/diffuse.bmp\nresize width=70 height=20\nsave {out}/resized.bmp\n"
     "use-result\nexport src {out}/taken.csv\nsmooth\nsave {out}/after.bmp\n"},
    {"UndoAndRedo", "open {in}\nfft\nfrequency-filter d0=5 d1=8\nundo\nsave {out}/undone.bmp\nredo\n"
                    "save {out}/redone.bmp\nsmooth\nundo\nundo\nundo\nexport dst {out}/back.csv\nredo\nredo\n"
                    "save {out}/again.bmp\n"},
};

// The lesson's name becomes the test's name, so it must stay made of letters, digits and
// underscores as googletest requires.
INSTANTIATE_TEST_SUITE_P(Lessons, BatchAgreement, testing::ValuesIn(Lessons),
                         [](const testing::TestParamInfo<Lesson>& info) { return info.param.name; });

} // namespace
