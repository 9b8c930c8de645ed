/* Public interface of the record store library libStrovane.so.
 *
 * The library keeps one open database per process (a single file of numbered
 * elements), its element cache, the query and sort engine, the backup stream
 * and the TCP transport. Everything crosses this C interface:
 *   - integers are passed by pointer: the library reads inputs from and writes
 *     outputs into the caller's variables; return values carry nothing;
 *   - texts are zero-terminated; content texts (queries, sort texts, element
 *     strings) are the stored bytes, paths are UTF-8;
 *   - where the library writes into caller memory, the caller passes the
 *     capacity; the library never hands out memory of its own;
 *   - no C++ exception crosses the interface.
 *
 * STROVANE_EXPORTS is the one list of exports. It declares the functions
 * below, builds the program's loader table and drives the test that every
 * name resolves in the built library and nothing else is exported.
 * Each entry is X(return type, name, (parameter list)).
 */
#ifndef STROVANE_H
#define STROVANE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Message hook: the library's own message boxes ("Protection system", lock
 * waits) are delivered here. style is the standard message-box style number
 * (0 OK only, 4 Yes/No, 0x10 critical icon, ...); the hook returns the answer
 * code (1 OK, 2 Cancel, 6 Yes, 7 No). It may be called on a library thread and
 * must not block there. Without a hook the text goes to standard error and the
 * box's default button is the answer. */
typedef int32_t (*StrovaneMessageHook)(void* ctx, const char* text, const char* title,
                                       int32_t style);

/* The answer of a message box of the given style when nobody presses a
 * button: its default button (style bits 0x300 pick the first, second or
 * third). Used by the library without a hook and by the program without a
 * message-box service. */
static inline int32_t strovaneDefaultAnswer(int32_t style) {
    /* Buttons of each style (0 OK; 1 OK Cancel; 2 Abort Retry Ignore;
     * 3 Yes No Cancel; 4 Yes No; 5 Retry Cancel), in the order shown. */
    static const int32_t buttons[6][3] = {{1, 0, 0}, {1, 2, 0}, {3, 4, 5},
                                          {6, 7, 2}, {6, 7, 0}, {4, 2, 0}};
    int32_t set = style & 0x0F;
    int32_t which = (style & 0x300) >> 8;
    if (set > 5) set = 0;
    if (which > 2 || buttons[set][which] == 0) which = 0;
    return buttons[set][which];
}

#define STROVANE_EXPORTS(X)                                                        \
    X(void, ffSetMessageHook, (StrovaneMessageHook hook, void* ctx))              \
    X(void, ffTestSpeed, (void))

#if defined(STROVANE_BUILDING)
#define STROVANE_API __attribute__((visibility("default")))
#else
#define STROVANE_API
#endif

#define STROVANE_DECLARE_(ret, name, params) STROVANE_API ret name params;
STROVANE_EXPORTS(STROVANE_DECLARE_)
#undef STROVANE_DECLARE_

#ifdef __cplusplus
}
#endif

#endif /* STROVANE_H */
