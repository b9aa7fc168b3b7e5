// The script language: text to typed commands and back.
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <random>

namespace {

// The one command a line holds, or a failed test.
Invocation ParseLine(const std::string& line)
{
    // Parses the text as a whole script and expects exactly one command from it. On failure the
    // EXPECTs record the error, and a default Fft invocation is returned so the caller still has a
    // value to compare instead of indexing an empty vector.
    const ScriptParseResult script = ParseScript(line);
    EXPECT_TRUE(script.ok) << line << ": " << script.error;
    EXPECT_EQ(script.commands.size(), 1u) << line;
    return script.ok && script.commands.size() == 1 ? script.commands[0].invocation : commands::Fft()({});
}

TEST(Script, ReadsCommandsCommentsQuotesAndParameters)
{
    // The seven lines are: a comment, a blank line, a quoted path with a trailing comment and a
    // CRLF ending, an indented linear with a signed '+5', a bare linear, a gradient, and a
    // tab-separated export. Comments and blank lines yield no command, so five commands remain.
    const ScriptParseResult script = ParseScript("# a comment\n"
                                                 "\n"
                                                 "open \"my pictures/a b.bmp\"   # trailing comment\r\n"
                                                 "  linear b=200 a=+5\n"
                                                 "linear\n"
                                                 "gradient t=7 operator=roberts\n"
                                                 "export\tdst out.csv");
    ASSERT_TRUE(script.ok) << script.error;
    ASSERT_EQ(script.commands.size(), 5u);
    // Line numbers count every line of text and not only commands. The open is the third line
    // because it follows the comment and the blank line.
    EXPECT_EQ(script.commands[0].line, 3);
    EXPECT_EQ(script.commands[0].invocation, commands::Open()({"my pictures/a b.bmp"}));
    // Parameters are named, so "b=200 a=+5" fills a=5 and b=200 in the struct's own order. The
    // leading '+' is accepted and the indentation is ignored.
    EXPECT_EQ(script.commands[1].invocation, commands::Linear()({5, 200, 0, 0}));
    EXPECT_EQ(script.commands[2].invocation, commands::Linear()({})) << "starting values";
    // Only operator and t are given. The 1 in the second slot is what an unnamed method takes
    // here, as it does again for the quoted-value case further down.
    EXPECT_EQ(script.commands[3].invocation, commands::Gradient()({GradientOperator::Roberts, 1, 7, 0, 0}));
    // The export is on the seventh line. The tab between "export" and "dst" separates words as a
    // blank does, and the target word selects the ExportDst command.
    EXPECT_EQ(script.commands[4].line, 7);
    EXPECT_EQ(script.commands[4].invocation, commands::ExportDst()({"out.csv"}));
}

// Every parameter of every command reaches its own field: the values differ
// from each other and from the defaults, in an order other than the declared one.
TEST(Script, EveryParameterFillsItsOwnField)
{
    using namespace commands;
    // Each case pairs a line with the invocation built straight from the command's parameter
    // struct. Where only some names are given, the struct spells out what the rest become: "linear
    // c=9" gives {0, 0, 9, 0}. The exponential case checks that both 32-bit extremes, 2147483647
    // and -2147483648, are accepted as they stand.
    const std::vector<std::pair<std::string, Invocation>> cases{
        {"frequency-filter n=2 d0=40 operation=sharpen d1=-7 filter=trapezoid",
         FrequencyFilter()({FilterKind::Trapezoid, FilterOperation::Sharpen, 40, -7, 2})},
        {"frequency-filter d0=40 n=2", FrequencyFilter()({FilterKind::Ideal, FilterOperation::Smooth, 40, 1, 2})},
        {"frequency-filter filter=butterworth", FrequencyFilter()({FilterKind::Butterworth})},
        {"frequency-filter filter=exponential d1=-2147483648 d0=2147483647",
         FrequencyFilter()({FilterKind::Exponential, FilterOperation::Smooth, 2147483647, -2147483648, 0})},
        {"frequency-pseudo-colour blue=high red=band",
         FrequencyPseudoColour()(
             {{PseudoColourMask::BandPass, PseudoColourMask::HighPass, PseudoColourMask::HighPass}})},
        {"frequency-pseudo-colour green=low",
         FrequencyPseudoColour()({{PseudoColourMask::LowPass, PseudoColourMask::LowPass, PseudoColourMask::BandPass}})},
        {"frequency-pseudo-colour distance=centred red=high",
         FrequencyPseudoColour()({{PseudoColourMask::HighPass, PseudoColourMask::HighPass, PseudoColourMask::BandPass},
                                  FilterDistance::Centred})},
        {"linear d=4 c=3 b=2 a=1", Linear()({1, 2, 3, 4})},
        {"linear c=9", Linear()({0, 0, 9, 0})},
        {"nonlinear d=-5 c=4 b=3 a=2 curve=exp", Nonlinear()({NonlinearCurve::Exponential, 2, 3, 4, -5})},
        {"nonlinear c=200", Nonlinear()({NonlinearCurve::Logarithmic, 0, 1, 200, 0})},
        {"gradient lb=5 lg=4 t=3 method=2 operator=roberts", Gradient()({GradientOperator::Roberts, 2, 3, 4, 5})},
        {"gradient method=5", Gradient()({GradientOperator::HorizontalVertical, 5, 0, 0, 0})},
        {"laplacian result=v2f", Laplacian()({LaplacianResult::Laplacian})},
        {"laplacian", Laplacian()({LaplacianResult::Sharpened})},
        {"resize height=7 width=1024", Resize()({1024, 7})},
        {"resize height=3", Resize()({0, 3})},
        {"open a.bmp", Open()({"a.bmp"})},
        {"open a.bmp fit=shrink", Open()({"a.bmp", OpenFit::Shrink})},
        {"save \"b c\"", Save()({"b c"})},
        {"save c.jpg quality=7", Save()({"c.jpg", 7})},
        {"export src s.csv", ExportSrc()({"s.csv"})},
        {"export spectrum f.csv", ExportSpectrum()({"f.csv"})},
        {"histogram original h.csv", HistogramOriginal()({"h.csv"})},
        {"histogram processed p.csv", HistogramProcessed()({"p.csv"})},
        {"fft", Fft()({})},
        {"iwalsh", Iwalsh()({})},
        {"diffuse", Diffuse()({})},
    };
    // ParseLine already reports a parse failure; the streamed text names the case that differs.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseLine(text), expected) << text;
}

TEST(Script, ReportsTheFirstErrorWithItsLine)
{
    using K = CommandMessage::Kind;
    // One case: the script text, the expected "line N: message" text, and the expected kind of the
    // reason.
    const struct {
        const char* text;
        const char* expected;
        K kind;
    } cases[] = {
        {"fly", "line 1: unknown command 'fly'", K::UnknownCommand},
        {"\"open\" x.bmp", "line 1: unknown command 'open'", K::UnknownCommand},
        {"\n\nopen", "line 3: open: missing path", K::MissingPath},
        {"open \"\"", "line 1: open: missing path", K::MissingPath},
        {"open \"a b.bmp", "line 1: unterminated quoted path", K::UnterminatedQuote},
        {"open \"a b.bmp\\\"", "line 1: unterminated quoted path", K::UnterminatedQuote},
        {"open a.bmp b.bmp", "line 1: open: unexpected argument 'b.bmp'", K::UnexpectedArgument},
        {"export", "line 1: export: missing target (src, dst, spectrum, view, transfer, profile, stats or compare)",
         K::MissingTarget},
        {"export source x.csv",
         "line 1: export: unknown target 'source' (src, dst, spectrum, view, transfer, profile, stats or compare)",
         K::UnknownTarget},
        {"export \"src\" x.csv",
         "line 1: export: unknown target 'src' (src, dst, spectrum, view, transfer, profile, stats or compare)",
         K::UnknownTarget},
        {"histogram x.csv", "line 1: histogram: unknown target 'x.csv' (original or processed)", K::UnknownTarget},
        {"export src", "line 1: export: missing path", K::MissingPath},
        {"linear e=1", "line 1: linear: unknown parameter 'e'", K::UnknownParameter},
        {"linear a=1 a=2", "line 1: linear: parameter a given twice", K::ParameterGivenTwice},
        {"linear a=x", "line 1: linear: a=x: 'x' is not an integer", K::NotAnInteger},
        {"linear a=1.5", "line 1: linear: a=1.5: '1.5' is not an integer", K::NotAnInteger},
        {"linear a=", "line 1: linear: a=: '' is not an integer", K::NotAnInteger},
        {"linear a=++1", "line 1: linear: a=++1: '++1' is not an integer", K::NotAnInteger},
        {"frequency-filter d0=99999999999", "line 1: frequency-filter: d0=99999999999: beyond the 32-bit range",
         K::BeyondInt32},
        {"frequency-filter n=-2147483649", "line 1: frequency-filter: n=-2147483649: beyond the 32-bit range",
         K::BeyondInt32},
        {"linear a=256", "line 1: linear: a=256: a must lie in 0..255", K::OutsideLimits},
        {"linear a=-1", "line 1: linear: a=-1: a must lie in 0..255", K::OutsideLimits},
        {"linear a=9 b=3", "line 1: linear: a=9 lies above b=3", K::LiesAbove},
        {"linear 5", "line 1: linear: unexpected argument '5'", K::UnexpectedArgument},
        {"fft x=1", "line 1: fft: unknown parameter 'x'", K::UnknownParameter},
        {"gradient operator=sobel", "line 1: gradient: operator=sobel: operator must be hv or roberts", K::NotAChoice},
        {"resize width=1025", "line 1: resize: width=1025: width must lie in 0..1024", K::OutsideLimits},
        {"open a.png fit=yes", "line 1: open: fit=yes: fit must be no or shrink", K::NotAChoice},
        {"save a.jpg quality=0", "line 1: save: quality=0: quality must lie in 1..100", K::OutsideLimits},
        {"save a.jpg quality=101", "line 1: save: quality=101: quality must lie in 1..100", K::OutsideLimits},
        {"open a.bmp\nlinear a=300\nopen b.bmp", "line 2: linear: a=300: a must lie in 0..255", K::OutsideLimits},
    };
    // The cases include quoted words that match a command or target name ("\"open\"", "\"src\"").
    // Quoting keeps such a word from being read as that name, so they fail as unknown.
    for (auto [text, expected, kind] : cases) {
        const ScriptParseResult script = ParseScript(text);
        EXPECT_FALSE(script.ok) << text;
        EXPECT_TRUE(script.commands.empty()) << text;
        // errorLine is kept apart from error, so the test joins them to match the expected text.
        EXPECT_EQ("line " + std::to_string(script.errorLine) + ": " + script.error, expected) << text;
        // The same error as a kind with its arguments, which the workbench words.
        EXPECT_EQ(script.reason.kind, kind) << text;
    }
    // The arguments a front end needs to word the message itself.
    const ScriptParseResult limits = ParseScript("resize width=1025");
    // For a limits error the reason carries the bounds as numbers {0, 1024}. Its texts hold the
    // command name, the offending word and the parameter name.
    EXPECT_EQ(limits.reason, (CommandMessage{K::OutsideLimits, {0, 1024}, {"resize", "width=1025", "width"}}));
    const ScriptParseResult choice = ParseScript("gradient operator=sobel");
    // For a choice error the texts list the command, the word and the parameter, followed by each
    // allowed choice in order.
    EXPECT_EQ(choice.reason.texts,
              (std::vector<std::string>{"gradient", "operator=sobel", "operator", "hv", "roberts"}));
    const ScriptParseResult target = ParseScript("histogram x.csv");
    // For an unknown histogram target the texts hold the command, the word, then the two accepted
    // targets.
    EXPECT_EQ(target.reason.texts, (std::vector<std::string>{"histogram", "x.csv", "original", "processed"}));
    const ScriptParseResult nul = ParseScript(std::string_view("fft\nsmooth\0x\n", 13));
    EXPECT_EQ(nul.errorLine, 2);
    EXPECT_EQ(nul.error, "the line holds a NUL character");
    EXPECT_EQ(nul.reason.kind, K::NulCharacter);
}

// A message quotes at most 80 characters of the word it is about, the cut
// marked, so that a word of megabytes gives a line and not a message of megabytes.
TEST(Script, MessagesQuoteAtMostEightyCharactersOfAWord)
{
    // A single word of 100000 characters. Any quote of it must come out as kept, the first 80
    // characters followed by "...".
    const std::string huge(100000, 'x');
    const std::string kept = std::string(80, 'x') + "...";
    // One hundred copies of a multi-byte character. The cut must fall after the 80th character,
    // not after 80 bytes.
    std::string cats;
    for (int k = 0; k < 100; ++k)
        cats += "猫";
    std::string eightyCats;
    for (int k = 0; k < 80; ++k)
        eightyCats += "猫";
    // A quoted word counts its name too. With "operator=" the 80 characters leave 71 x's, hence
    // kept.substr(9). With "a=" they leave 78. The "not an integer" message quotes the value on
    // its own, cut to 80. In the zeros-then-256 case the value still reads as 256 and fails the
    // 0..255 limit, while the word is cut inside its zeros.
    const struct {
        std::string line;
        std::string error;
        std::string quoted; // the word as the reason carries it for the workbench
    } cases[] = {
        {huge, "unknown command '" + kept + "'", kept},
        {"open a.bmp " + huge, "open: unexpected argument '" + kept + "'", kept},
        {"smooth " + huge + "=1", "smooth: unknown parameter '" + kept + "'", kept},
        {"export " + huge + " a.csv",
         "export: unknown target '" + kept + "' (src, dst, spectrum, view, transfer, profile, stats or compare)", kept},
        {"gradient operator=" + huge, "gradient: operator=" + kept.substr(9) + ": operator must be hv or roberts",
         "operator=" + kept.substr(9)},
        {"linear a=" + huge, "linear: a=" + kept.substr(2) + ": '" + kept + "' is not an integer",
         "a=" + kept.substr(2)},
        {"linear a=" + std::string(100000, '9'), "linear: a=" + std::string(78, '9') + "...: beyond the 32-bit range",
         "a=" + std::string(78, '9') + "..."},
        {"linear a=" + std::string(100000, '0') + "256",
         "linear: a=" + std::string(78, '0') + "...: a must lie in 0..255", "a=" + std::string(78, '0') + "..."},
        // Characters, not bytes, and never a character cut in two.
        {cats, "unknown command '" + eightyCats + "...'", eightyCats + "..."},
        // A word of 80 characters is quoted whole.
        {std::string(80, 'y'), "unknown command '" + std::string(80, 'y') + "'", std::string(80, 'y')},
    };
    // Every case must fail; ASSERT stops at the first one that parses, since its fields would mean
    // nothing.
    for (const auto& each : cases) {
        const ScriptParseResult script = ParseScript(each.line);
        ASSERT_FALSE(script.ok) << each.error;
        // Compared whole, shown short: today's failure is a message of 100 kB.
        EXPECT_TRUE(script.error == each.error) << script.error.substr(0, 300) << "\nnot\n" << each.error;
        const std::vector<std::string>& texts = script.reason.texts;
        // The cut word must be among the reason's texts, so a front end wording the message gets
        // the same short quote.
        EXPECT_NE(std::find(texts.begin(), texts.end(), each.quoted), texts.end()) << each.error;
    }
}

TEST(Script, QuotedPathsCarryQuotesBackslashesAndLineBreaks)
{
    // Raw strings keep the script's backslashes as written; the second item is the path the parser
    // must produce.
    const std::pair<const char*, const char*> cases[] = {
        {R"(open "a\"b")", "a\"b"},
        {R"(open "a\\b")", "a\\b"},
        {R"(open "a\nb")", "a\nb"},
        {R"(open "C:\pictures\x.bmp")", "C:\\pictures\\x.bmp"}, // any other backslash stays
        {R"(open "end\\")", "end\\"},
        {R"(open C:\pictures\x.bmp)", "C:\\pictures\\x.bmp"},
        {"open \"# not a comment\"", "# not a comment"},
        {"open \"多 字节.bmp\"", "多 字节.bmp"},
    };
    // Path() gives the path of the one parsed open command.
    for (auto [text, path] : cases)
        EXPECT_EQ(ParseLine(text).Path(), path) << text;
}

