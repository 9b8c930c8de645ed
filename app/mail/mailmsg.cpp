// Building outgoing messages (see mailmsg.h).
#include "mail/mailmsg.h"

#include <QFile>
#include <QFileInfo>

#include "core/codec.h"
#include "mail/gmimeptr.h"

namespace {

// Turns one outgoing mail into message text with GMime, reached through a table of function
// pointers. mlBuildMessage first checks the header texts, the recipients and the attachments, and
// only then creates GMime objects, so a refused mail leaves nothing half built. Stored texts pass
// through mlmsgUtf8 on their way into the message. The body becomes the first part and the
// attachments follow in their given order. The result has LF line ends; mlCrLfLines is a separate
// last step for a route that needs CR LF.
bool mlmsgHasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A stored text as UTF-8.
std::string mlmsgUtf8(const std::string& stored) { return codecToQString(stored).toUtf8().toStdString(); }

// The stored text with CR LF and lone CR made LF (the writer adds the line
// ends the route needs).
std::string mlmsgLfOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Either form of line end gives one LF: "a\r\nb\rc" becomes "a\nb\nc". The LF after a CR
        // is skipped, or each CR LF would count as two line ends.
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void mlmsgAddAddresses(const MlGMimeApi& api, GMimeMessage* message, GMimeAddressType type,
                       const std::vector<std::string>& addresses, const std::string& name) {
    // The list belongs to the message, so it is filled in place and not released here.
    InternetAddressList* list = api.g_mime_message_get_addresses(message, type);
    for (const std::string& address : addresses) {
        // The display name belongs to a single recipient only.
        const std::string shown = addresses.size() == 1 ? mlmsgUtf8(name) : std::string();
        // A null name makes GMime write the bare address without a display name.
        MlGPtr<InternetAddress> box(api.internet_address_mailbox_new(
            shown.empty() ? nullptr : shown.c_str(), mlmsgUtf8(address).c_str()));
        api.internet_address_list_add(list, box.get());
    }
}

}  // namespace

std::vector<std::string> mlSplitAddresses(const std::string& list) {
    std::vector<std::string> out;
    size_t from = 0;
    // The bound is inclusive so that the last part, which has no ";" after it, is handled like the
    // others; from then becomes size + 1 and the loop ends. An empty list makes one round and adds
    // nothing.
    while (from <= list.size()) {
        size_t end = list.find(';', from);
        if (end == std::string::npos) end = list.size();
        std::string part = list.substr(from, end - from);
        const size_t first = part.find_first_not_of(" \t");
        const size_t last = part.find_last_not_of(" \t");
        // A part of blanks alone has no first character and is skipped: " a@x ; ;b@y" gives "a@x"
        // and "b@y".
        if (first != std::string::npos) out.push_back(part.substr(first, last - first + 1));
        from = end + 1;
    }
    return out;
}

