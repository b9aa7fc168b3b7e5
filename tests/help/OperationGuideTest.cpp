#include "TestSupport.h"
#include "batch/BatchRunner.h"
#include "engine/commands/Commands.h"
#include "engine/commands/MainButtons.h"
#include "engine/commands/Script.h"
#include "engine/help/OperationGuide.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

TEST(OperationGuide, EveryButtonLeadsToOnePageAndEveryPageToAButton)
{
    for (const MainButton& button : MainButtons()) {
        const GuidePage* page = GuidePageOfButton(button.name);
        ASSERT_NE(page, nullptr) << button.name;
        // A command button's dialog finds the same page by its command (F1).
        if (!button.command.empty()) {
            EXPECT_EQ(GuidePageOfCommand(button.command), page) << button.name;
        }
    }
    std::set<std::string> ids;
    for (const GuidePage& page : GuidePages()) {
        EXPECT_TRUE(ids.insert(page.id).second) << "twice: " << page.id;
        ASSERT_FALSE(page.buttons.empty()) << page.id;
        for (const std::string& button : page.buttons)
            EXPECT_NE(FindMainButton(button), nullptr) << page.id << ": " << button;
        // What is pressed after the script opens a window: it runs no command.
        if (!page.then.empty()) {
            const MainButton* then = FindMainButton(page.then);
            ASSERT_NE(then, nullptr) << page.id;
            EXPECT_TRUE(then->command.empty() || then->command == "save") << page.id;
        }
    }
    EXPECT_EQ(FindGuidePage("no-such-page"), nullptr);
    EXPECT_EQ(GuidePageOfButton("Form1"), nullptr);
}

TEST(OperationGuide, EveryPageHasEverySectionInBothLanguages)
{
    for (const GuidePage& page : GuidePages()) {
        for (const BilingualText* text : {&page.title, &page.formula, &page.look}) {
            EXPECT_FALSE(text->zh.empty()) << page.id;
            EXPECT_FALSE(text->en.empty()) << page.id;
            // The Chinese page is written in Chinese, not left as a copy of the English.
            EXPECT_NE(text->zh, text->en) << page.id;
            // A stray heading would have been swallowed into a section.
            EXPECT_EQ(text->zh.find("\n#"), std::string::npos) << page.id;
            EXPECT_EQ(text->en.find("\n#"), std::string::npos) << page.id;
        }
    }
}

TEST(OperationGuide, ScriptLinesAreCanonicalAndRunOnTheBuiltInPicture)
{
    TemporaryFolder folder;
    for (const GuidePage& page : GuidePages()) {
        SCOPED_TRACE(page.id);
        const ScriptParseResult parsed = ParseScript(page.ScriptText());
        ASSERT_TRUE(parsed.ok) << "line " << parsed.errorLine << ": " << parsed.error;
        ASSERT_EQ(parsed.commands.size(), page.script.size());
        for (std::size_t i = 0; i < page.script.size(); ++i)
            EXPECT_EQ(FormatCommandLine(parsed.commands[i].invocation), page.script[i]);
        // A command's page runs that command last (after the FFT it needs).
        if (FindCommand(page.id) != nullptr && page.id != "open" && page.id != "save") {
            EXPECT_EQ(parsed.commands.back().invocation.Name(), page.id);
        }

        // The batch runner starts from the built-in picture, as the run button does.
        const std::string script = folder.File(page.id + ".txt");
        const std::string text = page.ScriptText() + "save " + folder.File(page.id + ".bmp") + "\n";
        WriteBytes(script, std::vector<std::uint8_t>(text.begin(), text.end()));
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunBatch({script}, in, out, err, CommandContext{}), BatchSucceeded) << err.str();
        EXPECT_TRUE(FileExists(folder.File(page.id + ".bmp")));
    }
}

} // namespace
