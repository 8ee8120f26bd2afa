/*
 * Gives a test a small file system of its own. A forked child makes a private mount namespace,
 * mounts a tmpfs of the given size on a fresh temp folder and runs the body there. The parent
 * waits, removes the folder and returns the child's exit code. FillDisk then writes one file until
 * no more bytes go in.
 */
#include "tests/support/SmallDisk.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

int RunOnSmallDisk(size_t bytes, const std::function<int(const std::string& folder)>& body) {
    char folder[] = "/tmp/pelm-small-disk-XXXXXX";
    if (!mkdtemp(folder))
        return 91;
    const pid_t child = fork();
    if (child == 0) {
        // The mount is seen by this process alone and goes with it.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kNoSmallDisk);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (mount("tmpfs", folder, "tmpfs", 0, options.c_str()) != 0)
            _exit(kNoSmallDisk);
        _exit(body(folder));
    }
    int status = -1;
    waitpid(child, &status, 0);
    // The tmpfs lived only in the child's namespace, so the parent sees the folder empty and can
    // remove it.
    rmdir(folder);
    // A child ended by a signal gives 99.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

std::string FillDisk(const std::string& folder) {
    const std::string path = folder + "/filler";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return path;
    // Large blocks first, then single bytes for what is left of the last page.
    const std::vector<char> block(65536, 'f');
    for (const size_t size : {block.size(), size_t{4096}, size_t{1}})
        while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    close(fd);
    return path;
}
