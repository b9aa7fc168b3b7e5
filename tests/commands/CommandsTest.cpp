/*
 * Checks the command table and Execute on a PictureStore. The table must hold exactly the batch
 * language's names, each with a description in English and Chinese. Each command may change only
 * the store parts its declaration names. Gated commands must wait for their transform's flag, and
 * a flag is set only after its command succeeds. Open must refuse oversized or damaged files and
 * reduce large ones under fit=shrink, and exports must write CSV. RunCommand runs a named command
 * with its defaults. StoreSnapshot records what a refused command must leave untouched.
 */
#include "TestSupport.h"
#include "engine/io/BmpCodec.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/commands/Commands.h"
#include "engine/core/AreaReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Defaults(path) builds the command's arguments with every parameter at its starting value and
// with the given path. The empty CommandContext supplies no callbacks.
CommandOutcome RunCommand(PictureStore& store, std::string_view name, std::string path = {})
{
    const Command* command = FindCommand(name);
    EXPECT_NE(command, nullptr) << name;
    return Execute(store, command->Defaults(std::move(path)), CommandContext{});
}

// Everything an open may not touch when it fails.
struct StoreSnapshot {
    // Pictures and the work bitmap are copied by value. Two source values are recorded: row 0,
    // column 0, channel 0, and the last row, last column, channel 2.
    explicit StoreSnapshot(const PictureStore& store)
        : source(store.SourcePicture()), result(store.ResultPicture()), work(store.WorkBitmap),
          firstSource(store.SrcPixels(0, 0, 0)), lastSource(store.SrcPixels(store.Height() - 1, store.Width() - 1, 2))
    {
    }
    Bitmap source, result, work;
    int firstSource, lastSource;
    void ExpectUnchanged(const PictureStore& store) const
    {
        EXPECT_EQ(store.SourcePicture(), source);
        EXPECT_EQ(store.ResultPicture(), result);
        EXPECT_EQ(store.WorkBitmap, work);
        EXPECT_EQ(store.SrcPixels(0, 0, 0), firstSource);
        EXPECT_EQ(store.SrcPixels(store.Height() - 1, store.Width() - 1, 2), lastSource);
    }
};

// Sub-commands such as "export src" are separate entries with two-word names.
TEST(Commands, HoldsEveryCommandOfTheBatchLanguage)
{
    for (std::string_view name : {"open",
                                  "save",
                                  "export src",
                                  "export dst",
                                  "export spectrum",
                                  "fft",
                                  "ifft",
                                  "dct",
                                  "idct",
                                  "walsh",
                                  "iwalsh",
                                  "frequency-filter",
                                  "frequency-pseudo-colour",
                                  "desaturate",
                                  "gray-pseudo-colour",
                                  "linear",
                                  "nonlinear",
                                  "equalize",
                                  "histogram original",
                                  "histogram processed",
                                  "smooth",
                                  "sharpen",
                                  "gradient",
                                  "laplacian",
                                  "emboss",
                                  "diffuse",
                                  "convolve",
                                  "resize",
                                  "export view",
                                  "export transfer",
                                  "use-result",
                                  "crop",
                                  "export profile",
                                  "export stats",
                                  "export compare",
                                  "undo",
                                  "redo",
                                  "explain",
                                  "frequency-mask"})
        EXPECT_NE(FindCommand(name), nullptr) << name;
    // The count of 39 matches the names listed, so the table can hold no command beyond them.
    EXPECT_EQ(AllCommands().size(), 39u);
    // Lookup is case sensitive, and "export" without its target is no command.
    EXPECT_EQ(FindCommand("FFT"), nullptr);
    EXPECT_EQ(FindCommand("export"), nullptr);
}

// The help, the buttons' tips and the other shells read a command's one line
// in both languages from its declaration alone.
TEST(Commands, EachDeclarationDescribesItsCommandInEnglishAndChinese)
{
    // Only the leading byte of an ideograph is tested. A description with any such byte counts as
    // Chinese.
    const auto hasChinese = [](std::string_view text) {
        // Every CJK ideograph is three bytes in UTF-8, led by 0xE4..0xE9.
        return std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0xE4 && byte <= 0xE9;
        });
    };
    // Description must be free of Chinese, while DescriptionZh must contain some.
    for (const Command* command : AllCommands()) {
        EXPECT_FALSE(command->Description().empty()) << command->Name();
        EXPECT_FALSE(hasChinese(command->Description())) << command->Name();
        EXPECT_TRUE(hasChinese(command->DescriptionZh())) << command->Name();
    }
}

