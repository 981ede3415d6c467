// A Qt SQLite driver that cannot be used, preloaded (LD_PRELOAD) into a program that a test
// runs:
// - by default, an SQLite that cannot open a database in memory: what the Qt driver's
//   connection in memory meets when the driver cannot be used. Database files open as ever;
// - with TQ_DRIVER_FAULT=UNLOADABLE, a driver plugin (libqsqlite) that cannot be loaded, as a
//   damaged plugin or one whose libraries are missing; SQLite itself is left as it is.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

struct sqlite3;

namespace {

bool unloadable() {
    static const char *fault = std::getenv("TQ_DRIVER_FAULT");
    return fault && std::strcmp(fault, "UNLOADABLE") == 0;
}

} // namespace

extern "C" int sqlite3_open_v2(const char *filename, sqlite3 **db, int flags, const char *vfs) {
    if (!unloadable() && filename && std::strcmp(filename, ":memory:") == 0) {
        *db = nullptr;
        return 7; // SQLITE_NOMEM, as SQLite answers when it cannot make the connection
    }
    using Open = int (*)(const char *, sqlite3 **, int, const char *);
    static const Open next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    return next(filename, db, flags, vfs);
}

extern "C" void *dlopen(const char *file, int mode) {
    if (unloadable() && file && std::strstr(file, "libqsqlite"))
        return nullptr;
    using Open = void *(*)(const char *, int);
    static const Open next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    return next(file, mode);
}
