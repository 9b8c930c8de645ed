/* A tiny outside library for the library-call action's tests: functions of
   the fixed signature (two texts in, an answer buffer out). */
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

/* Writes first + "|" + second. */
EXPORT void echo(const char* first, const char* second, char* answer) {
    size_t n = strlen(first);
    memcpy(answer, first, n);
    answer[n] = '|';
    strcpy(answer + n + 1, second);
}

/* Writes nothing. */
EXPORT void silent(const char* first, const char* second, char* answer) {
    (void)first;
    (void)second;
    (void)answer;
}

/* Fills the whole answer: 1,000,000 letters and the closing zero. */
EXPORT void fill(const char* first, const char* second, char* answer) {
    (void)first;
    (void)second;
    memset(answer, 'x', 1000000);
    answer[1000000] = 0;
}