// A declaration must say what its command writes: one that leaves it out
// does not compile.
template <class P> constexpr bool DeclaresWithoutWrites = requires
{
    CommandDeclaration<P>{.name = "x", .description = "y"};
};
// A declaration given only a name and a description must not compile. One that names writes =
// Nothing does.
static_assert(!DeclaresWithoutWrites<NoParams>);
static_assert(requires { CommandDeclaration<NoParams>{.name = "x", .writes = StorePart::Nothing}; });

// What the undo history shares between its snapshots rests on the
// declarations: a command may change no part of the store it does not
// declare.
TEST(Commands, EachCommandChangesOnlyThePartsItsDeclarationNames)
{
    // Every command runs on the same store, and each starts from this 40 x 30 picture opened
    // afresh.
    TemporaryFolder folder;
    const std::string picture = folder.File("in.bmp");
    ASSERT_TRUE(SavePictureFile(picture, PatternPicture(40, 30)).ok());
    // One store for all, its flags set once (they are never reset); each
    // command starts from a small picture and its spectrum.
    PictureStore store;
    // The copies of the arrays, made once: fresh pages for each command would
    // cost more than the commands.
    std::vector<std::int32_t> src(ChannelArray::Count);
    std::vector<std::int32_t> dst(ChannelArray::Count);
    std::vector<Complex> spectrum(ChannelCount * SpectrumCapacity);
    // Running dct and walsh once opens the gates of idct and iwalsh. The fft inside the loop opens
    // the gates of ifft and the other Fft-gated commands.
    for (const char* transform : {"dct", "walsh"})
        ASSERT_TRUE(RunCommand(store, transform).IsOk());
    for (const Command* command : AllCommands()) {
        // Explain reads the history, and is held to changing nothing where it runs with one.
        if (command->Move() != HistoryMove::None || command->ReadsHistory())
            continue;
        // Opening and transforming again before each command resets the state, so one command's
        // changes cannot hide or cause another's.
        ASSERT_TRUE(RunCommand(store, "open", picture).IsOk());
        ASSERT_TRUE(RunCommand(store, "fft").IsOk());
        const Bitmap source = store.SourcePicture();
        const Bitmap result = store.ResultPicture();
        const Bitmap work = store.WorkBitmap;
        // The whole arrays are copied, ChannelArray::Count values each, not just the picture's
        // area. A write anywhere in them is caught.
        std::copy_n(store.SrcPixels.Data(), ChannelArray::Count, src.begin());
        std::copy_n(store.DstPixels.Data(), ChannelArray::Count, dst.begin());
        for (std::size_t c = 0; c < ChannelCount; ++c)
            std::copy_n(store.SpectrumBuf[c].Data(), SpectrumCapacity, spectrum.begin() + c * SpectrumCapacity);

        // Open gets the real picture so that it succeeds. Every other command that takes a path
        // writes to out.bmp in the folder.
        const std::string path = command->Name() == "open" ? picture : folder.File("out.bmp");
        CommandContext context;
        // The PNG writer reports success and does nothing, so a command that writes PNG still
        // completes.
        context.writePng = [](const std::string&, const ByteImage&) { return Result<void>(); };
        ASSERT_TRUE(Execute(store, command->Defaults(path), context).IsOk()) << command->Name();
        const StorePart writes = command->Writes();
        const std::string name(command->Name());
        // Each part the declaration leaves out must match the copy taken before the command ran.
        if (!Includes(writes, StorePart::Source)) {
            EXPECT_EQ(store.SourcePicture(), source) << name;
            EXPECT_TRUE(std::equal(src.begin(), src.end(), store.SrcPixels.Data())) << name;
        }
        if (!Includes(writes, StorePart::Values)) {
            EXPECT_TRUE(std::equal(dst.begin(), dst.end(), store.DstPixels.Data())) << name;
        }
        if (!Includes(writes, StorePart::Pictures)) {
            EXPECT_EQ(store.ResultPicture(), result) << name;
            EXPECT_EQ(store.WorkBitmap, work) << name;
        }
        if (!Includes(writes, StorePart::Spectrum)) {
            for (std::size_t c = 0; c < ChannelCount; ++c) {
                // The spectrum is compared byte for byte. A NaN entry therefore matches itself,
                // and any change of bits fails.
                EXPECT_EQ(std::memcmp(static_cast<const void*>(store.SpectrumBuf[c].Data()),
                                      static_cast<const void*>(spectrum.data() + c * SpectrumCapacity),
                                      SpectrumCapacity * sizeof(Complex)),
                          0)
                    << name;
            }
        }
        // A command makes an undo step exactly when it declares that it writes some part.
        EXPECT_EQ(MakesUndoStep(*command), writes != StorePart::Nothing) << name;
    }
}

