// Faults of the disk below one folder (TQ_FAULT_FOLDER), preloaded into a program
// (LD_PRELOAD) that a test runs. The database's writes and the program's own files are caught
// alike, since both go through these calls of the C library.
// - A full disk: once the writes there have reached TQ_FULL_DISK_AFTER, every further write
//   there fails with ENOSPC, as on a disk that has filled up. With TQ_FULL_DISK_COUNT naming a
//   file, the number of writes there is written to it when the program ends, so a test can
//   choose the moment the disk fills.
// - A kill: the program is killed (SIGKILL) right after it has put its
//   TQ_KILL_AFTER_RENAMES-th file in place in the folder (by a rename, or by a link of an
//   unnamed temporary file), as a power cut or a crash would end it there; or, with
//   TQ_KILL_AFTER_WRITES, right after its n-th write there, part-way through a file.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<long> writes{0};
std::atomic<long> renames{0};

const char *folder() {
    static const char *value = std::getenv("TQ_FAULT_FOLDER");
    return value;
}

long limit(const char *name) {
    const char *text = std::getenv(name);
    return text ? std::strtol(text, nullptr, 10) : std::numeric_limits<long>::max();
}

long allowed() {
    static const long value = limit("TQ_FULL_DISK_AFTER");
    return value;
}

long writesBeforeKill() {
    static const long value = limit("TQ_KILL_AFTER_WRITES");
    return value;
}

long renamesBeforeKill() {
    static const long value = limit("TQ_KILL_AFTER_RENAMES");
    return value;
}

// Whether an absolute path is below the folder.
bool below(const char *path) {
    const std::size_t length = folder() ? std::strlen(folder()) : 0;
    return length > 0 && std::strncmp(path, folder(), length) == 0 && path[length] == '/';
}

// Whether the descriptor is a file below the folder.
bool watched(int fd) {
    struct stat status {};
    if (!folder() || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    if (size <= 0)
        return false;
    target[size] = '\0';
    return below(target);
}

// Kills the program once the renames into the folder have reached their number.
int renamed(int result, const char *to) {
    if (result == 0 && to && below(to) && renames.fetch_add(1) + 1 >= renamesBeforeKill())
        ::kill(::getpid(), SIGKILL);
    return result;
}

// True when the write must fail as on a full disk (errno is then ENOSPC).
bool full(int fd) {
    if (!watched(fd))
        return false;
    if (writes.fetch_add(1) < allowed())
        return false;
    errno = ENOSPC;
    return true;
}

// A write that went through; kills the program once the writes there reached their number.
template <typename Size> Size written(int fd, Size result) {
    if (result > 0 && writes.load() >= writesBeforeKill() && watched(fd))
        ::kill(::getpid(), SIGKILL);
    return result;
}

template <typename F> F next(const char *name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

struct CountReport {
    ~CountReport() {
        const char *file = std::getenv("TQ_FULL_DISK_COUNT");
        if (!file)
            return;
        if (FILE *out = std::fopen(file, "w")) {
            std::fprintf(out, "%ld\n", writes.load());
            std::fclose(out);
        }
    }
} report;

} // namespace

extern "C" {

ssize_t write(int fd, const void *buffer, size_t count) {
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return full(fd) ? -1 : written(fd, real(fd, buffer, count));
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset) {
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return full(fd) ? -1 : written(fd, real(fd, buffer, count, offset));
}

ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    return full(fd) ? -1 : written(fd, real(fd, buffer, count, offset));
}

ssize_t writev(int fd, const struct iovec *vector, int count) {
    static const auto real = next<ssize_t (*)(int, const struct iovec *, int)>("writev");
    return full(fd) ? -1 : written(fd, real(fd, vector, count));
}

int rename(const char *from, const char *to) {
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    return renamed(real(from, to), to);
}

// An unnamed temporary file (O_TMPFILE) is put in place by a link.
int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) {
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    return renamed(real(fromFolder, from, toFolder, to, flags), to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags) {
    static const auto real =
        next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return renamed(real(fromFolder, from, toFolder, to, flags), to);
}

} // extern "C"