// Formatting writes each parameter of these commands in declared order, defaults included
// (distance=corner, fit=no, quality=95), and enum values by their script words. The paths here
// with a blank, quote, newline or '#' are quoted with escapes; a path whose only unusual character
// is a backslash stays bare.
TEST(Script, FormatsCanonicalLines)
{
    using namespace commands;
    EXPECT_EQ(FormatCommandLine(FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Sharpen, 40, 60, 2})),
              "frequency-filter filter=butterworth operation=sharpen d0=40 d1=60 n=2 distance=corner");
    EXPECT_EQ(FormatCommandLine(FrequencyPseudoColour()({})),
              "frequency-pseudo-colour red=low green=high blue=band distance=corner");
    EXPECT_EQ(FormatCommandLine(Laplacian()({})), "laplacian result=f-v2f");
    EXPECT_EQ(FormatCommandLine(Fft()({})), "fft");
    // The fit default is written out as fit=no even though the invocation was built with the path
    // alone.
    EXPECT_EQ(FormatCommandLine(Open()({"/tmp/a.bmp"})), "open /tmp/a.bmp fit=no");
    EXPECT_EQ(FormatCommandLine(Open()({"/tmp/a.bmp", OpenFit::Shrink})), "open /tmp/a.bmp fit=shrink");
    EXPECT_EQ(FormatCommandLine(ExportSpectrum()({"my file.csv"})), "export spectrum \"my file.csv\"");
    // Inside quotes the quote and backslash are escaped and the line break is written as \n, so
    // the command stays on one line.
    EXPECT_EQ(FormatCommandLine(Save()({"q\"u\\o\nte#"})), R"(save "q\"u\\o\nte#" quality=95)");
    EXPECT_EQ(FormatCommandLine(Save()({"back\\slash", 40})), "save back\\slash quality=40");
}