TEST(Commands, GatedCommandsWaitForTheirForwardTransform)
{
    // Each gated command is paired with the flag it waits for. The inverse transforms each wait
    // for their own forward transform.
    const std::pair<const char*, TransformFlag> gated[] = {{"ifft", TransformFlag::Fft},
                                                           {"frequency-filter", TransformFlag::Fft},
                                                           {"frequency-pseudo-colour", TransformFlag::Fft},
                                                           {"idct", TransformFlag::Dct},
                                                           {"iwalsh", TransformFlag::Walsh}};
    for (auto [name, flag] : gated) {
        // A fresh store has no flag set, so every gated command must be refused with its fixed
        // message and leave the store as it was.
        PictureStore store;
        const StoreSnapshot before(store);
        const CommandOutcome outcome = RunCommand(store, name);
        EXPECT_EQ(outcome.kind, CommandOutcome::Kind::GateClosed) << name;
        EXPECT_EQ(outcome.message, std::string(name) + ": run a frequency transform first");
        before.ExpectUnchanged(store);
        EXPECT_EQ(FindCommand(name)->Gate(), flag) << name;
    }
    // Each gate looks at its own flag only.
    PictureStore store;
    // With only DctDone set, ifft is still refused while idct passes its gate.
    store.DctDone = 1;
    EXPECT_EQ(RunCommand(store, "ifft").kind, CommandOutcome::Kind::GateClosed);
    EXPECT_NE(RunCommand(store, "idct").kind, CommandOutcome::Kind::GateClosed);
}

