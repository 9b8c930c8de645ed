// A library of the system opened when first needed instead of linked into
// the program. A library linked in is loaded, relocated and initialised at
// every start, also by a start that never uses it; the libraries only some
// work needs (the transfers', the scanner's, the keyring's) are opened by
// the first call that needs them, and their routines are bound then.
//
// A user lists the routines it calls in a table of pointers typed by the
// library's own declarations and binds each by name:
//
//   #define SANE_ROUTINES(X) X(sane_init) X(sane_exit)
//   struct SaneApi { SANE_ROUTINES(KZM_DYNLIB_MEMBER) };
//   static const DynApi<SaneApi> sane({"libsane.so.1"},
//       [](DynLib& lib, SaneApi& api) { SANE_ROUTINES(KZM_DYNLIB_BIND) });
//   if (const SaneApi* api = sane.routines()) api->sane_init(...);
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
// Binds that pointer by its name, in a binding routine whose library is
// `lib` and whose table is `api`.
#define KZM_DYNLIB_BIND(name) lib.bind(api.name, #name);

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

// A library's table of routines, opened and bound by its constructor (a
// static's, so at the first use): routines() is the table, or nullptr when
// the library, one of its routines or its initialisation is missing, and
// error() says why (the system's reasons, or what the initialisation gave).
template <class Api>
class DynApi {
public:
    // bind(lib, api) binds the table's routines.
    template <class Bind>
    DynApi(std::initializer_list<const char*> names, Bind bind) : lib_(names) {
        bind(lib_, api_);
        if (!lib_.ok()) error_ = lib_.error();
    }
    // Then init(api), once the routines are bound, initialises the library:
    // "" when it did, else why not.
    template <class Bind, class Init>
    DynApi(std::initializer_list<const char*> names, Bind bind, Init init) : DynApi(names, bind) {
        if (error_.empty()) error_ = init(api_);
    }
    DynApi(const DynApi&) = delete;
    DynApi& operator=(const DynApi&) = delete;

    const Api* routines() const { return error_.empty() ? &api_ : nullptr; }
    const std::string& error() const { return error_; }

private:
    DynLib lib_;
    Api api_;
    std::string error_;
};
