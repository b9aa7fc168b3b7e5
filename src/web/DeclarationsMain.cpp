// dipwb-declarations: writes the command declarations, the dialogs and the
// main window's buttons as JSON, for the web page's build. With a path it
// writes that file (whole or not at all), otherwise standard output.
#include "engine/io/PictureFiles.h"
#include "web/DeclarationsJson.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]).empty()))) {
        std::cerr << "usage: dipwb-declarations [FILE]\n";
        return argc == 2 && std::string_view(argv[1]) == "--help" ? 0 : 2;
    }
    const std::string json = DeclarationsJson() + "\n";
    if (argc == 1) {
        std::cout << json;
        return std::cout.good() ? 0 : 1;
    }
    const Result<void> written = WriteTextReplacing(argv[1], json);
    if (!written.ok()) {
        std::cerr << "dipwb-declarations: "
                  << EnglishMessage(PictureFileError{PictureFileError::Action::Save, argv[1], written.failure().reason})
                  << '\n';
        return 1;
    }
    return 0;
}
