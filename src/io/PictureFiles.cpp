#include "io/PictureFiles.h"

#include "io/BmpCodec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

FileReason ErrnoText(int error) { return {FileReason::Kind::System, {error}, {std::strerror(error)}}; }

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

FileReason KindOfNonRegular(mode_t mode)
{
    return {S_ISDIR(mode) ? FileReason::Kind::Folder : FileReason::Kind::NotRegularFile, {}, {}};
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

FileReason FolderFailure(const std::string& folder, int error, const std::string& inTheWay = {})
{
    return {FileReason::Kind::FolderNotCreated, {error}, {folder, inTheWay, std::strerror(error)}};
}

// The folders from the top of a path down to the path itself ("a", "a/b",
// "a/b/c" for "a/b/c"); the root and empty components are not among them.
std::vector<std::string> FoldersDownTo(const std::string& folder)
{
    std::vector<std::string> folders;
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && (folders.empty() || folders.back() != prefix))
            folders.push_back(prefix);
        if (end == std::string::npos)
            break;
    }
    return folders;
}

} // namespace

std::string ParentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

Result<void> CreateMissingFolders(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return {};
    for (const std::string& step : FoldersDownTo(folder)) {
        if (::stat(step.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return Failure{FolderFailure(folder, ENOTDIR, step)};
            continue;
        }
        if (errno != ENOENT)
            return Failure{FolderFailure(folder, errno)};
        // Another process may make the same folder at the same moment.
        if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST)
            return Failure{FolderFailure(folder, errno)};
    }
    if (::stat(folder.c_str(), &info) != 0)
        return Failure{FolderFailure(folder, errno)};
    if (!S_ISDIR(info.st_mode))
        return Failure{FolderFailure(folder, ENOTDIR, folder)};
    return {};
}

std::optional<FileReason> FolderCreationProblem(const std::string& folder)
{
    std::string lastExisting = !folder.empty() && folder[0] == '/' ? "/" : ".";
    for (const std::string& step : FoldersDownTo(folder)) {
        struct stat info {};
        if (::stat(step.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return FolderFailure(folder, errno);
            // The rest is made inside the last folder that exists.
            if (::access(lastExisting.c_str(), W_OK | X_OK) != 0)
                return FolderFailure(folder, errno);
            return std::nullopt;
        }
        if (!S_ISDIR(info.st_mode))
            return FolderFailure(folder, ENOTDIR, step);
        lastExisting = step;
    }
    return std::nullopt;
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t limit)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0)
        return Failure{ErrnoText(errno)};
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return Failure{ErrnoText(errno)};
    if (!S_ISREG(info.st_mode))
        return Failure{KindOfNonRegular(info.st_mode)};
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return Failure{{FileReason::Kind::FileTooLarge, {static_cast<long long>(info.st_size)}, {}}};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    // The file may have grown since fstat: what follows is read in chunks and
    // appended, within the limit, so a file that has not grown (the usual
    // case) is never copied into a larger buffer.
    std::uint8_t chunk[65536];
    while (true) {
        const bool inPlace = filled < bytes.size();
        if (!inPlace && filled >= limit)
            break;
        std::uint8_t* target = inPlace ? bytes.data() + filled : chunk;
        const std::size_t room = inPlace ? bytes.size() - filled : std::min(sizeof chunk, limit - filled);
        const ssize_t got = ::read(fd.Get(), target, room);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Failure{ErrnoText(errno)};
        }
        if (got == 0)
            break;
        if (!inPlace)
            bytes.insert(bytes.end(), chunk, chunk + got);
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

Result<void> WriteFileReplacing(const std::string& requestedPath, std::span<const std::uint8_t> bytes)
{
    std::string path = requestedPath;
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat info {};
    if (Result<void> made = CreateMissingFolders(ParentFolder(path)); !made.ok())
        return made;
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return Failure{KindOfNonRegular(info.st_mode)};
        if (::access(path.c_str(), W_OK) != 0)
            return Failure{ErrnoText(errno)};
        // Replace what a symbolic link points to, not the link itself.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
        mode = info.st_mode & 07777;
    }
    std::string temporary = ParentFolder(path) + "/." + BaseName(path) + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return Failure{ErrnoText(errno)};
    auto fail = [&](int error) -> Result<void> {
        ::close(fd.Release());
        ::unlink(temporary.c_str());
        return Failure{ErrnoText(error)};
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(put);
    }
    if (::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0)
        return fail(errno);
    if (::close(fd.Release()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failure{ErrnoText(error)};
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failure{ErrnoText(error)};
    }
    return {};
}

Result<void> WriteTextReplacing(const std::string& path, std::string_view text)
{
    return WriteFileReplacing(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string WithDefaultExtension(const std::string& path)
{
    const std::string name = BaseName(path);
    const auto dot = name.find_last_of('.');
    if (name.empty() || dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return path + (!name.empty() && dot + 1 == name.size() ? "bmp" : ".bmp");
    return path;
}

std::string ExtensionOf(const std::string& path)
{
    const std::string name = BaseName(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return name.substr(dot);
}

SavedKind SavedKindOf(const std::string& path)
{
    std::string extension = ExtensionOf(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (extension == ".bmp")
        return SavedKind::Bmp;
    if (extension == ".png")
        return SavedKind::Png;
    if (extension == ".jpg" || extension == ".jpeg")
        return SavedKind::Jpeg;
    return SavedKind::Other;
}

std::string OpenErrorMessage(const std::string& path, const std::string& reason)
{
    return "Cannot open \"" + path + "\": " + reason;
}

std::string SaveErrorMessage(const std::string& path, const std::string& reason)
{
    return "Cannot save \"" + path + "\": " + reason;
}

Result<Bitmap> DecodeBmpBytes(std::span<const std::uint8_t> bytes, OpenFit fit)
{
    if (bytes.empty())
        return Failure{{FileReason::Kind::Empty, {}, {}}};
    return DecodeBmp(bytes, Bitmap::White, fit);
}

bool IsBmpFile(const std::string& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::uint8_t start[2] = {};
    return ::read(fd.Get(), start, sizeof start) == 2 && LooksLikeBmp(start);
}

Result<Bitmap> LoadBmpFile(const std::string& path, OpenFit fit)
{
    Result<std::vector<std::uint8_t>> file = ReadWholeFile(path, MaxPictureFileBytes);
    if (!file.ok())
        return std::move(file).failure();
    return DecodeBmpBytes(file.value(), fit);
}

Result<void> SavePictureFile(const std::string& path, const Bitmap& picture)
{
    if (picture.IsEmpty())
        return Failure{{FileReason::Kind::NothingToSave, {picture.Width(), picture.Height()}, {}}};
    const std::vector<std::uint8_t> bytes = EncodeBmp24(picture);
    return WriteFileReplacing(path, bytes);
}
