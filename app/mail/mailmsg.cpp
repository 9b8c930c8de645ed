// Building outgoing messages (see mailmsg.h).
#include "mail/mailmsg.h"

#include <QFile>
#include <QFileInfo>

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>

#include "core/codec.h"

namespace {

// GMime objects are GObjects: each owned reference is released once.
struct GObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

void mlmsgInitOnce() {
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

bool mlmsgHasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A stored text as UTF-8.
std::string mlmsgUtf8(const std::string& stored) { return codecToQString(stored).toUtf8().toStdString(); }

// The stored text with CR LF and lone CR made LF (the writer adds the line
// ends the route needs).
std::string mlmsgLfOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void mlmsgAddAddresses(GMimeMessage* message, GMimeAddressType type, const std::vector<std::string>& addresses,
                       const std::string& name) {
    InternetAddressList* list = g_mime_message_get_addresses(message, type);
    for (const std::string& address : addresses) {
        // The display name belongs to a single recipient only.
        const std::string shown = addresses.size() == 1 ? mlmsgUtf8(name) : std::string();
        GPtr<InternetAddress> box(
            internet_address_mailbox_new(shown.empty() ? nullptr : shown.c_str(), mlmsgUtf8(address).c_str()));
        internet_address_list_add(list, box.get());
    }
}

}  // namespace

std::vector<std::string> mlSplitAddresses(const std::string& list) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= list.size()) {
        size_t end = list.find(';', from);
        if (end == std::string::npos) end = list.size();
        std::string part = list.substr(from, end - from);
        const size_t first = part.find_first_not_of(" \t");
        const size_t last = part.find_last_not_of(" \t");
        if (first != std::string::npos) out.push_back(part.substr(first, last - first + 1));
        from = end + 1;
    }
    return out;
}

std::string mlBuildMessage(const OutgoingMail& mail, bool withBcc, std::string& error) {
    error.clear();
    for (const std::string* text : {&mail.to, &mail.toName, &mail.subject, &mail.from, &mail.bcc}) {
        if (mlmsgHasLineBreak(*text)) {
            error = kMailInvalidHeader;
            return {};
        }
    }
    const std::vector<std::string> to = mlSplitAddresses(mail.to);
    if (to.empty()) {
        error = kMailNoRecipient;
        return {};
    }
    // Every attachment is read before anything is built: a missing one fails
    // the whole mail.
    std::vector<QByteArray> contents;
    for (const std::string& path : mail.attachments) {
        QFile file(codecToQString(path));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
            error = kMailAttachmentMissing + path;
            return {};
        }
        contents.push_back(file.readAll());
    }

    mlmsgInitOnce();
    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    GMimeMessage* m = message.get();
    if (!mail.from.empty()) mlmsgAddAddresses(m, GMIME_ADDRESS_TYPE_FROM, {mail.from}, {});
    mlmsgAddAddresses(m, GMIME_ADDRESS_TYPE_TO, to, mail.toName);
    if (withBcc) mlmsgAddAddresses(m, GMIME_ADDRESS_TYPE_BCC, mlSplitAddresses(mail.bcc), {});
    g_mime_message_set_subject(m, mlmsgUtf8(mail.subject).c_str(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(m, now);
    g_date_time_unref(now);
    char* id = g_mime_utils_generate_message_id("kzm-vn.localhost");
    g_mime_message_set_message_id(m, id);
    g_free(id);

    GPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    GPtr<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
    // The body stays UTF-8 (GMime would pick the smallest charset), encoded
    // for a 7-bit path when it needs it.
    const std::string text = mlmsgUtf8(mlmsgLfOnly(mail.body));
    GPtr<GMimeStream> bodyStream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
    GPtr<GMimeDataWrapper> bodyData(g_mime_data_wrapper_new_with_stream(bodyStream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(body.get()), bodyData.get());
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(body.get()), "charset", "utf-8");
    g_mime_part_set_content_encoding(
        GMIME_PART(body.get()), g_mime_part_get_best_content_encoding(GMIME_PART(body.get()), GMIME_ENCODING_CONSTRAINT_7BIT));
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(body.get()));
    for (size_t i = 0; i < contents.size(); ++i) {
        GPtr<GMimePart> part(g_mime_part_new_with_type("application", "octet-stream"));
        const std::string name = QFileInfo(codecToQString(mail.attachments[i])).fileName().toUtf8().toStdString();
        g_mime_part_set_filename(part.get(), name.c_str());
        GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(contents[i].constData(),
                                                                    static_cast<size_t>(contents[i].size())));
        GPtr<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(part.get(), wrapper.get());
        g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(m, GMIME_OBJECT(mixed.get()));

    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_UNIX);
    g_mime_object_write_to_stream(GMIME_OBJECT(m), options, out.get());
    g_mime_format_options_free(options);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::string mlCrLfLines(const std::string& message) {
    std::string out;
    out.reserve(message.size() + message.size() / 40);
    for (size_t i = 0; i < message.size(); ++i) {
        const char ch = message[i];
        if (ch == '\n' && (i == 0 || message[i - 1] != '\r')) out += '\r';
        out += ch;
    }
    return out;
}
