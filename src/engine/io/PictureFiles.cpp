#include "engine/io/PictureFiles.h"

#include "engine/io/BmpCodec.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

#if defined(__EMSCRIPTEN__)
// Emscripten's file layer under Node drops O_NONBLOCK, so opening a FIFO
// would wait for a writer: there the kind of file is checked before it is
// opened (and again after, from the open file).
std::optional<FileReason> NonRegularBeforeOpening(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return KindOfNonRegular(info.st_mode);
    return std::nullopt;
}
#endif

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

// A path as a link's text names it: relative links start from the link's folder.
std::string LinkTarget(const std::string& link, const std::string& text)
{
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
        const int error = errno;
        if (std::optional<FileReason> link = FolderLinkProblem(step, error))
            return Failure{*link};
        if (error != ENOENT)
            return Failure{FolderFailure(folder, error)};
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
#if defined(__EMSCRIPTEN__)
    if (const std::optional<FileReason> reason = NonRegularBeforeOpening(path))
        return Failure{*reason};
#endif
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

namespace {

std::atomic<bool> namedTemporariesOnly{false};

// The file a write replaces, links followed: its folder, its name there and
// the mode the new file gets.
struct WriteTarget {
    std::string folder;
    std::string name;
    mode_t mode = 0;
    bool exists = false;
};

// Follows the links at the end of the path, as opening it would, but also to
// a file not made yet. The kernel resolves the folders on the way.
Result<WriteTarget> ResolveWriteTarget(const std::string& path)
{
    std::string current = path;
    std::string lastLink;
    std::vector<std::pair<dev_t, ino_t>> linksSeen;
    struct stat info {};
    while (true) {
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            const std::string folder = ParentFolder(current);
            struct stat folderInfo {};
            if (!lastLink.empty() && (error == ENOENT || error == ENOTDIR) &&
                (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)))
                return Failure{LinkIntoMissingFolder(lastLink, folder)};
            if (error != ENOENT)
                return Failure{ErrnoText(error)};
            return WriteTarget{folder, BaseName(current), 0666 & ~CurrentUmask(), false};
        }
        if (!S_ISLNK(info.st_mode))
            break;
        const std::pair<dev_t, ino_t> link{info.st_dev, info.st_ino};
        if (std::find(linksSeen.begin(), linksSeen.end(), link) != linksSeen.end())
            return Failure{LinkLoop(current)};
        linksSeen.push_back(link);
        const std::string text = ReadLink(current);
        if (text.empty())
            return Failure{ErrnoText(errno)};
        lastLink = current;
        current = LinkTarget(current, text);
    }
    if (!S_ISREG(info.st_mode))
        return Failure{KindOfNonRegular(info.st_mode)};
    if (::access(current.c_str(), W_OK) != 0)
        return Failure{ErrnoText(errno)};
    return WriteTarget{ParentFolder(current), BaseName(current), static_cast<mode_t>(info.st_mode & 07777), true};
}