// Any path a Linux file can have: every byte but NUL, '/' among them.
std::string RandomPath(std::mt19937& random)
{
    // The characters the script syntax reacts to: blank, tab, CR, LF, quote, backslash, '#', '='
    // and '/'. Two plain letters and two high bytes are added to these.
    const std::string telling = " \t\r\n\"\\#=/nx\xC3\xA9";
    std::string path;
    // Paths are 1 to 12 bytes long and never empty, since an empty path is refused as a missing
    // path.
    const int length = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < length; ++i) {
        // Each byte comes from telling or from the full range with equal chance. That range starts
        // at 1, so NUL never appears.
        if (std::bernoulli_distribution(0.5)(random))
            path += telling[std::uniform_int_distribution<std::size_t>(0, telling.size() - 1)(random)];
        else
            path += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
    }
    return path;
}

// Any valid invocation of any command must survive format, parse and format again unchanged.
TEST(Script, FormatThenParseGivesTheSameCommand)
{
    // A fixed seed makes every run draw the same cases, so a failure repeats.
    std::mt19937 random(20261216);
    for (const Command* command : AllCommands()) {
        const std::vector<ParameterInfo> parameters = command->Parameters();
        for (int round = 0; round < 300; ++round) {
            // Each command gets 300 random invocations, each starting from its defaults with a
            // random path.
            Invocation invocation = command->Defaults(RandomPath(random));
            for (std::size_t p = 0; p < parameters.size(); ++p) {
                const ParameterInfo& parameter = parameters[p];
                // Each parameter takes its minimum, its maximum or a uniform value between them,
                // each with a chance of one in three. The bounds are therefore tried far more
                // often than uniform draws alone would.
                const int ends[] = {parameter.minimum, parameter.maximum,
                                    std::uniform_int_distribution<int>(parameter.minimum, parameter.maximum)(random)};
                invocation.SetValue(p, ends[std::uniform_int_distribution<int>(0, 2)(random)]);
            }
            // An invocation that Validate objects to is skipped; only invocations it accepts must
            // round-trip.
            if (invocation.Validate())
                continue;
            const std::string line = FormatCommandLine(invocation);
            // The line must hold no raw newline, since ParseScript would otherwise split it into
            // two lines.
            ASSERT_EQ(line.find('\n'), std::string::npos) << line;
            const ScriptParseResult script = ParseScript(line);
            ASSERT_TRUE(script.ok) << line << ": " << script.error;
            ASSERT_EQ(script.commands.size(), 1u) << line;
            // The parsed invocation must equal the one formatted, and formatting it again must
            // give the same text, so the format is canonical.
            ASSERT_EQ(script.commands[0].invocation, invocation) << line;
            ASSERT_EQ(FormatCommandLine(script.commands[0].invocation), line);
        }
    }
}

} // namespace

