// The page has no file system, and the build leaves emscripten's out (its start-up is a
// good part of the time before the first frame). The few file calls the C library makes
// for the game are answered here instead of by emscripten's JavaScript ones: the one file
// the game looks for is the help document, which the page serves beside itself, so it
// stands as an empty regular file in the current folder; nothing else exists, and nothing
// opens.
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "controls/HelpDocument.h"

extern "C" {

long __syscall_stat64(long path, long buf)
{
    const char* name = reinterpret_cast<const char*>(path);
    if (name == nullptr || std::strcmp(name, kHelpDocumentName) != 0) return -ENOENT;
    struct stat* info = reinterpret_cast<struct stat*>(buf);
    *info = {};
    info->st_mode = S_IFREG | 0444;
    info->st_nlink = 1;
    return 0;
}

// No links: the game's own path (/proc/self/exe) has none, so only the current folder is
// searched.
long __syscall_readlink(long /*path*/, long /*buf*/, long /*bufsize*/) { return -ENOENT; }

long __syscall_open(long /*path*/, long /*flags*/, ...) { return -ENOENT; }

// Only the console's three streams are open, and none is a terminal.
long __syscall_fcntl64(long fd, long /*cmd*/, ...) { return fd >= 0 && fd <= 2 ? 0 : -EBADF; }

long __syscall_ioctl(long fd, long /*request*/, ...) { return fd >= 0 && fd <= 2 ? -ENOTTY : -EBADF; }

}  // extern "C"
