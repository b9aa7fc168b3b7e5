/*
 * Checks that the JSON GuideJson() writes mirrors GuidePages() page by page, in the same order:
 * each page's id, buttons, script lines and next page, and both languages of its title, formula
 * and look.
 */
#include "engine/help/OperationGuide.h"
#include "web/GuideJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(GuideJson, HoldsEveryPageWithItsTextsScriptAndButtons)
{
    const nlohmann::json guide = nlohmann::json::parse(GuideJson());
    const std::vector<GuidePage>& pages = GuidePages();
    // ASSERT rather than EXPECT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(guide.at("pages").size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const nlohmann::json& page = guide["pages"][i];
        SCOPED_TRACE(pages[i].id);
        EXPECT_EQ(page.at("id"), pages[i].id);
        EXPECT_EQ(page.at("buttons").get<std::vector<std::string>>(), pages[i].buttons);
        EXPECT_EQ(page.at("script").get<std::vector<std::string>>(), pages[i].script);
        EXPECT_EQ(page.at("then"), pages[i].then);
        // Each text is reached through a pointer, so one pair of checks covers all three, and the
        // key in the failure message names the one that differed.
        for (const auto& [key, text] : {std::pair{"title", &pages[i].title}, std::pair{"formula", &pages[i].formula},
                                        std::pair{"look", &pages[i].look}}) {
            EXPECT_EQ(page.at(key).at("zh"), text->zh) << key;
            EXPECT_EQ(page.at(key).at("en"), text->en) << key;
        }
    }
}

} // namespace
