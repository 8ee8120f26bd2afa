#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The file services the document and the conversion tool use, with the Windows names and results.
// Every write is complete on disk (file and folder synced) before a function reports success, and a
// failure never leaves a half-written target or loses a file.

constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x1u;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10u;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80u;

constexpr uint32_t REPLACEFILE_WRITE_THROUGH = 0x1u;

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL (or READONLY when not writable) for
// anything else, INVALID_FILE_ATTRIBUTES when nothing is there.
uint32_t GetFileAttributesA(const char* path);

// The owner and permission bits of a file.
struct FileAccess {
    uint32_t owner = 0;
    uint32_t group = 0;
    uint32_t mode = 0;
};

// Writes a whole file at path: write fills a new file (its descriptor), which then takes the place.
// Where path is a symbolic link, the link stays and the file it leads to is written. A file that is
// replaced keeps its mode, owner and group as far as the user may give them (a group that cannot be
// given takes the group's permissions along). A new file gets the mode the umask gives, 0666 & ~umask;
// with `like` (the file a copy is made of) no more than like's mode and, where the user may give it,
// like's group. With failIfExists an existing file makes it fail. Until the end the data sits in an
// unnamed file (a named temporary file beside the place where the file system has none), so a
// failure or a process killed midway leaves the old file as it was and no partial file behind.
// `step` names the step that puts the file in place for the file-step seam.
bool WriteWholeFile(const char* path, const std::function<bool(int fd)>& write, const char* step,
                    const FileAccess* like = nullptr, bool failIfExists = false);

// The name a write to path lands on: the end of the symbolic links at path (a name that need not exist
// yet), or path itself. False, with ELOOP, when the links run in a circle.
bool FollowLinks(const char* path, std::string& target);

// Copies existing to target, as WriteWholeFile writes a file like existing: the target is either
// untouched or the whole copy.
bool CopyFileA(const char* existing, const char* target, bool failIfExists);

// Removes a file (not a folder).
bool DeleteFileA(const char* path);

// Puts replacement in the place of replaced (the file a symbolic link there leads to): afterwards the
// replaced name holds the replacement's data with the old file's access (see WriteWholeFile), the replacement
// name is gone and, when backup is given, the backup name holds the old data (an existing backup file is
// overwritten). On failure every file keeps or gets back its data under its own name. The flags are accepted
// for REPLACEFILE_WRITE_THROUGH; every replacement is synced.
bool ReplaceFileA(const char* replaced, const char* replacement, const char* backup,
                  uint32_t flags = REPLACEFILE_WRITE_THROUGH);

// Creates a new, empty file readable and writable by its owner only; fails when the name exists.
bool CreatePrivateFile(const char* path);

bool GetFileAccess(const char* path, FileAccess& access);
// Gives path that owner and group; fails when they cannot be given.
bool SetFileOwner(const char* path, const FileAccess& access);
// Gives path those permission bits.
bool SetFileMode(const char* path, const FileAccess& access);

// A folder on a file system held in memory (tmpfs, ramfs) where files the user makes are the user's
// alone: $XDG_RUNTIME_DIR when it is the user's own and closed to others, else /dev/shm when others
// may not remove what the user puts there. Empty when there is none. What lies there never reaches a
// disk (unless the system swaps, as it may swap the program's memory).
std::string PrivateMemoryFolder();

// The file name of a path without its folders: what the user knows a document by.
const char* FileNameOf(const char* path);

// The errno of the last failing function above (0 after a success).
int GetLastFileError();

// What stopped a file operation that failed with the errno error, as a sentence for the user: the
// disk is full, the file or its folder may not be written, a read or write error, ...
const char* FileErrorText(int error);

// Fault injection for tests. Every step that changes a file on disk, in the functions above and in
// the callers that compose their own file replacements (through FileStep), first asks the hook;
// false makes the step fail as the system would (EIO), and a hook may throw to stop the caller in
// the middle, as a crash would. No hook: every step goes ahead.
using FileStepHook = std::function<bool(const char* step, const char* path)>;
void SetFileStepHookForTesting(FileStepHook hook);
bool FileStep(const char* step, const char* path);
