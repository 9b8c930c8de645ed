// GMime for the mail modules that build and read messages: the library's
// header without Qt's "signals" keyword in the way, the library's routines
// opened at their first use, an owning pointer for GObjects and the type
// questions the library's macros would ask through routines linked in.
//
// GMime is opened by the first message built or read, not linked: most runs
// send or read no mail. The GLib and GObject routines the modules call
// beside GMime's own are bound through the same library, whose
// dependencies they are.
#pragma once

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>
#include <string>

#include "core/dynlib.h"

// clang-format off
#define KZM_GMIME_ROUTINES(X)                                                                                    \
    X(g_mime_init)                                                                                               \
    X(g_object_unref) X(g_type_check_instance_is_a) X(g_free) X(g_date_time_new_now_local) X(g_date_time_unref)  \
    X(g_date_time_to_unix)                                                                                       \
    X(g_mime_part_get_type) X(g_mime_text_part_get_type) X(g_mime_multipart_get_type)                            \
    X(internet_address_group_get_type) X(internet_address_mailbox_get_type)                                      \
    X(g_mime_message_new) X(g_mime_message_get_addresses) X(g_mime_message_get_from)                             \
    X(g_mime_message_set_subject) X(g_mime_message_get_subject) X(g_mime_message_set_date)                       \
    X(g_mime_message_get_date) X(g_mime_message_set_message_id) X(g_mime_message_set_mime_part)                  \
    X(g_mime_message_get_mime_part) X(g_mime_utils_generate_message_id)                                          \
    X(internet_address_mailbox_new) X(internet_address_list_add) X(internet_address_list_length)                 \
    X(internet_address_list_get_address) X(internet_address_group_get_members)                                   \
    X(internet_address_mailbox_get_addr) X(internet_address_get_name)                                            \
    X(g_mime_multipart_new_with_subtype) X(g_mime_multipart_add) X(g_mime_multipart_get_count)                   \
    X(g_mime_multipart_get_part) X(g_mime_multipart_foreach) X(g_mime_multipart_remove_at)                       \
    X(g_mime_text_part_new_with_subtype) X(g_mime_text_part_get_text) X(g_mime_text_part_set_text)               \
    X(g_mime_part_new_with_type) X(g_mime_part_set_content) X(g_mime_part_get_content)                           \
    X(g_mime_part_set_content_encoding) X(g_mime_part_get_best_content_encoding) X(g_mime_part_set_filename)     \
    X(g_mime_part_get_filename)                                                                                  \
    X(g_mime_object_set_content_type_parameter) X(g_mime_object_get_content_type) X(g_mime_object_get_header)    \
    X(g_mime_object_write_to_stream) X(g_mime_content_type_is_type)                                              \
    X(g_mime_stream_mem_new) X(g_mime_stream_mem_new_with_buffer) X(g_mime_stream_mem_get_byte_array)            \
    X(g_mime_data_wrapper_new_with_stream) X(g_mime_data_wrapper_write_to_stream)                                \
    X(g_mime_parser_new_with_stream) X(g_mime_parser_construct_message)                                          \
    X(g_mime_format_options_clone) X(g_mime_format_options_set_newline_format) X(g_mime_format_options_free)
// clang-format on

struct MlGMimeApi {
    KZM_GMIME_ROUTINES(KZM_DYNLIB_MEMBER)
};

// GMime's routines, the library opened and initialised at the first call;
// nullptr when it cannot be loaded, with why (naming the library) in error.
const MlGMimeApi* mlGMime(std::string* error = nullptr);

// GMime objects are GObjects: each owned reference is released once. Only
// objects GMime made exist, so the library is loaded when one is released.
struct MlGObjectUnref {
    void operator()(void* object) const {
        if (object) mlGMime()->g_object_unref(object);
    }
};
template <typename T>
using MlGPtr = std::unique_ptr<T, MlGObjectUnref>;

// Whether object is an instance of the type typeOf gives (GMIME_IS_PART and
// the like without the routines they would link).
inline bool mlIsA(const MlGMimeApi& api, const void* object, GType (*typeOf)()) {
    return object && api.g_type_check_instance_is_a(
                         static_cast<GTypeInstance*>(const_cast<void*>(object)), typeOf()) != FALSE;
}
// A GObject as one of its types (GMIME_PART and the like, unchecked).
template <typename To, typename From>
To* mlAs(From* object) {
    return reinterpret_cast<To*>(object);
}