// The one temporary name of a target where files cannot be unnamed:
// ".NAME.dipwb-tmp", the name shortened at a character's start to fit.
std::string TemporaryNameOf(const std::string& name)
{
    static constexpr std::string_view suffix = ".dipwb-tmp";
    std::size_t keep = std::min(name.size(), NAME_MAX - 1 - suffix.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    std::string temporary = ".";
    temporary.append(name, 0, keep).append(suffix);
    return temporary;
}

// Writes every byte, gives the file its mode and syncs it; 0 or the errno.
int FillAndSync(int fd, std::span<const std::uint8_t> bytes, mode_t mode)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<std::size_t>(put);
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

void LockWaiting(int fd)
{
    // Without locks (some network file systems) writers of one target are
    // not kept apart, as before; the write itself still goes ahead.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Gives an unnamed file a name in the folder; 0 or the errno. The /proc way
// needs no privilege; AT_EMPTY_PATH serves where /proc is not mounted.
int LinkUnnamed(int fd, int folder, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Whoever holds the temporary name renames it before letting go of its lock;
// a name still on a file nobody holds was left by a writer that was killed,
// and goes. Waits while another writer of the same target is at work, or
// with `wait` false leaves the name to it.
Result<void> ClearTemporaryName(int folder, const std::string& temporary, bool wait)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int opened = ::openat(folder, temporary.c_str(), O_RDONLY | flags);
    if (opened < 0 && errno == EACCES) // the mode of a write-only target
        opened = ::openat(folder, temporary.c_str(), O_WRONLY | flags);
    FileDescriptor held(opened);
    if (held.Get() < 0) {
        if (errno == ENOENT)
            return {};
        // Not a file of ours (a link of that name): the name is ours to take.
        if (errno == ELOOP && ::unlinkat(folder, temporary.c_str(), 0) == 0)
            return {};
        return Failure{ErrnoText(errno)};
    }
    if (!wait && ::flock(held.Get(), LOCK_EX | LOCK_NB) != 0)
        return {};
    if (wait)
        LockWaiting(held.Get());
    struct stat mine {};
    struct stat named {};
    if (::fstat(held.Get(), &mine) == 0 && ::fstatat(folder, temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(mine, named) && ::unlinkat(folder, temporary.c_str(), 0) != 0 && errno != ENOENT)
        return Failure{ErrnoText(errno)};
    return {};
}

// Enough for any number of writers of one target queueing at its name.
constexpr int MaxNameAttempts = 1000;

// Writes through an unnamed file; nothing when the file system has none, or
// they cannot be given a name here.
std::optional<Result<void>> WriteThroughUnnamedFile(int folder, const WriteTarget& target,
                                                    std::span<const std::uint8_t> bytes)
{
    if (namedTemporariesOnly)
        return std::nullopt;
    FileDescriptor fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, target.mode));
    if (fd.Get() < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        return Failure{ErrnoText(errno)};
    }
    if (const int error = FillAndSync(fd.Get(), bytes, target.mode))
        return Failure{ErrnoText(error)};
    // Held until the temporary name below is gone again.
    LockWaiting(fd.Get());
    const auto cannotLink = [](int error) { return error == ENOENT || error == EPERM || error == EOPNOTSUPP; };
    if (!target.exists) {
        // A new file takes its name at once, whole; there is nothing to replace.
        const int linked = LinkUnnamed(fd.Get(), folder, target.name);
        if (linked == 0) {
            // One a killed writer left before the target went away.
            static_cast<void>(ClearTemporaryName(folder, TemporaryNameOf(target.name), false));
            return Result<void>();
        }
        if (cannotLink(linked))
            return std::nullopt;
        if (linked != EEXIST)
            return Failure{ErrnoText(linked)};
    }
    // No call gives an unnamed file a name that is taken: it is linked under
    // the temporary name and renamed over the target, a moment apart.
    const std::string temporary = TemporaryNameOf(target.name);
    for (int attempt = 0;; ++attempt) {
        const int linked = LinkUnnamed(fd.Get(), folder, temporary);
        if (linked == 0)
            break;
        if (cannotLink(linked))
            return std::nullopt;
        if (linked != EEXIST || attempt == MaxNameAttempts)
            return Failure{ErrnoText(linked)};
        if (Result<void> cleared = ClearTemporaryName(folder, temporary, true); !cleared.ok())
            return cleared;
    }
    if (::renameat(folder, temporary.c_str(), folder, target.name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        return Failure{ErrnoText(error)};
    }
    return Result<void>();
}

// Writes through the target's one temporary name, taking over one that a
// killed writer left.
Result<void> WriteThroughNamedFile(int folder, const WriteTarget& target, std::span<const std::uint8_t> bytes)
{
    const std::string temporary = TemporaryNameOf(target.name);
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        FileDescriptor fd(::openat(folder, temporary.c_str(),
                                   O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, target.mode));
        if (fd.Get() < 0) {
            // Something of that name we cannot write into (a link, a pipe, a
            // file left with a mode that keeps us out) is no write of ours: it goes.
            const int error = errno;
            if ((error == ELOOP || error == ENXIO || error == EACCES) && ::unlinkat(folder, temporary.c_str(), 0) == 0)
                continue;
            return Failure{ErrnoText(error)};
        }
        LockWaiting(fd.Get());
        struct stat mine {};
        struct stat named {};
        if (::fstat(fd.Get(), &mine) != 0)
            return Failure{ErrnoText(errno)};
        // The writer waited for has renamed the file: the name is free again.
        if (::fstatat(folder, temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(mine, named))
            continue;
        // A file left by a killed writer is emptied and used again, unless it
        // is someone else's or has other names.
        if (!S_ISREG(mine.st_mode) || mine.st_nlink != 1 || mine.st_uid != ::geteuid()) {
            if (::unlinkat(folder, temporary.c_str(), 0) != 0)
                return Failure{ErrnoText(errno)};
            continue;
        }
        int error = ::ftruncate(fd.Get(), 0) == 0 ? FillAndSync(fd.Get(), bytes, target.mode) : errno;
        if (error == 0 && ::renameat(folder, temporary.c_str(), folder, target.name.c_str()) != 0)
            error = errno;
        if (error != 0) {
            ::unlinkat(folder, temporary.c_str(), 0);
            return Failure{ErrnoText(error)};
        }
        return {};
    }
    return Failure{ErrnoText(EEXIST)};
}

} // namespace

void UseNamedTemporaryFilesOnly(bool only) { namedTemporariesOnly = only; }

Result<void> WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (Result<void> made = CreateMissingFolders(ParentFolder(path)); !made.ok())
        return made;
    Result<WriteTarget> resolved = ResolveWriteTarget(path);
    if (!resolved.ok())
        return std::move(resolved).failure();
    const WriteTarget& target = resolved.value();
    FileDescriptor folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return Failure{ErrnoText(errno)};
    std::optional<Result<void>> written = WriteThroughUnnamedFile(folder.Get(), target, bytes);
    if (!written)
        written = WriteThroughNamedFile(folder.Get(), target, bytes);
    if (!written->ok())
        return *written;
    // The new name is only as durable as the folder that holds it. Some file
    // systems cannot sync a folder; theirs is as safe as they make it.
    if (::fsync(folder.Get()) != 0 && errno != EINVAL && errno != EROFS && errno != EOPNOTSUPP)
        return Failure{ErrnoText(errno)};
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
#if defined(__EMSCRIPTEN__)
    if (NonRegularBeforeOpening(path))
        return false;
#endif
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
