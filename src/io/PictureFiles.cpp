/*
 * Reads and writes picture files through POSIX calls, reporting each failure as a FileReason that
 * holds a kind, numbers and text arguments. Reading opens the file once, checks on that descriptor
 * that it is a regular file within a size limit, and reads it whole. Writing first creates the
 * path's missing folders, then follows links at the end of the path by hand to find the real
 * target and its mode, writes a hidden temporary beside that target, syncs it and renames it over
 * the target. Links that loop or lead into a missing folder get their own kinds so they can be
 * told apart from plain errors. Extension helpers and the BMP load and save functions are built on
 * these.
 */
#include "io/PictureFiles.h"

#include "io/BmpCodec.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

// The errno value is kept as the number and its text taken at once, before later calls can change
// errno.
FileReason ErrnoText(int error) { return {FileReason::Kind::System, {error}, {std::strerror(error)}}; }

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    // A negative descriptor from a failed open may be held; the destructor skips it.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor back without closing it, for callers that must see close's own result.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Folders get their own kind; FIFOs, devices, sockets and the like share NotRegularFile.
FileReason KindOfNonRegular(mode_t mode)
{
    return {S_ISDIR(mode) ? FileReason::Kind::Folder : FileReason::Kind::NotRegularFile, {}, {}};
}

// A path ending in a slash gives an empty name, which WithDefaultExtension relies on.
std::string BaseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask()
{
    // The mask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// inTheWay names the component that exists but is not a folder; it is empty for other errors.
FileReason FolderFailure(const std::string& folder, int error, const std::string& inTheWay = {})
{
    return {FileReason::Kind::FolderNotCreated, {error}, {folder, inTheWay, std::strerror(error)}};
}

// A path as a link's text names it: relative links start from the link's folder.
std::string LinkTarget(const std::string& link, const std::string& text)
{
    // For link "pics/l" with text "x.bmp" this gives "pics/x.bmp"; for "l" it gives "x.bmp"; for
    // "/l" it gives "/x.bmp".
    if (text.empty() || text[0] == '/')
        return text;
    const std::string folder = ParentFolder(link);
    if (folder == ".")
        return text;
    return folder == "/" ? "/" + text : folder + "/" + text;
}

// What the link at `path` holds, or "" when it is no link.
std::string ReadLink(const std::string& path)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    // readlink does not say when it truncates, so a result that fills the whole buffer counts as
    // too long and errno is set so callers can report it.
    if (length == static_cast<ssize_t>(text.size()))
        errno = ENAMETOOLONG;
    if (length <= 0 || length == static_cast<ssize_t>(text.size()))
        return {};
    text.resize(static_cast<std::size_t>(length));
    return text;
}

FileReason LinkLoop(const std::string& link) { return {FileReason::Kind::LinkLoop, {}, {link}}; }

FileReason LinkIntoMissingFolder(const std::string& link, const std::string& folder)
{
    return {FileReason::Kind::LinkFolderMissing, {}, {link, folder}};
}