TEST(Commands, OpenAcceptsAPictureAndRefusesTooLargeOrDamagedOnes)
{
    TemporaryFolder folder;
    // Each picture is one pixel beyond 1024, the first in width and the second in height.
    WriteBytes(folder.File("wide.bmp"), EncodeBmp24(Bitmap(1025, 1)));
    WriteBytes(folder.File("tall.bmp"), EncodeBmp24(Bitmap(1, 1025)));
    std::vector<std::uint8_t> damaged = EncodeBmp24(PatternPicture(8, 8));
    // The file is cut by 20 bytes. The header's size field, whose low byte is at offset 2, is kept
    // in step, so the refusal comes from the pixel data: 8 rows of 24 bytes need 192, and 172
    // remain.
    damaged.resize(damaged.size() - 20);
    damaged[2] = static_cast<std::uint8_t>(damaged.size());
    WriteBytes(folder.File("damaged.bmp"), damaged);
    WriteBytes(folder.File("text.bmp"), {'h', 'e', 'l', 'l', 'o'});

    PictureStore store;
    // FftDone is set first, so it is seen to survive both the refusals and the successful open.
    store.FftDone = 1;
    const StoreSnapshot before(store);
    const std::pair<std::string, std::string> refusals[] = {
        {"wide.bmp",
         "Cannot open \"" + folder.File("wide.bmp") +
             "\": picture too large (1025 x 1 pixels; at most 1024 x 1024); open it with fit=shrink, or run "
             "dipwb-batch with --fit, to reduce it to 1024 x 1"},
        {"tall.bmp",
         "Cannot open \"" + folder.File("tall.bmp") +
             "\": picture too large (1 x 1025 pixels; at most 1024 x 1024); open it with fit=shrink, or run "
             "dipwb-batch with --fit, to reduce it to 1 x 1024"},
        {"damaged.bmp", "Cannot open \"" + folder.File("damaged.bmp") +
                            "\": truncated pixel data (the rows need 192 bytes, the file holds 172)"},
        {"text.bmp", "Cannot open \"" + folder.File("text.bmp") + "\": the file is too short for a bitmap header"},
        {"missing.bmp", "Cannot open \"" + folder.File("missing.bmp") + "\": No such file or directory"},
    };
    // Each refusal must be Failed, with its message word for word, and leave the snapshot's values
    // unchanged.
    for (const auto& [name, message] : refusals) {
        const CommandOutcome outcome = RunCommand(store, "open", folder.File(name));
        EXPECT_EQ(outcome.kind, CommandOutcome::Kind::Failed) << name;
        EXPECT_EQ(outcome.message, message);
        before.ExpectUnchanged(store);
    }

    // A 1024 x 1024 picture sits exactly at the limit and is accepted.
    const Bitmap picture = PatternPicture(1024, 1024);
    WriteBytes(folder.File("largest.bmp"), EncodeBmp24(picture));
    ASSERT_TRUE(RunCommand(store, "open", folder.File("largest.bmp")).IsOk());
    EXPECT_EQ(store.SourcePicture(), picture);
    EXPECT_EQ(store.FftDone, 1) << "opening never resets a flag";
}

TEST(Commands, OpenWithFitShrinkReducesALargerPictureAndKeepsASmallerOneAsItIs)
{
    TemporaryFolder folder;
    // With fit=shrink, 2049 x 3 is reduced to 1024 x 1, the size ReduceByAreaAverage is given. The
    // 40 x 30 picture is within the limit.
    const Bitmap large = PatternPicture(2049, 3);
    const Bitmap small = PatternPicture(40, 30);
    WriteBytes(folder.File("large.bmp"), EncodeBmp24(large));
    WriteBytes(folder.File("small.bmp"), EncodeBmp24(small));
    // 9000 x 8000 pixels are beyond what is reduced: refused from the header.
    std::vector<std::uint8_t> huge = EncodeBmp24(Bitmap(1, 1));
    // 9000 x 8000 is 72000000 pixels, above the 64000000 named in the refusal, so open never reads
    // the pixels.
    huge[18] = 0x28; // width 0x2328
    huge[19] = 0x23;
    huge[22] = 0x40; // height 0x1F40
    huge[23] = 0x1F;
    WriteBytes(folder.File("huge.bmp"), huge);
    PictureStore store;
    auto open = [&](const std::string& name) {
        // Open is built directly with OpenFit::Shrink, since Defaults would not choose shrink.
        return Execute(store, commands::Open()({folder.File(name), OpenFit::Shrink}), CommandContext{});
    };

    ASSERT_TRUE(open("large.bmp").IsOk());
    EXPECT_EQ(store.SourcePicture(), ReduceByAreaAverage(large, {1024, 1}));
    EXPECT_EQ(store.Width(), 1024);
    EXPECT_EQ(store.Height(), 1);
    // The source arrays are filled from the reduced picture: row 0, column 1023, channel 2 holds
    // that pixel's blue.
    EXPECT_EQ(store.SrcPixels(0, 1023, 2), Bitmap::Blue(store.SourcePicture().Pixel(1023, 0)));
    ASSERT_TRUE(open("small.bmp").IsOk());
    // A picture within the limit is kept as it is, with no resampling.
    EXPECT_EQ(store.SourcePicture(), small);

    const StoreSnapshot before(store);
    const CommandOutcome refused = open("huge.bmp");
    EXPECT_EQ(refused.kind, CommandOutcome::Kind::Failed);
    EXPECT_EQ(refused.message, "Cannot open \"" + folder.File("huge.bmp") +
                                   "\": picture too large to reduce (9000 x 8000 pixels; at most 64000000 pixels)");
    before.ExpectUnchanged(store);
}

