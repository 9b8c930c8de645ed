// The action "special": small operations without an action key of their
// own, chosen by p0 (the sub-key, compared whole and case-sensitively):
// closing the record window from a script, the review pause that waits for
// the user's verdict, the timed pause with the please-wait panel, the
// engine version in a file head, a document's text, the steering of a
// running mail import, cancelling a relation change, saving the context
// record and a few more; editing a combo element's list
// ("change_field_list") is registered by the form runtime
// (bbRegisterSpecialOperation). Window steps go through SpecialHooks and
// the panel interface below; waits go through the
// bounded wait (suWait) and progress through mwProgress, so every sub-key
// runs headless in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct ActionCall;

// The main window's review-pause panel as the action drives it. The panel's
// tag is the answer channel: empty while the action waits, "0" or "1" once
// one of its two buttons was pressed.
class ReviewPausePanel {
public:
    virtual ~ReviewPausePanel() = default;
    virtual std::string tag() const = 0;
    virtual void setTag(const std::string& tag) = 0;
    // Moves the panel to its first place: 100 twips from the main window's
    // left edge, its top at the window's height less the panel's height
    // less 900 twips.
    virtual void placeAtStart() = 0;
    // Shows text in the label, shows the panel and brings it to the front.
    virtual void showText(const std::string& text) = 0;
    virtual void hide() = 0;
};

struct SpecialHooks {
    // The review-pause panel, or null when the program has none (no main
    // window). Default: none; "review_pause" then logs that it is not
    // available and records nothing.
    std::function<ReviewPausePanel*()> reviewPausePanel = [] { return static_cast<ReviewPausePanel*>(nullptr); };
    // The text of a word-processor document ("get_doc_content"). Empty
    // function: logged as not available, the result stays "0".
    std::function<std::string(const std::string& path)> documentText;
    // The addresses of a mail distribution list the user picks, ";"
    // separated ("import_distr_list"). Empty function: logged as not
    // available, the result stays "0".
    std::function<std::string()> pickDistributionList;
    // Sends the mails that failed again ("mapi_resend"). Empty function:
    // logged as not available.
    std::function<void()> resendMails;
};

// The hooks in use (defaults until replaced).
SpecialHooks& specialHooks();
// Restores every hook to its default.
void specialHooksReset();

// What the parser's actions tell a running mail import about the mail being
// parsed. The mail import empties the list when it starts
// (bbMailSteeringStart) and clears the flags before each mail
// (bbMailSteeringNextMail).
struct MailSteeringRec {
    // Identifiers of mails not to be moved, each between CR LF pairs.
    std::string OutlookMailMoveCancel;
    bool curMailOpDelAttachments = false;
    bool curMailOpMoveAttachments = false;
    bool curMailOpCopyAttachments = false;
};
extern MailSteeringRec MailSteering;

// Empties the move-cancel list and clears the flags.
void bbMailSteeringStart();
// Clears the three attachment flags (the list stays).
void bbMailSteeringNextMail();
// Whether the mail with identifier id stands in the move-cancel list
// (between CR LF pairs). An empty id is never listed.
bool bbMailMoveCancelled(const std::string& id);

// The pause's steps in milliseconds.
inline constexpr int kPauseStepMs = 500;
// The review pause's polling step in milliseconds.
inline constexpr int kReviewPollMs = 20;

// The 32-bit signed little-endian number at bytes 12 to 15 of file, as
// decimal text; "0" for a file that is missing, unreadable or shorter than
// 16 bytes.
std::string bbFileHeadVersion(const std::string& path);

// An operation of "special" served by a library above the engine (its
// window belongs to that library).
using SpecialOperation = std::function<void(ActionCall& call)>;
// Registers (or replaces) the operation of "special" whose p0 is name; it is
// asked before the engine's own operations. The form runtime registers
// "change_field_list" (app/forms/actelements.cpp).
void bbRegisterSpecialOperation(const std::string& name, SpecialOperation operation);
// Removes a registered operation (tests). Nothing when none is registered.
void bbUnregisterSpecialOperation(const std::string& name);
// Whether an operation of that name is registered.
bool bbSpecialOperationRegistered(const std::string& name);

// Registers "special" with the dispatcher. Called by bbInstallActions;
// again is harmless.
void bbInstallSpecialActions();