namespace {

// A text parameter of a command made for the test: a list of integers whose
// canonical wording has one blank between numbers.
struct ListParams {
    // The defaults are {1, 2} and 1, which is why the default text reads "1 2".
    std::vector<int> numbers{1, 2};
    int scale = 1;
    bool operator==(const ListParams&) const = default;
};

// Splits the text on whitespace with a stream, and each word must convert to an int over its whole
// length. The first word that does not is returned in a message, and "7 x" refuses "x". Numbers
// are appended to the vector passed in. Empty or all-blank text adds nothing and refuses nothing.
std::optional<CommandMessage> ReadList(std::string_view text, std::vector<int>& numbers)
{
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        int number = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        // The end check refuses a word with trailing characters such as "5x". from_chars itself
        // fails on a leading '+' or on a value beyond int.
        if (error != std::errc() || end != word.data() + word.size())
            return CommandMessage{CommandMessage::Kind::UnknownCommand, {}, {word}};
        numbers.push_back(number);
    }
    return std::nullopt;
}

// Joins the numbers with one blank between them and none at the ends; an empty vector gives an
// empty string.
std::string WriteList(const std::vector<int>& numbers)
{
    std::ostringstream text;
    for (std::size_t k = 0; k < numbers.size(); ++k)
        text << (k > 0 ? " " : "") << numbers[k];
    return text.str();
}

