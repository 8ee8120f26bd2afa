#include "platform/core/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace {

int g_lastError = 0;
FileStepHook g_stepHook;

bool Fail(int error) {
    g_lastError = error ? error : EIO;
    return false;
}

bool Succeed() {
    g_lastError = 0;
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes a rename or removal in the folder durable.
bool SyncFolder(const std::string& path) {
    if (!FileStep("sync folder", path.c_str()))
        return false;
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

bool SyncFile(const char* path) {
    if (!FileStep("sync", path)) {
        errno = EIO;
        return false;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

bool IsRegularFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Copies the whole source into fd; false with errno set on a read or write error.
bool CopyData(int source, int fd) {
    char buffer[65536];
    for (;;) {
        ssize_t got = read(source, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (!WriteAll(fd, buffer, got))
            return false;
    }
}

// A new, empty, uniquely named file beside path; its name goes into tempPath.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
    std::string pattern = path + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        tempPath = name.data();
    return fd;
}

// The process's umask, read from /proc without changing it; where /proc does not tell, set and put
// back.
mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(value);
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Gives the new file fd the access of the file it replaces (replaced), or that of a new file made like
// `like`, or that of a plain new file. Owner and group are given as far as the user may; where the
// group stays another, its permissions go, so that no one gains access the old file did not give.
bool GiveAccess(int fd, const struct stat* replaced, const FileAccess* like) {
    const mode_t newFileMode = 0666 & ~CurrentUmask();
    if (!replaced && !like)
        return fchmod(fd, newFileMode) == 0;
    mode_t mode = replaced ? replaced->st_mode & 07777 : (like->mode & newFileMode);
    const gid_t group = replaced ? replaced->st_gid : like->group;
    struct stat now;
    if (fstat(fd, &now) != 0)
        return false;
    if (replaced && now.st_uid != replaced->st_uid)
        (void)!fchown(fd, replaced->st_uid, group);
    if (fstat(fd, &now) != 0)
        return false;
    if (now.st_gid != group && fchown(fd, static_cast<uid_t>(-1), group) != 0)
        mode &= ~static_cast<mode_t>(S_IRWXG);
    return fchmod(fd, mode) == 0;
}

// A name for fd's unnamed file that linkat can follow, when the system gives one.
std::string UnnamedFileLink(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    return access(link.c_str(), F_OK) == 0 ? link : std::string();
}

bool LinkUnnamed(const std::string& unnamed, const std::string& name) {
    return linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file its name: the target's when nothing holds it (linkat refuses an existing
// name, so a file that appeared meanwhile is not overwritten), else a temporary name beside the
// target that one rename then puts in the target's place.
bool PlaceUnnamedFile(const std::string& unnamed, const std::string& target, bool failIfExists,
                      std::string& tempPath) {
    if (LinkUnnamed(unnamed, target))
        return true;
    if (errno != EEXIST || failIfExists)
        return false;
    bool linked = false;
    for (int attempt = 0; !linked && attempt < 100; ++attempt) {
        const int claim = CreateTempBeside(target, tempPath);
        if (claim < 0)
            return false;
        close(claim);
        unlink(tempPath.c_str());
        linked = LinkUnnamed(unnamed, tempPath);
        if (!linked && errno != EEXIST)
            return false;
    }
    return linked && rename(tempPath.c_str(), target.c_str()) == 0;
}

// Puts the named temporary file in the target's place; with failIfExists only where nothing is.
bool PlaceNamedFile(const std::string& tempPath, const std::string& target, bool failIfExists) {
    if (!failIfExists)
        return rename(tempPath.c_str(), target.c_str()) == 0;
    const bool linked = link(tempPath.c_str(), target.c_str()) == 0;
    const int error = errno;
    unlink(tempPath.c_str());
    errno = error;
    return linked;
}

} // namespace

bool FollowLinks(const char* path, std::string& target) {
    if (!path)
        return Fail(EINVAL);
    target = path;
    // As many links as the system itself follows before it gives up with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return Succeed();
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4095) + 1);
        const ssize_t length = readlink(target.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size())
            return Fail(length < 0 ? errno : ENAMETOOLONG);
        std::string next(buffer.data(), static_cast<size_t>(length));
        target = next[0] == '/' ? next : FolderOf(target) + "/" + next;
    }
    return Fail(ELOOP);
}

bool WriteWholeFile(const char* path, const std::function<bool(int fd)>& write, const char* step,
                    const FileAccess* like, bool failIfExists) {
    std::string target;
    if (!FollowLinks(path, target))
        return false;
    struct stat old;
    const bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    if (replacing && failIfExists)
        return Fail(EEXIST);

    // Private while it is written where it takes on another file's access.
    const mode_t createMode = replacing || like ? 0600 : 0666;
    std::string tempPath;
    int fd = open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    const std::string unnamed = fd >= 0 ? UnnamedFileLink(fd) : std::string();
    if (fd >= 0 && unnamed.empty())
        close(fd);
    if (unnamed.empty())
        fd = CreateTempBeside(target, tempPath);
    if (fd < 0)
        return Fail(errno);

    bool written = write(fd);
    int error = errno;
    written = written && GiveAccess(fd, replacing ? &old : nullptr, like) && fsync(fd) == 0;
    if (!written)
        error = errno;
    if (written && !FileStep(step, target.c_str())) {
        written = false;
        error = EIO;
    }
    if (written) {
        written = unnamed.empty() ? PlaceNamedFile(tempPath, target, failIfExists)
                                  : PlaceUnnamedFile(unnamed, target, failIfExists, tempPath);
        error = errno;
    }
    close(fd);
    if (!written) {
        if (!tempPath.empty())
            unlink(tempPath.c_str());
        return Fail(error);
    }
    SyncFolder(target);
    return Succeed();
}

uint32_t GetFileAttributesA(const char* path) {
    struct stat info;
    if (!path || stat(path, &info) != 0) {
        Fail(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    Succeed();
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return access(path, W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

bool CopyFileA(const char* existing, const char* target, bool failIfExists) {
    if (!existing || !target)
        return Fail(EINVAL);
    int source = open(existing, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return Fail(errno);
    struct stat info;
    if (fstat(source, &info) != 0) {
        int error = errno;
        close(source);
        return Fail(error);
    }
    if (!S_ISREG(info.st_mode)) {
        close(source);
        return Fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    const FileAccess like{info.st_uid, info.st_gid, static_cast<uint32_t>(info.st_mode & 07777)};
    const bool copied = WriteWholeFile(
        target, [source](int fd) { return CopyData(source, fd); }, "copy", &like, failIfExists);
    const int error = g_lastError;
    close(source);
    return copied ? Succeed() : Fail(error);
}

bool DeleteFileA(const char* path) {
    if (!path)
        return Fail(EINVAL);
    struct stat info;
    if (lstat(path, &info) != 0)
        return Fail(errno);
    if (S_ISDIR(info.st_mode))
        return Fail(EISDIR);
    if (!FileStep("delete", path))
        return Fail(EIO);
    if (unlink(path) != 0)
        return Fail(errno);
    SyncFolder(path);
    return Succeed();
}

bool ReplaceFileA(const char* replacedName, const char* replacement, const char* backup, uint32_t) {
    if (!replacedName || !replacement)
        return Fail(EINVAL);
    std::string target;
    if (!FollowLinks(replacedName, target))
        return false;
    const char* const replaced = target.c_str();
    struct stat old;
    if (stat(replaced, &old) != 0 || !S_ISREG(old.st_mode) || !IsRegularFile(replacement))
        return Fail(ENOENT);
    const int replacementFd = open(replacement, O_RDONLY | O_CLOEXEC);
    if (replacementFd < 0)
        return Fail(errno);
    const bool carried = GiveAccess(replacementFd, &old, nullptr);
    const int carryError = errno;
    close(replacementFd);
    if (!carried)
        return Fail(carryError);
    if (!SyncFile(replacement))
        return Fail(errno);

    bool hasBackup = backup && *backup;
    // Where the old data sits while the replacement moves in: the backup name itself, or a
    // temporary name that is removed at the end.
    std::string keptOld;
    bool keptByLink = false;
    if (hasBackup) {
        keptOld = backup;
        // A hard link keeps the old data under both names, so the replaced name is never missing.
        std::string linkPath;
        int fd = CreateTempBeside(keptOld, linkPath);
        if (fd >= 0) {
            close(fd);
            unlink(linkPath.c_str());
            if (link(replaced, linkPath.c_str()) == 0) {
                if (rename(linkPath.c_str(), backup) == 0)
                    keptByLink = true;
                else
                    unlink(linkPath.c_str());
            }
        }
        if (!keptByLink) {
            // No hard links on this file system: move the old file to the backup name instead.
            if (rename(replaced, backup) != 0)
                return Fail(errno);
        }
        SyncFolder(keptOld);
    }

    const bool stepped = FileStep("rename", replaced);
    if (!stepped || rename(replacement, replaced) != 0) {
        int error = stepped ? errno : EIO;
        if (hasBackup && !keptByLink) {
            // Put the old file back under its own name.
            rename(backup, replaced);
            SyncFolder(replaced);
        }
        return Fail(error);
    }
    SyncFolder(replaced);
    return Succeed();
}

bool CreatePrivateFile(const char* path) {
    if (!path)
        return Fail(EINVAL);
    if (!FileStep("create", path))
        return Fail(EIO);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(errno);
    close(fd);
    return Succeed();
}

bool GetFileAccess(const char* path, FileAccess& access) {
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return Fail(path ? errno : EINVAL);
    access = {info.st_uid, info.st_gid, static_cast<uint32_t>(info.st_mode & 07777)};
    return Succeed();
}

bool SetFileOwner(const char* path, const FileAccess& access) {
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return Fail(path ? errno : EINVAL);
    if (!FileStep("chown", path))
        return Fail(EIO);
    if ((info.st_uid != access.owner || info.st_gid != access.group) &&
        chown(path, access.owner, access.group) != 0)
        return Fail(errno);
    return Succeed();
}

bool SetFileMode(const char* path, const FileAccess& access) {
    if (!path)
        return Fail(EINVAL);
    if (!FileStep("chmod", path))
        return Fail(EIO);
    if (chmod(path, access.mode) != 0)
        return Fail(errno);
    return Succeed();
}

void SetFileStepHookForTesting(FileStepHook hook) {
    g_stepHook = std::move(hook);
}

namespace {

bool InMemory(const char* folder) {
    struct statfs system {};
    return statfs(folder, &system) == 0 && (system.f_type == TMPFS_MAGIC || system.f_type == RAMFS_MAGIC);
}

} // namespace

std::string PrivateMemoryFolder() {
    struct stat info {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == geteuid() && (info.st_mode & 077) == 0 && access(runtime, W_OK | X_OK) == 0 &&
        InMemory(runtime))
        return runtime;
    // A shared folder keeps the user's files only when it is sticky (or the user's own); the files
    // themselves are made readable by their owner only.
    const char* shared = "/dev/shm";
    if (stat(shared, &info) == 0 && S_ISDIR(info.st_mode) &&
        ((info.st_mode & S_ISVTX) || (info.st_uid == geteuid() && (info.st_mode & 022) == 0)) &&
        access(shared, W_OK | X_OK) == 0 && InMemory(shared))
        return shared;
    return {};
}

const char* FileNameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool FileStep(const char* step, const char* path) {
    return !g_stepHook || g_stepHook(step, path ? path : "");
}

int GetLastFileError() {
    return g_lastError;
}

const char* FileErrorText(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "The disk is full.";
    case EACCES:
    case EPERM:
        return "You may not write the file or its folder.";
    case EROFS:
        return "The disk is read-only.";
    case ENOENT:
    case ENOTDIR:
        return "The folder does not exist.";
    case EISDIR:
        return "A folder has that name.";
    case ELOOP:
        return "Its symbolic links lead in a circle.";
    case ENAMETOOLONG:
        return "The name is too long.";
    default:
        return "A read or write error occurred.";
    }
}
