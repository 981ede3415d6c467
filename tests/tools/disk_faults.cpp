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
// - A file that cannot be made: of the files made (O_CREAT, or unnamed with O_TMPFILE) whose
//   path as given to open (an unnamed file's: its folder's) contains TQ_OPEN_FAULT_MATCH,
//   the first TQ_OPEN_FAULT_AFTER (0 when unset) are made, and the next one fails with EIO;
//   with TQ_OPEN_FAULT=TERM it is made instead, and the program gets SIGTERM then, once.
// - A file that cannot be read or put in place: every read of a file there whose path
//   contains TQ_READ_FAULT_MATCH fails with EIO, and so does every rename or link that puts
//   a file in place at a path that contains TQ_PLACE_FAULT_MATCH.
// - A folder that cannot be synced: every fsync or fdatasync of a folder at or below the
//   folder whose path ends with TQ_SYNC_FAULT_MATCH fails, and so does a syncfs through a
//   file in such a folder, with EIO, or with EINVAL when TQ_SYNC_FAULT=EINVAL (a file system
//   that cannot sync a folder).
// - A read-only file system: every folder or file made (mkdir, or an open that makes a file)
//   at a path that contains TQ_READ_ONLY_MATCH fails with EROFS, as below a read-only mount;
//   or with EACCES when TQ_READ_ONLY_FAULT=EACCES, as in a write-protected folder (which
//   does not hold back a test run by root).
// - A trace: with TQ_TRACE naming a file, a line is appended to it for every file removed
//   ("unlink PATH") or put in place ("rename PATH") below the folder, every sync of the
//   folder or of one below it ("sync-folder PATH"), and every write to a terminal ("terminal
//   TEXT", other bytes than printable ASCII as \xNN), in the order the program made them.
#include <atomic>
#include <cerrno>
#include <cstdarg>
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

// The path an open descriptor names; false when it has none.
bool pathOf(int fd, char (&target)[4096]) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    if (size <= 0)
        return false;
    target[size] = '\0';
    return true;
}