// Why a folder on the way that stat could not follow (`error`) is a link
// leading nowhere or round in a loop; nothing when it is no link.
std::optional<FileReason> FolderLinkProblem(const std::string& step, int error)
{
    struct stat info {};
    // Only ENOENT and ELOOP can come from a link on the way, and lstat checks that the step itself
    // is a link rather than something above it.
    if ((error != ENOENT && error != ELOOP) || ::lstat(step.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return std::nullopt;
    if (error == ELOOP)
        return LinkLoop(step);
    return LinkIntoMissingFolder(step, LinkTarget(step, ReadLink(step)));
}

// The folders from the top of a path down to the path itself ("a", "a/b",
// "a/b/c" for "a/b/c"); the root and empty components are not among them.
std::vector<std::string> FoldersDownTo(const std::string& folder)
{
    std::vector<std::string> folders;
    // The search starts at 1 so a leading slash gives no empty prefix: "/a/b" gives "/a" and
    // "/a/b"; "/" and "" give nothing; "a//b" skips "a/", which ends in a slash.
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

// "x" gives ".", "/x" gives "/", "a/b" gives "a"; a trailing slash counts, so "a/b/" gives "a/b".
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
    // When the folder is already there nothing else is checked.
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return {};
    for (const std::string& step : FoldersDownTo(folder)) {
        if (::stat(step.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return Failure{FolderFailure(folder, ENOTDIR, step)};
            continue;
        }
        // errno is kept before FolderLinkProblem, whose lstat may overwrite it.
        const int error = errno;
        if (std::optional<FileReason> link = FolderLinkProblem(step, error))
            return Failure{*link};
        if (error != ENOENT)
            return Failure{FolderFailure(folder, error)};
        // Another process may make the same folder at the same moment.
        if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST)
            return Failure{FolderFailure(folder, errno)};
    }
    // mkdir's EEXIST is accepted even when the entry in the way is not a folder, and an empty step
    // list checks nothing, so the final stat is what confirms a folder now exists.
    if (::stat(folder.c_str(), &info) != 0)
        return Failure{FolderFailure(folder, errno)};
    if (!S_ISDIR(info.st_mode))
        return Failure{FolderFailure(folder, ENOTDIR, folder)};
    return {};
}

// Answers whether CreateMissingFolders would fail, without creating anything: it walks the same
// steps and, at the first missing one, needs write and search permission in the last folder that
// exists.
std::optional<FileReason> FolderCreationProblem(const std::string& folder)
{
    // When even the first step is missing, the folder it would be made in is the root for an
    // absolute path and the working folder otherwise.
    std::string lastExisting = !folder.empty() && folder[0] == '/' ? "/" : ".";
    for (const std::string& step : FoldersDownTo(folder)) {
        struct stat info {};
        if (::stat(step.c_str(), &info) != 0) {
            const int error = errno;
            if (std::optional<FileReason> link = FolderLinkProblem(step, error))
                return link;
            if (error != ENOENT)
                return FolderFailure(folder, error);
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
    // Checks run on the opened descriptor, so they describe the very file that is read.
    if (::fstat(fd.Get(), &info) != 0)
        return Failure{ErrnoText(errno)};
    if (!S_ISREG(info.st_mode))
        return Failure{KindOfNonRegular(info.st_mode)};
    // The size reported is the one fstat gave; nothing is read in that case.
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
        // A file that grows past the limit is cut there: with limit 100, fstat size 60 and 200
        // bytes on disk, 60 are read in place, then one chunk of 40, and 100 bytes come back.
        if (!inPlace && filled >= limit)
            break;
        std::uint8_t* target = inPlace ? bytes.data() + filled : chunk;
        const std::size_t room = inPlace ? bytes.size() - filled : std::min(sizeof chunk, limit - filled);
        const ssize_t got = ::read(fd.Get(), target, room);
        if (got < 0) {
            // A read interrupted by a signal is tried again rather than failing.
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
    // A file that shrank since fstat ends at the first zero read, and the buffer is cut to what
    // was filled.
    bytes.resize(filled);
    return bytes;
}

namespace {

// The file a write replaces, links followed: its folder, its name there and
// the mode the new file gets.
struct WriteTarget {
    std::string folder;
    std::string name;
    // Permission bits from the existing file, or 0666 less the umask for a new one, the same as an
    // open with O_CREAT and 0666 would give.
    mode_t mode = 0;
    bool exists = false;
};

// Follows the links at the end of the path, as opening it would, but also to
// a file not made yet. The kernel resolves the folders on the way.
Result<WriteTarget> ResolveWriteTarget(const std::string& path)
{
    std::string current = path;
    std::string lastLink;
    // Loops are found by device and inode, so different spellings of the same link are caught.
    std::vector<std::pair<dev_t, ino_t>> linksSeen;
    struct stat info {};
    while (true) {
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            const std::string folder = ParentFolder(current);
            struct stat folderInfo {};
            // A missing name reached through a link is reported against that link when the
            // target's folder is missing or not a folder.
            if (!lastLink.empty() && (error == ENOENT || error == ENOTDIR) &&
                (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)))
                return Failure{LinkIntoMissingFolder(lastLink, folder)};
            if (error != ENOENT)
                return Failure{ErrnoText(error)};
            // A missing name is a new file, created in the folder the last link points into.
            return WriteTarget{folder, BaseName(current), 0666 & ~CurrentUmask(), false};
        }
        if (!S_ISLNK(info.st_mode))
            break;
        const std::pair<dev_t, ino_t> link{info.st_dev, info.st_ino};
        if (std::find(linksSeen.begin(), linksSeen.end(), link) != linksSeen.end())
            return Failure{LinkLoop(current)};
        linksSeen.push_back(link);
        const std::string text = ReadLink(current);
        // ReadLink gives "" on failure, with errno from readlink or ENAMETOOLONG.
        if (text.empty())
            return Failure{ErrnoText(errno)};
        lastLink = current;
        current = LinkTarget(current, text);
    }
    if (!S_ISREG(info.st_mode))
        return Failure{KindOfNonRegular(info.st_mode)};
    // access checks with the real user ID; the existing file must be writable before anything is
    // written.
    if (::access(current.c_str(), W_OK) != 0)
        return Failure{ErrnoText(errno)};
    return WriteTarget{ParentFolder(current), BaseName(current), static_cast<mode_t>(info.st_mode & 07777), true};
}

} // namespace

Result<void> WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // Folders are created for the path as given, before any links at its end are followed.
    if (Result<void> made = CreateMissingFolders(ParentFolder(path)); !made.ok())
        return made;
    Result<WriteTarget> resolved = ResolveWriteTarget(path);
    if (!resolved.ok())
        return std::move(resolved).failure();
    const WriteTarget& target = resolved.value();
    // The temporary sits in the target's own folder, so the rename stays on one file system and
    // replaces the target in one step.
    const std::string temporaryPath = target.folder + "/." + target.name + ".XXXXXX";
    std::string temporary = temporaryPath;
    // mkostemp fills in the XXXXXX of temporary in place and creates the file with mode 0600;
    // fchmod later gives it the target's mode.
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return Failure{ErrnoText(errno)};
    // errno is read when fail is called, before close and unlink can change it; Release keeps the
    // destructor from closing a second time.
    auto fail = [&](int error) -> Result<void> {
        ::close(fd.Release());
        ::unlink(temporary.c_str());
        return Failure{ErrnoText(error)};
    };
    std::size_t written = 0;
    // write may put fewer bytes than asked, so the loop continues from where it stopped.
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(put);
    }
    // The data is synced before the rename, so the name never points at a file whose contents are
    // not yet on disk.
    if (::fchmod(fd.Get(), target.mode) != 0 || ::fsync(fd.Get()) != 0)
        return fail(errno);
    // Errors from close count too, and the temporary is removed when it fails.
    if (::close(fd.Release()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failure{ErrnoText(error)};
    }
    // Readers of the target see either the old file or the complete new one.
    if (::rename(temporary.c_str(), (target.folder + "/" + target.name).c_str()) != 0) {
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
    // "pic" gives "pic.bmp", "pic." gives "pic.bmp", ".hidden" gives ".hidden.bmp", "dir/" gives
    // "dir/.bmp"; "a.png" is kept as it is.
    if (name.empty() || dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return path + (!name.empty() && dot + 1 == name.size() ? "bmp" : ".bmp");
    return path;
}

std::string ExtensionOf(const std::string& path)
{
    const std::string name = BaseName(path);
    const auto dot = name.find_last_of('.');
    // The dot is kept: "a.b.PNG" gives ".PNG"; a name whose only dot leads, like ".bmp", has no
    // extension.
    if (dot == std::string::npos || dot == 0)
        return {};
    return name.substr(dot);
}

SavedKind SavedKindOf(const std::string& path)
{
    std::string extension = ExtensionOf(path);
    // ASCII letters only, whatever the locale.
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
    // An empty file is reported as Empty before the decoder sees it.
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
    // Only the first two bytes are read; a file that cannot be opened, is not regular or is
    // shorter gives false.
    return ::read(fd.Get(), start, sizeof start) == 2 && LooksLikeBmp(start);
}

Result<Bitmap> LoadBmpFile(const std::string& path, OpenFit fit)
{
    // The file is refused above MaxPictureFileBytes before any byte is decoded.
    Result<std::vector<std::uint8_t>> file = ReadWholeFile(path, MaxPictureFileBytes);
    if (!file.ok())
        return std::move(file).failure();
    return DecodeBmpBytes(file.value(), fit);
}

Result<void> SavePictureFile(const std::string& path, const Bitmap& picture)
{
    // An empty picture is refused with its width and height; otherwise a 24-bit BMP is written,
    // whatever the path's extension.
    if (picture.IsEmpty())
        return Failure{{FileReason::Kind::NothingToSave, {picture.Width(), picture.Height()}, {}}};
    const std::vector<std::uint8_t> bytes = EncodeBmp24(picture);
    return WriteFileReplacing(path, bytes);
}
