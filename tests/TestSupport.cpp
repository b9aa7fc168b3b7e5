/*
 * Helpers that the tests share for files, folders and pictures. TemporaryFolder creates a uniquely
 * named folder under the system temporary directory and deletes it, with everything inside, when
 * it goes out of scope. The byte and text functions read or write a whole file in one call, and
 * the picture functions build Bitmaps one pixel at a time from a colour function. MakeFifo works
 * natively, and under WebAssembly it calls Node's child_process to run the system mkfifo.
 * EnvironmentNumber reads a decimal number from the environment, or returns the fallback when the
 * variable is unset.
 */
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <cstdlib>
#include <sys/stat.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp replaces the six trailing X's in place, so the pattern must be a writable buffer. On
    // success the created folder's name is left in pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "dipwb-test-XXXXXX").string();
    // When mkdtemp fails nothing is created and the constructor throws, so no destructor runs for
    // a folder that does not exist.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Every filesystem call takes this error_code, so the destructor never throws; a permission
    // change or removal that fails is skipped silently.
    std::error_code ignored;
    // Give back write permission that a test took away, so everything can go.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    // The recursive iterator yields only the entries below path_, so the root's own permissions
    // are restored separately before remove_all.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    // A stream that failed to open ignores the write and stays failed, so the single check after
    // the write catches a bad path as well as a short write.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives a stream that reads nothing, so the result is an empty
    // vector and no error is raised.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path)
{
    // Opened in binary mode so that CRLF line ends reach the test unchanged.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

Bitmap MakePicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour)
{
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, colour(x, y));
    return picture;
}

Bitmap PatternPicture(int width, int height)
{
    return MakePicture(width, height, [](int x, int y) {
        // Each channel is masked to 0..255. Example: at (1, 2) red is (7 + 2) & 0xFF = 9, green is
        // (10 + 3 + 1) = 14 and blue is (2 + 11) = 13.
        return Bitmap::Rgb((x * 7 + y) & 0xFF, (y * 5 + 3 * x + 1) & 0xFF, (x * y + 11) & 0xFF);
    });
}

bool MakeFifo(const std::string& path)
{
#if defined(__EMSCRIPTEN__)
    // Runs on the main thread, where require('child_process') is available under Node; the script
    // returns 1 when mkfifo exits cleanly and 0 when it throws.
    return MAIN_THREAD_EM_ASM_INT(
               {
                   try {
                       require('child_process').execFileSync('mkfifo', [ '-m', '600', UTF8ToString($0) ]);
                       return 1;
                   } catch (error) {
                       return 0;
                   }
               },
               path.c_str()) == 1;
#else
    // mkfifo returns 0 on success; mode 0600 gives read and write to the owner only.
    return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

int EntriesIn(const std::string& folder)
{
    int entries = 0;
    // directory_iterator skips "." and "..", and it throws when the folder is missing.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    return entries;
}

unsigned long EnvironmentNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    // strtoul with base 10. A variable that is set but holds no digits gives 0, not the fallback.
    return text ? std::strtoul(text, nullptr, 10) : fallback;
}