std::string mlBuildMessage(const OutgoingMail& mail, bool withBcc, std::string& error) {
    error.clear();
    // The bcc is checked even when withBcc is false. The body is not checked, since line breaks
    // are normal there.
    for (const std::string* text : {&mail.to, &mail.toName, &mail.subject, &mail.from, &mail.bcc}) {
        if (mlmsgHasLineBreak(*text)) {
            error = kMailInvalidHeader;
            return {};
        }
    }
    // Tested after splitting, because a text such as "; ;" is not empty and still holds no
    // address.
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
        // The isFile test turns away folders as well as missing paths.
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
            error = kMailAttachmentMissing + path;
            return {};
        }
        // contents stays parallel to mail.attachments; the loop over the parts takes the file name
        // and the bytes by the same index.
        contents.push_back(file.readAll());
    }

    const MlGMimeApi* loaded = mlGMime(&error);
    if (!loaded) return {};
    const MlGMimeApi& api = *loaded;
    MlGPtr<GMimeMessage> message(api.g_mime_message_new(TRUE));
    GMimeMessage* m = message.get();
    // With no sender given, the message gets no From header at all.
    if (!mail.from.empty()) mlmsgAddAddresses(api, m, GMIME_ADDRESS_TYPE_FROM, {mail.from}, {});
    mlmsgAddAddresses(api, m, GMIME_ADDRESS_TYPE_TO, to, mail.toName);
    if (withBcc) mlmsgAddAddresses(api, m, GMIME_ADDRESS_TYPE_BCC, mlSplitAddresses(mail.bcc), {});
    api.g_mime_message_set_subject(m, mlmsgUtf8(mail.subject).c_str(), "utf-8");
    // The message takes its own reference to the date, so the one made here is released at once.
    GDateTime* now = api.g_date_time_new_now_local();
    api.g_mime_message_set_date(m, now);
    api.g_date_time_unref(now);
    char* id = api.g_mime_utils_generate_message_id("kzm-vn.localhost");
    api.g_mime_message_set_message_id(m, id);
    // GMime copies the id into the message; the string returned by the generator was allocated by
    // GLib and must go back through g_free.
    api.g_free(id);

    MlGPtr<GMimeMultipart> mixed(api.g_mime_multipart_new_with_subtype("mixed"));
    MlGPtr<GMimeTextPart> body(api.g_mime_text_part_new_with_subtype("plain"));
    // The body stays UTF-8 (GMime would pick the smallest charset), encoded
    // for a 7-bit path when it needs it.
    const std::string text = mlmsgUtf8(mlmsgLfOnly(mail.body));
    // The buffer holds plain, not yet encoded text, which is what the default encoding of the
    // wrapper below states. The transfer encoding is set on the part instead.
    MlGPtr<GMimeStream> bodyStream(api.g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
    MlGPtr<GMimeDataWrapper> bodyData(
        api.g_mime_data_wrapper_new_with_stream(bodyStream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    api.g_mime_part_set_content(mlAs<GMimePart>(body.get()), bodyData.get());
    api.g_mime_object_set_content_type_parameter(mlAs<GMimeObject>(body.get()), "charset", "utf-8");
    // GMime scans the content to choose the encoding, so this has to come after the content is
    // set. Plain ASCII text can stay as it is, while accented letters lead to quoted-printable or
    // base64.
    api.g_mime_part_set_content_encoding(
        mlAs<GMimePart>(body.get()),
        api.g_mime_part_get_best_content_encoding(mlAs<GMimePart>(body.get()),
                                                  GMIME_ENCODING_CONSTRAINT_7BIT));
    api.g_mime_multipart_add(mixed.get(), mlAs<GMimeObject>(body.get()));
    for (size_t i = 0; i < contents.size(); ++i) {
        MlGPtr<GMimePart> part(api.g_mime_part_new_with_type("application", "octet-stream"));
        // Only the last path component goes out, so the recipient does not see the local folder
        // names.
        const std::string name = QFileInfo(codecToQString(mail.attachments[i])).fileName().toUtf8().toStdString();
        api.g_mime_part_set_filename(part.get(), name.c_str());
        MlGPtr<GMimeStream> stream(api.g_mime_stream_mem_new_with_buffer(
            contents[i].constData(), static_cast<size_t>(contents[i].size())));
        MlGPtr<GMimeDataWrapper> wrapper(
            api.g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        api.g_mime_part_set_content(part.get(), wrapper.get());
        api.g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
        api.g_mime_multipart_add(mixed.get(), mlAs<GMimeObject>(part.get()));
    }
    api.g_mime_message_set_mime_part(m, mlAs<GMimeObject>(mixed.get()));

    MlGPtr<GMimeStream> out(api.g_mime_stream_mem_new());
    // Cloning null gives a private copy of the default options; the LF setting therefore does not
    // affect other writers, and the copy has to be freed.
    GMimeFormatOptions* options = api.g_mime_format_options_clone(nullptr);
    api.g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_UNIX);
    api.g_mime_object_write_to_stream(mlAs<GMimeObject>(m), options, out.get());
    api.g_mime_format_options_free(options);
    // The byte array still belongs to the stream, so the bytes are copied into the returned string
    // before out is released.
    GByteArray* bytes = api.g_mime_stream_mem_get_byte_array(mlAs<GMimeStreamMem>(out.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::string mlCrLfLines(const std::string& message) {
    std::string out;
    // Room for the added CRs, guessed at one per 40 characters; with shorter lines the string just
    // grows.
    out.reserve(message.size() + message.size() / 40);
    for (size_t i = 0; i < message.size(); ++i) {
        const char ch = message[i];
        // A LF that already follows a CR is left alone: "a\nb\r\nc" becomes "a\r\nb\r\nc", and
        // running it twice changes nothing more.
        if (ch == '\n' && (i == 0 || message[i - 1] != '\r')) out += '\r';
        out += ch;
    }
    return out;
}