const TypedCommand<ListParams>& ListCommand()
{
    // A function-local static, so the command is built once, on first use. It writes nothing and
    // its run only succeeds. Its text parameter is read and written by ReadList and WriteList, and
    // scale is a number limited to 1..9.
    static const TypedCommand<ListParams> command({
        .name = "list",
        .writes = StorePart::Nothing,
        .parameters = {TextParameter<ListParams>("numbers", &ListParams::numbers, "N N ...", ReadList, WriteList),
                       NumberParameter("scale", &ListParams::scale, 1, 9)},
        .run = [](PictureStore&, const ListParams&, const CommandContext&) { return CommandOutcome::Ok(); },
    });
    return command;
}

TEST(Script, TextParametersReadRefuseAndWriteTheirCanonicalText)
{
    // Parameters come back in declared order, numbers first.
    const std::vector<ParameterInfo> parameters = ListCommand().Parameters();
    ASSERT_EQ(parameters.size(), 2u);
    const ParameterInfo& numbers = parameters[0];
    EXPECT_EQ(numbers.kind, ParameterKind::Text);
    EXPECT_EQ(parameters[1].kind, ParameterKind::Number);
    EXPECT_EQ(numbers.defaultText, "1 2");
    EXPECT_EQ(numbers.textForm, "N N ...");
    // The reader rewrites any accepted text in the canonical wording.
    EXPECT_EQ(numbers.readText("  7\t-3   4 ").canonical, "7 -3 4");
    // A refused reading has no canonical text and passes the reader's own message on as its
    // refusal.
    const TextReading refused = numbers.readText("7 x");
    EXPECT_FALSE(refused.canonical);
    EXPECT_EQ(refused.refusal, (CommandMessage{CommandMessage::Kind::UnknownCommand, {}, {"x"}}));

    // The default numbers hold a blank, so the formatted line quotes them.
    Invocation invocation = ListCommand()({});
    EXPECT_EQ(FormatCommandLine(invocation), "list numbers=\"1 2\" scale=1");
    // SetText returns nullopt when the reader accepts the text and a message when it refuses.
    EXPECT_EQ(invocation.SetText(0, "5  6 7"), std::nullopt);
    EXPECT_NE(invocation.SetText(0, "5 six"), std::nullopt) << "refused";
    EXPECT_EQ(invocation.Text(0), "5 6 7") << "a refused text leaves the value as it was";
    // A text parameter has no numeric value; Value reads 0 for it.
    EXPECT_EQ(invocation.Value(0), 0);
    EXPECT_EQ(FormatCommandLine(invocation), "list numbers=\"5 6 7\" scale=1");
    EXPECT_EQ(invocation.SetText(0, "42"), std::nullopt);
    EXPECT_EQ(FormatCommandLine(invocation), "list numbers=42 scale=1") << "quoted only when it needs it";
    EXPECT_EQ(invocation.SetText(0, ""), std::nullopt);
    // An empty text is written as "" so the parameter still appears on the line.
    EXPECT_EQ(FormatCommandLine(invocation), "list numbers=\"\" scale=1");
    EXPECT_THROW(invocation.SetText(1, "3"), std::logic_error) << "a number takes no text";
    // The numbers are now empty and scale is untouched at 1, which is what {{}, 1} builds.
    EXPECT_EQ(invocation, ListCommand()({{}, 1}));
}

