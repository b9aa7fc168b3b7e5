#pragma once

#include <string_view>
#include <vector>

// The operation guide's page files as the build embedded them
// (src/engine/help/pages): each by its file name, with its UTF-8 text.
struct GuideFile {
    std::string_view name;
    std::string_view text;
};

const std::vector<GuideFile>& GuideFiles();
