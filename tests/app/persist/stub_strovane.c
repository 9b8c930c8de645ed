/* A library named like the record store that exports only one function. */
#include <stdint.h>

typedef int32_t (*Hook)(void*, const char*, const char*, int32_t);

__attribute__((visibility("default"))) void ffSetMessageHook(Hook hook, void* ctx) {
    (void)hook;
    (void)ctx;
}