// name="..." is one word, the value's quotes touching the "="; a quoted value
// reads as the same value unquoted, and a quoted word apart stays an argument.
TEST(Script, QuotedParameterValuesJoinTheirName)
{
    // A quoted value touching its '=' reads as the same value unquoted.
    EXPECT_EQ(ParseLine("linear a=\"5\" b=\"200\""), commands::Linear()({5, 200, 0, 0}));
    EXPECT_EQ(ParseLine("gradient operator=\"roberts\" t=7"),
              commands::Gradient()({GradientOperator::Roberts, 1, 7, 0, 0}));
    // Each refused line with the error text it must give, without the line prefix. A blank after
    // '=' leaves an empty value, quotes do not make "5 6" a number, a wholly quoted "a=5" is a
    // plain argument, and an unclosed value quote reports the same message as an unclosed path.
    const struct {
        const char* text;
        const char* expected;
    } refused[] = {
        {"linear a= \"5\"", "linear: a=: '' is not an integer"},
        {"linear a=\"5 6\"", "linear: a=5 6: '5 6' is not an integer"},
        {"linear \"a=5\"", "linear: unexpected argument 'a=5'"},
        {"save out=\"x y\"", "save: unexpected argument 'x y'"},
        {"linear a=\"5", "unterminated quoted path"},
    };
    for (auto [text, expected] : refused) {
        const ScriptParseResult script = ParseScript(text);
        EXPECT_FALSE(script.ok) << text;
        EXPECT_EQ(script.error, expected) << text;
    }
}

} // namespace
