// The TCP wire format shared by server and client: the frame (type byte,
// int32 little-endian payload length, payload), its reassembly from the
// pieces that receives deliver, the packet types and reply kinds, the login
// field and the upload command words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace strovane {

// Packet types.
inline constexpr uint8_t kPkReply = 1;
inline constexpr uint8_t kPkVersion = 2;
inline constexpr uint8_t kPkUser = 3;
inline constexpr uint8_t kPkReadEl = 4;
inline constexpr uint8_t kPkLogin = 5;
inline constexpr uint8_t kPkLayout = 6;
inline constexpr uint8_t kPkType = 7;
inline constexpr uint8_t kPkLevel = 8;
inline constexpr uint8_t kPkUpload = 9;
inline constexpr uint8_t kPkQuery = 16;
inline constexpr uint8_t kPkSort = 17;
inline constexpr uint8_t kPkRecInfo = 18;
inline constexpr uint8_t kPkThrottle = 19;
// Server to client while a long request (a query, a sort) runs: the server
// is still working on it. Payload: the int32 milliseconds it has run. Sent
// every few seconds, so that a waiting client tells a busy server from a
// silent one; a client answers nothing and ignores one of another size.
inline constexpr uint8_t kPkWorking = 20;

// Reply kinds (first payload byte of a type-1 frame).
inline constexpr uint8_t kReplyIgnored = 2;
inline constexpr uint8_t kReplyVersion = 3;
inline constexpr uint8_t kReplyData = 4;
inline constexpr uint8_t kReplyLayout = 6;
inline constexpr uint8_t kReplyInt = 7;
inline constexpr uint8_t kReplyRecInfo = 18;

inline constexpr size_t kHeaderSize = 5;
inline constexpr size_t kLoginFieldSize = 16;
// The texts of a level packet: the access level the program set, or, as
// the last frame before the server closes the connection, that the share
// password of the login packet was refused (a client learns why it was
// closed; the closing itself already told it the password was wrong).
inline constexpr std::string_view kLevel0 = "lev0";
inline constexpr std::string_view kLevel1 = "lev1";
inline constexpr std::string_view kLevelShareRefused = "lpwd";
// The text of the version answer.
inline constexpr std::string_view kVersionText = "Ver:00.4";

// Upload sub-operations and limits.
inline constexpr int32_t kUpCreate = 1;
inline constexpr int32_t kUpUpdate = 2;
inline constexpr int32_t kUpDelete = 3;
inline constexpr int32_t kUpChunk = 10;
inline constexpr int32_t kUpChunkSize = 10000;
inline constexpr int32_t kUpMaxSlots = 128;
inline constexpr int32_t kUpHandleBase = -100;  // handle of slot n is -100 - n

// Builds a whole frame.
std::string flnFrame(uint8_t type, std::string_view payload);
// Appends an int32 little-endian.
void flnPut32(std::string& out, int32_t v);
// Reads an int32 little-endian at offset (the caller checked the size).
int32_t flnGet32(std::string_view in, size_t offset);

// The 16-byte login field: byte i is password byte i XOR key byte i for the
// first min(16, length) bytes, the rest 0.
void flnXorPassword(uint8_t out[kLoginFieldSize], std::string_view password);
// Compares a received field with the one built from the password, in time
// independent of where they differ. 0 when equal.
int flnCheckPassword(const uint8_t field[kLoginFieldSize], std::string_view password);

// Reassembles frames from received pieces: a frame split over several
// receives is completed before it is handed on, several frames in one
// receive are handed on in order. A payload length below zero or above the
// limit is a protocol error: feed() returns false and the connection must
// be dropped (nothing further is dispatched).
class FrameAssembler {
public:
    using Dispatch = std::function<void(uint8_t type, std::string_view payload)>;
    explicit FrameAssembler(uint32_t maxPayload) : max_(maxPayload) {}
    // Consumes n received bytes (`ffnGetData`); hands every complete frame
    // to dispatch. false on a protocol error.
    bool feed(const uint8_t* data, size_t n, const Dispatch& dispatch);
    // Changes the limit for frames whose header has not arrived yet.
    void setLimit(uint32_t maxPayload) { max_ = maxPayload; }
    // The most payload a frame of a type may carry (below 0: the type is not
    // taken at all), checked as soon as its header arrives, so that a frame
    // no receiver handles is refused before its payload is read: feed()
    // then returns false. Empty: only the limit above.
    using TypeLimit = std::function<int64_t(uint8_t type)>;
    void setTypeLimit(TypeLimit limit) { typeLimit_ = std::move(limit); }
    // Looks at the start of a frame's payload while it is still arriving,
    // so that a frame whose first bytes already show it is no honest
    // request is refused before the rest is read. Called once the header is
    // in (head empty), then again each time the payload bytes held reach
    // the number it asked for (head: every payload byte held so far, at
    // least that many; or the whole payload, when it is shorter). It
    // answers the payload bytes it wants to see next (above the bytes
    // held), 0 when the frame is fine, below 0 when it is not: feed() then
    // returns false. Empty: no look.
    using HeadCheck = std::function<int64_t(uint8_t type, uint32_t length, std::string_view head)>;
    void setHeadCheck(HeadCheck check) { headCheck_ = std::move(check); }
    // Bytes of an incomplete frame currently held.
    size_t held() const { return frame_.size(); }
    // Hands back the bytes of an incomplete frame (received but never
    // dispatched) and forgets them; used when the connection closes.
    std::string takeHeld();

private:
    uint32_t max_;
    TypeLimit typeLimit_;
    HeadCheck headCheck_;
    // Payload bytes at which the head check looks again (0: no look due).
    size_t checkAt_ = 0;
    std::string frame_;        // header and payload gathered so far
    size_t total_ = kHeaderSize;  // length of the frame being gathered
    bool broken_ = false;
};

}  // namespace strovane
