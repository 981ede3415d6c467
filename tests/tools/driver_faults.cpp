// An SQLite that cannot open a database in memory, preloaded (LD_PRELOAD) into a program that a
// test runs: what the Qt driver's connection in memory meets when the driver cannot be used.
// Database files open as ever.
#include <cstring>
#include <dlfcn.h>

struct sqlite3;

extern "C" int sqlite3_open_v2(const char *filename, sqlite3 **db, int flags, const char *vfs) {
    if (filename && std::strcmp(filename, ":memory:") == 0) {
        *db = nullptr;
        return 7; // SQLITE_NOMEM, as SQLite answers when it cannot make the connection
    }
    using Open = int (*)(const char *, sqlite3 **, int, const char *);
    static const Open next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    return next(filename, db, flags, vfs);
}
