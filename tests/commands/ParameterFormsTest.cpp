#include "engine/commands/Commands.h"
#include "engine/commands/ParameterForms.h"
#include "engine/commands/Script.h"

#include <gtest/gtest.h>

namespace {

struct Press {
    enum class Kind { Type, Step, Choose } kind;
    std::string control;
    std::string text = {}; // typed
    int number = 0;        // steps, or the item chosen
};
Press Type(std::string control, std::string text) { return {Press::Kind::Type, std::move(control), std::move(text)}; }
Press Step(std::string control, int steps) { return {Press::Kind::Step, std::move(control), {}, steps}; }
Press Choose(std::string control, int item) { return {Press::Kind::Choose, std::move(control), {}, item}; }

struct FormCase {
    std::string name;
    std::string command;
    std::vector<Press> presses;
    std::string line; // what the confirm button runs then
};

class ParameterFormCoupling : public testing::TestWithParam<FormCase> {};

// The forms behave as the desktop's dialogs: typed values couple the others,
// choosing the filter's operation starts its distances afresh with limits,
// a text that is no integer reads as the minimum, steps stop at the limits.
TEST_P(ParameterFormCoupling, GivesWhatTheDialogGives)
{
    ParameterForm form(*FormOf(GetParam().command));
    for (const Press& press : GetParam().presses) {
        const bool done = press.kind == Press::Kind::Type   ? form.Type(press.control, press.text)
                          : press.kind == Press::Kind::Step ? form.Step(press.control, press.number)
                                                            : form.Choose(press.control, press.number);
        ASSERT_TRUE(done) << press.control;
    }
    form.CommitAll();
    EXPECT_EQ(FormatCommandLine(form.Params()), GetParam().line);
}

const FormCase Cases[] = {
    {"LinearRaisesB", "linear", {Type("a", "120")}, "linear a=120 b=120 c=0 d=0"},
    {"LinearLowersA", "linear", {Type("b", "200"), Type("a", "150"), Type("b", "90")}, "linear a=90 b=90 c=0 d=0"},
    // b stops at 255, and coupled back, a comes down to it.
    {"LinearCouplesBackWhatItLimits", "linear", {Type("a", "300")}, "linear a=255 b=255 c=0 d=0"},
    {"NotAnIntegerReadsAsTheMinimum",
     "nonlinear",
     {Type("b", "x7"), Type("d", " +12 ")},
     "nonlinear curve=log a=0 b=1 c=1 d=12"},
    {"StepsStopAtTheLimits", "resize", {Type("a", "1024"), Step("a", 1), Step("b", -1)}, "resize width=1024 height=0"},
    {"FilterStartsUnlimited",
     "frequency-filter",
     {Type("dd0", "-5000"), Type("n", "77")},
     "frequency-filter filter=ideal operation=smooth d0=-5000 d1=1 n=77 distance=corner"},
    {"FilterSmoothingKeepsD0BelowD1",
     "frequency-filter",
     {Type("dd0", "10")},
     "frequency-filter filter=ideal operation=smooth d0=10 d1=11 n=0 distance=corner"},
    {"FilterSharpeningStartsAfresh",
     "frequency-filter",
     {Type("dd0", "10"), Choose("caozuo", 1)},
     "frequency-filter filter=ideal operation=sharpen d0=0 d1=1 n=0 distance=corner"},
    // D1 254 pushes D0 to its limit 254, which pushes D1 back to 253; the
    // step then meets D0 at 254, which cannot go higher.
    {"FilterSharpeningKeepsD0AboveD1WithinTheLimits",
     "frequency-filter",
     {Choose("caozuo", 1), Type("dd1", "254"), Step("dd1", 1)},
     "frequency-filter filter=ideal operation=sharpen d0=254 d1=254 n=0 distance=corner"},
    // Back to smoothing, D1 is set before its new limits: it stays at 1.
    {"FilterBackToSmoothing",
     "frequency-filter",
     {Choose("caozuo", 1), Choose("caozuo", 0)},
     "frequency-filter filter=ideal operation=smooth d0=1 d1=1 n=0 distance=corner"},
    {"GradientMethodCountsFromOne",
     "gradient",
     {Choose("RadioGroup1", 4), Choose("RadioGroup2", 1)},
     "gradient operator=roberts method=5 t=0 lg=0 lb=0"},
    {"PseudoColourChannels",
     "frequency-pseudo-colour",
     {Choose("RadioGroup2", 0), Choose("distance", 1)},
     "frequency-pseudo-colour red=low green=low blue=band distance=centred"},
    {"LaplacianStartsAtFMinusV2f", "laplacian", {Choose("RadioGroup1", 0)}, "laplacian result=v2f"},
};
INSTANTIATE_TEST_SUITE_P(Forms, ParameterFormCoupling, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST(ParameterForm, RefusesControlsItHasNot)
{
    ParameterForm form(*FormOf("frequency-filter"));
    EXPECT_FALSE(form.Type("caozuo", "1"));
    EXPECT_FALSE(form.Choose("dd0", 0));
    EXPECT_FALSE(form.Choose("caozuo", 2));
    EXPECT_FALSE(form.Step("nothing", 1));
    EXPECT_EQ(FormOf("fft"), nullptr);
}

} // namespace
