// A library of the system opened when first needed instead of linked into
// the program. A library linked in is loaded, relocated and initialised at
// every start, also by a start that never uses it; the libraries only some
// work needs (the transfers', the scanner's, the keyring's) are opened by
// the first call that needs them, and their routines are bound then.
//
// A user lists the routines it calls in a table of pointers typed by the
// library's own declarations and binds each by name:
//
//   #define CURL_ROUTINES(X) X(curl_easy_init) X(curl_easy_cleanup)
//   struct CurlApi { CURL_ROUTINES(KZM_DYNLIB_MEMBER) };
//   static DynLib lib({"libcurl.so.4"});
//   CURL_ROUTINES(...)  // lib.bind(api.name, "name") for each
//
// A library of the program's own (a module in its private library folder)
// is opened by its absolute paths instead, so that no system folder is
// searched for it.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// A routine's pointer named and typed as the library declares it.
#define KZM_DYNLIB_MEMBER(name) decltype(&::name) name = nullptr;

class DynLib {
public:
    // Opens the first of the file names that loads (searched as the system
    // searches a linked library). The library stays loaded for the run.
    explicit DynLib(std::initializer_list<const char*> names);
    // Opens the first of the absolute file paths that loads.
    explicit DynLib(const std::vector<std::string>& paths);
    DynLib(const DynLib&) = delete;
    DynLib& operator=(const DynLib&) = delete;

    // Binds the routine called name into fn; a missing routine leaves fn
    // null and the library not usable.
    template <class F>
    void bind(F& fn, const char* name) {
        fn = reinterpret_cast<F>(symbol(name));
    }
    // Whether the library loaded and every routine bound so far was found.
    bool ok() const { return error_.empty(); }
    // Why not: the system's reasons, one line each.
    const std::string& error() const { return error_; }

private:
    // Opens name unless a library is open; a failure's reason joins reasons.
    void tryOpen(const char* name, std::string& reasons);
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};