// Whether the descriptor is a file below the folder.
bool watched(int fd) {
    struct stat status {};
    if (!folder() || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char target[4096];
    return pathOf(fd, target) && below(target);
}

template <typename F> F next(const char *name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Appends one line to the trace, when there is one.
void trace(const char *what, const char *text, std::size_t length) {
    static const char *file = std::getenv("TQ_TRACE");
    if (!file)
        return;
    static const auto realOpen = next<int (*)(const char *, int, ...)>("open");
    static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
    static const int out = realOpen(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    char line[8192];
    std::size_t at = std::size_t(std::snprintf(line, sizeof line, "%s ", what));
    for (std::size_t i = 0; i < length && at + 5 < sizeof line; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            line[at++] = char(byte);
        else
            at += std::size_t(std::snprintf(line + at, 5, "\\x%02X", byte));
    }
    line[at++] = '\n';
    realWrite(out, line, at);
}

void tracePath(const char *what, const char *path) {
    trace(what, path, std::strlen(path));
}

// Whether an absolute path is the folder or below it.
bool atOrBelow(const char *path) {
    return below(path) || (folder() && std::strcmp(path, folder()) == 0);
}

// Whether `path` ends with `end`.
bool endsWith(const char *path, const char *end) {
    const std::size_t length = std::strlen(path);
    const std::size_t tail = std::strlen(end);
    return tail > 0 && length >= tail && std::strcmp(path + length - tail, end) == 0;
}

// True when a sync of the folder `path` there must fail (errno is then set).
bool folderSyncFails(const char *path) {
    static const char *match = std::getenv("TQ_SYNC_FAULT_MATCH");
    static const char *fault = std::getenv("TQ_SYNC_FAULT");
    if (!match || !atOrBelow(path) || !endsWith(path, match))
        return false;
    errno = fault && std::strcmp(fault, "EINVAL") == 0 ? EINVAL : EIO;
    return true;
}

// True when the sync of fd must fail: a folder's by its path, or a syncfs through a file
// by the path of its folder.
bool syncFails(int fd, bool throughFile) {
    if (!std::getenv("TQ_SYNC_FAULT_MATCH"))
        return false;
    struct stat status {};
    char path[4096];
    if (::fstat(fd, &status) != 0 || !pathOf(fd, path))
        return false;
    if (throughFile) {
        char *slash = std::strrchr(path, '/');
        if (!slash)
            return false;
        *slash = '\0';
    } else if (!S_ISDIR(status.st_mode)) {
        return false;
    }
    return folderSyncFails(path);
}

// Traces a sync of a folder there.
void synced(int fd) {
    struct stat status {};
    char path[4096];
    if (std::getenv("TQ_TRACE") && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
        pathOf(fd, path) && atOrBelow(path))
        tracePath("sync-folder", path);
}

// Traces a write to a terminal.
void toTerminal(int fd, const void *buffer, std::size_t count) {
    if (std::getenv("TQ_TRACE") && ::isatty(fd))
        trace("terminal", static_cast<const char *>(buffer), count);
}

// Kills the program once the renames into the folder have reached their number.
int renamed(int result, const char *to) {
    if (result == 0 && to && below(to)) {
        tracePath("rename", to);
        if (renames.fetch_add(1) + 1 >= renamesBeforeKill())
            ::kill(::getpid(), SIGKILL);
    }
    return result;
}

// A removal there, traced.
int removed(int result, const char *path) {
    if (result == 0 && path && below(path))
        tracePath("unlink", path);
    return result;
}

// True when the variable `name` is set and `path` contains its value.
bool matches(const char *name, const char *path) {
    const char *match = std::getenv(name);
    return match && path && std::strstr(path, match);
}

// True when making a folder or a file at path must fail as on a read-only file system (errno
// is then EROFS), or in a write-protected folder (EACCES).
bool readOnly(const char *path) {
    static const char *fault = std::getenv("TQ_READ_ONLY_FAULT");
    if (!matches("TQ_READ_ONLY_MATCH", path))
        return false;
    errno = fault && std::strcmp(fault, "EACCES") == 0 ? EACCES : EROFS;
    return true;
}

// Whether open flags make a file.
bool makes(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

std::atomic<long> creations{0};

// True when the making of a file must fail (errno is then EIO, or EROFS where the file
// system is read-only); sends the signal instead when TQ_OPEN_FAULT says so.
bool openFails(const char *path, int flags) {
    static const char *match = std::getenv("TQ_OPEN_FAULT_MATCH");
    static const long after = std::getenv("TQ_OPEN_FAULT_AFTER") ? limit("TQ_OPEN_FAULT_AFTER") : 0;
    static const bool signal =
        std::getenv("TQ_OPEN_FAULT") && std::strcmp(std::getenv("TQ_OPEN_FAULT"), "TERM") == 0;
    if (makes(flags) && readOnly(path))
        return true;
    if (!match || !makes(flags) || !path || !std::strstr(path, match))
        return false;
    if (creations.fetch_add(1) != after)
        return false;
    if (signal) {
        ::kill(::getpid(), SIGTERM);
        return false;
    }
    errno = EIO;
    return true;
}

// True when a read must fail with an input/output error (errno is then EIO).
bool readFails(int fd) {
    static const bool any = std::getenv("TQ_READ_FAULT_MATCH") != nullptr;
    char path[4096];
    if (!any || !watched(fd) || !pathOf(fd, path) || !matches("TQ_READ_FAULT_MATCH", path))
        return false;
    errno = EIO;
    return true;
}

// True when putting a file in place at `to` must fail with an input/output error (errno is
// then EIO).
bool placeFails(const char *to) {
    if (!matches("TQ_PLACE_FAULT_MATCH", to))
        return false;
    errno = EIO;
    return true;
}

// The mode argument of an open that makes a file.
#define TQ_MODE_OF(flags)                                                                          \
    mode_t mode = 0;                                                                               \
    if (makes(flags)) {                                                                            \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        mode = va_arg(arguments, mode_t);                                                          \
        va_end(arguments);                                                                         \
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
    toTerminal(fd, buffer, count);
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

ssize_t read(int fd, void *buffer, size_t count) {
    static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    return readFails(fd) ? -1 : real(fd, buffer, count);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t offset) {
    static const auto real = next<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    return readFails(fd) ? -1 : real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void *buffer, size_t count, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    return readFails(fd) ? -1 : real(fd, buffer, count, offset);
}

ssize_t readv(int fd, const struct iovec *vector, int count) {
    static const auto real = next<ssize_t (*)(int, const struct iovec *, int)>("readv");
    return readFails(fd) ? -1 : real(fd, vector, count);
}

int rename(const char *from, const char *to) {
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    return placeFails(to) ? -1 : renamed(real(from, to), to);
}

// An unnamed temporary file (O_TMPFILE) is put in place by a link.
int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) {
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    return placeFails(to) ? -1 : renamed(real(fromFolder, from, toFolder, to, flags), to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags) {
    static const auto real =
        next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return placeFails(to) ? -1 : renamed(real(fromFolder, from, toFolder, to, flags), to);
}

int unlink(const char *path) {
    static const auto real = next<int (*)(const char *)>("unlink");
    return removed(real(path), path);
}

int unlinkat(int folderFd, const char *path, int flags) {
    static const auto real = next<int (*)(int, const char *, int)>("unlinkat");
    return removed(real(folderFd, path, flags), path);
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    if (syncFails(fd, false))
        return -1;
    const int result = real(fd);
    if (result == 0)
        synced(fd);
    return result;
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    if (syncFails(fd, false))
        return -1;
    const int result = real(fd);
    if (result == 0)
        synced(fd);
    return result;
}

int syncfs(int fd) {
    static const auto real = next<int (*)(int)>("syncfs");
    return syncFails(fd, true) ? -1 : real(fd);
}

int mkdir(const char *path, mode_t mode) {
    static const auto real = next<int (*)(const char *, mode_t)>("mkdir");
    return readOnly(path) ? -1 : real(path, mode);
}

int mkdirat(int folderFd, const char *path, mode_t mode) {
    static const auto real = next<int (*)(int, const char *, mode_t)>("mkdirat");
    return readOnly(path) ? -1 : real(folderFd, path, mode);
}

int open(const char *path, int flags, ...) {
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    TQ_MODE_OF(flags)
    return openFails(path, flags) ? -1 : real(path, flags, mode);
}

int open64(const char *path, int flags, ...) {
    static const auto real = next<int (*)(const char *, int, ...)>("open64");
    TQ_MODE_OF(flags)
    return openFails(path, flags) ? -1 : real(path, flags, mode);
}

int openat(int folderFd, const char *path, int flags, ...) {
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat");
    TQ_MODE_OF(flags)
    return openFails(path, flags) ? -1 : real(folderFd, path, flags, mode);
}

int openat64(int folderFd, const char *path, int flags, ...) {
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat64");
    TQ_MODE_OF(flags)
    return openFails(path, flags) ? -1 : real(folderFd, path, flags, mode);
}

} // extern "C"