TEST(Commands, ExportsWriteChannelValuesAsCsv)
{
    TemporaryFolder folder;
    PictureStore store;
    // Pixel (x, y) is Rgb(x, y, 10x + y). So CSV row 0, column 1 (x = 1, y = 0) lists 1, 0, 10.
    store.AcceptOpenedPicture(MakePicture(2, 2, [](int x, int y) { return Bitmap::Rgb(x, y, 10 * x + y); }));
    // The values are set directly, so dst.csv shows negative numbers and numbers beyond 8 bits
    // exactly as stored.
    store.DstPixels(0, 0, 0) = -3;
    store.DstPixels(1, 1, 2) = 70000;
    // Index order is row, column, channel, so this value sits in column 2, outside the picture.
    store.DstPixels(0, 2, 0) = 5; // outside the 2 x 2 WorkBitmap: not listed
    ASSERT_TRUE(RunCommand(store, "export src", folder.File("src.csv")).IsOk());
    ASSERT_TRUE(RunCommand(store, "export dst", folder.File("dst.csv")).IsOk());
    EXPECT_EQ(ReadText(folder.File("src.csv")),
              "row,column,red,green,blue\n0,0,0,0,0\n0,1,1,0,10\n1,0,0,1,1\n1,1,1,1,11\n");
    EXPECT_EQ(ReadText(folder.File("dst.csv")),
              "row,column,red,green,blue\n0,0,-3,0,0\n0,1,0,0,0\n1,0,0,0,0\n1,1,0,0,70000\n");

    // A missing folder is made; a file where the folder should be is named.
    WriteBytes(folder.File("none"), {});
    // "none" is an empty file, so the folder that the path needs cannot be made.
    const CommandOutcome failed = RunCommand(store, "export src", folder.File("none/x.csv"));
    EXPECT_EQ(failed.message, "Cannot save \"" + folder.File("none/x.csv") + "\": cannot create the folder \"" +
                                  folder.File("none") + "\": a file of that name is in the way");
}

TEST(Commands, ForwardTransformSetsItsFlagOnlyAfterRunning)
{
    // A command that fails leaves its flag as it was.
    PictureStore store;
    // The probe declares the Fft flag and writes nothing. Its routine returns the given outcome,
    // so Execute's handling of the flag is seen apart from any real transform.
    auto declare = [](CommandOutcome outcome) {
        return TypedCommand<NoParams>(
            {.name = "probe",
             .sets = TransformFlag::Fft,
             .writes = StorePart::Nothing,
             .run = [outcome](PictureStore&, const NoParams&, const CommandContext&) { return outcome; }});
    };
    const TypedCommand<NoParams> failing = declare(CommandOutcome::Failed({CommandMessage::Kind::ResultEmpty}));
    // A Failed outcome leaves FftDone at 0.
    EXPECT_FALSE(Execute(store, failing({}), {}).IsOk());
    EXPECT_EQ(store.FftDone, 0);
    // One that ran but changed nothing has not done its transform either.
    const TypedCommand<NoParams> idle = declare(CommandOutcome::Unchanged({CommandMessage::Kind::NonlinearUnchanged}));
    // Unchanged counts as ok for Execute, but it still does not set the flag.
    EXPECT_TRUE(Execute(store, idle({}), {}).IsOk());
    EXPECT_EQ(store.FftDone, 0);
    const TypedCommand<NoParams> succeeding = declare(CommandOutcome::Ok());
    EXPECT_TRUE(Execute(store, succeeding({}), {}).IsOk());
    EXPECT_EQ(store.FftDone, 1);
    // Only the declared flag is set; DctDone and WalshDone stay 0.
    EXPECT_EQ(store.DctDone + store.WalshDone, 0);
    // The three real forward transforms declare the flags that their inverses wait for.
    EXPECT_EQ(commands::Fft().Sets(), TransformFlag::Fft);
    EXPECT_EQ(commands::Dct().Sets(), TransformFlag::Dct);
    EXPECT_EQ(commands::Walsh().Sets(), TransformFlag::Walsh);
}

} // namespace
