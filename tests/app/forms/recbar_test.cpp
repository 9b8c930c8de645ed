// The record bar and its attachments and links strip: the strip's cells by
// the current record's attachments, links and the user's right, the calls to
// the main window's strip painter, and what the record bar is painted with.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/partext.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/recbar.h"
#include "forms_fixture.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "testhost.h"
#include "ui/picbox.h"

namespace {

using kzmtest::FormsTest;

// The id does double duty: it names the title element of the form and the field of the record that
// holds the title text, which is how current() supplies the title the bar shows.
constexpr int32_t kBarForm = 40, kBarTitle = 1;

// One call of the linksStripMouse hook. The defaulted comparison lets a test check the whole
// recorded sequence, order included, with a single EXPECT_EQ on vectors.
struct StripCall {
    double x, y;
    int16_t mode;
    bool operator==(const StripCall&) const = default;
};

// One call of the paintStrip hook. It is filled by position, so the declaration order here must
// match the list pushed in SetUp, where style comes before left although the hook passes left
// first.
struct PaintCall {
    int32_t height = 0, width = 0, back = 0;
    std::string title, icon, style;
    int16_t left = -1;
    int32_t titleColour = 0, vOffset = -1;
};

// The main window's three pictures in a plain window; recording fakes of
// the strip painter and the title-strip painter; a form whose title
// element is field 1.
class RecBar : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Copied before suInitRights runs, so that TearDown can put the shared array back for
        // later tests.
        savedRights = RightsEnabled;
        suInitRights();
        // The helper's result is used as an index into FormsTable, not as the form id; the id
        // stays kBarForm, and that is what records refer to.
        form = kzmtest::addSizedForm(kBarForm, "Contacts", 4000, 3000,
                                     {kzmtest::element(kBarTitle, 2, "Name", 100, 100, 2000, 300)});
        FormsTable[static_cast<size_t>(form)].titleElementId = kBarTitle;
        FormsTable[static_cast<size_t>(form)].icon = "<ico>record";
        MainSurface& s = mainSurface();
        s.RecLinkPic = &strip;
        s.RecordBarPic = &bar;
        s.ubBackPic0 = &skin;
        // The skin needs a size and a filled surface before a pixel can be read from it. At 15
        // twips to a pixel, 600 twips make it 40 pixels high, so row 5 lies well inside.
        skin.Move(0, 0, 3000, 600);
        skin.SetBackColor(uiRGB(10, 20, 30));
        skin.Cls();
        // The strip starts visible, so the first table row, which expects it hidden, passes only
        // if drawing hides it.
        strip.SetVisible(true);
        formHooks().linksStripMouse = [this](double x, double y, int16_t mode) {
            stripCalls.push_back({x, y, mode});
            EXPECT_TRUE(strip.AutoRedraw()) << "the strip is painted persistently";
        };
        formHooks().paintStrip = [this](PicBox& box, int32_t height, int32_t width, int32_t back,
                                         const std::string& title, const std::string& icon, int16_t left,
                                         const std::string& style, int32_t titleColour, int32_t vOffset) {
            EXPECT_EQ(&box, &bar);
            painted.push_back({height, width, back, title, icon, style, left, titleColour, vOffset});
        };
    }
    // Rights, the current user and RecordNow are globals that outlive the fixture, so they are
    // reset here before the base class cleans up.
    void TearDown() override {
        CurrentUserIndex = -1;
        OperationRights.fill(0);
        RightsEnabled = savedRights;
        RecordNow = RecordRec{};
        FormsTest::TearDown();
    }
    // Makes RecordNow a record of the form with these system fields.
    void current(const std::string& attachments, const std::string& links, const std::string& title = "Ann") {
        RecordNow = RecordRec{};
        RecordNow.id = 7;
        RecordNow.formId = kBarForm;
        auto add = [](int32_t id, const std::string& v) {
            RecordNow.fieldIds.push_back(id);
            RecordNow.texts.push_back(v);
        };
        // The count is stored as the "filen" part of the field's text, not as the bare text. An
        // empty argument leaves the whole field empty, while "0" writes the part with a zero
        // count; the table covers both.
        std::string att;
        if (!attachments.empty()) ParSet(att, "filen", attachments);
        add(-20, links);
        add(-10, att);
        add(kBarTitle, title);
        // fieldIds and texts run in parallel, and the count is taken from them last, once all
        // three fields are in.
        RecordNow.fieldCount = static_cast<int16_t>(RecordNow.fieldIds.size());
    }

    std::array<uint8_t, kRightsEnabledCount> savedRights{};
    int32_t form = 0;
    // Declared before the picture boxes so that it is destroyed after them. The boxes are its Qt
    // children but also members, and they must detach themselves first, or the window would try to
    // delete them.
    QWidget window;
    PicBox strip{&window};
    PicBox bar{&window};
    PicBox skin{&window};
    std::vector<StripCall> stripCalls;
    std::vector<PaintCall> painted;
};

// Each row sets the user, the right and the record afresh, draws once, and then reads the strip's
// geometry and the recorded hook calls.
TEST_F(RecBar, CellsByAttachmentsLinksAndTheRight) {
    struct Case {
        const char* what;
        const char* attachments;  // "filen" of field -10 ("" none)
        const char* links;        // field -20
        bool right2;              // the logged-in user has right 2
        bool loggedIn;            // else nobody is (every right)
        int32_t width;            // of the strip, 0 hidden
        int16_t offset;           // RecLinksIconOffset when shown
    };
    const int32_t cell = RecLinksCellWidth;
    // With links alone the links icon moves into the first cell, so the offset equals one cell
    // width, 600. With attachments present it is 0, as the icons then keep their own order.
    const auto linksOnly = static_cast<int16_t>(cell);
    const Case cases[] = {
        {"neither", "", "", true, false, 0, 0},
        {"no files and a blank link list", "0", "  ", true, false, 0, 0},
        {"only links: one cell, the links icon", "", "12 14", true, false, cell, linksOnly},
        {"only attachments: one cell", "3", "", true, false, cell, 0},
        {"both: attachments first", "2", "9", true, false, 2 * cell, 0},
        {"a user with right 2", "2", "", true, true, cell, 0},
        {"a user without right 2: no attachment cell", "2", "", false, true, 0, 0},
        {"a user without right 2, links: the links cell", "2", "9", false, true, cell, linksOnly},
    };
    for (const Case& c : cases) {
        CurrentUserIndex = c.loggedIn ? 0 : -1;
        // Cleared for each row, since the row just before the two without right 2 grants it and
        // would otherwise leak into them.
        OperationRights.fill(0);
        if (c.right2) OperationRights[2] = 1;
        current(c.attachments, c.links);
        stripCalls.clear();
        painted.clear();
        // A value no row expects, so a shown strip must have had its offset written by this very
        // call.
        RecLinksIconOffset = -1;
        EXPECT_EQ(frDrawRecLinks(RecordNow), 0) << c.what;
        EXPECT_EQ(strip.Visible(), c.width > 0) << c.what;
        // The bar is painted once even when the strip is hidden; its title then starts at 0. With
        // both cells it starts at 1200.
        ASSERT_EQ(painted.size(), 1u) << c.what;
        EXPECT_EQ(painted[0].left, c.width) << c.what << ": the title starts after the strip";
        if (c.width > 0) {
            EXPECT_EQ(strip.Width(), c.width) << c.what;
            EXPECT_EQ(strip.Height(), RecordBarHeight) << c.what;
            EXPECT_EQ(strip.Left(), 0) << c.what;
            EXPECT_EQ(strip.Top(), 0) << c.what;
            EXPECT_EQ(RecLinksIconOffset, c.offset) << c.what;
            // The point (50, 50) falls in the first 600-twip cell, whereas x = -500 lies left of
            // the strip and so hits no cell.
            EXPECT_EQ(stripCalls, (std::vector<StripCall>{{50, 50, 0}, {-500, 50, 0}}))
                << c.what << ": the first cell highlighted, then none";
            EXPECT_FALSE(strip.AutoRedraw()) << c.what;
        } else {
            EXPECT_TRUE(stripCalls.empty()) << c.what;
        }
    }
}

TEST_F(RecBar, TheBarShowsTheFormIconAndTheTitlesFirstLineInTheSkinColour) {
    struct Case {
        const char* what;
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        {"one line", "Ann Smith", "Ann Smith"},
        {"several lines: the first", "Ann\r\nSmith\r\nLondon", "Ann"},
        {"a leading line break: nothing", "\r\nAnn", ""},
    };
    // These records have neither attachments nor links, so the strip stays out of the way and only
    // the title varies.
    for (const Case& c : cases) {
        current("", "", c.title);
        painted.clear();
        frDrawRecLinks(RecordNow);
        ASSERT_EQ(painted.size(), 1u) << c.what;
        const PaintCall& p = painted[0];
        EXPECT_EQ(p.title, c.shown) << c.what;
        EXPECT_EQ(p.icon, "<ico>record") << c.what;
        EXPECT_EQ(p.style, "recbar") << c.what;
        EXPECT_EQ(p.height, RecordBarHeight) << c.what;
        EXPECT_EQ(p.back, uiRGB(10, 20, 30)) << c.what << ": the pixel (0, 5) of the tool bar's skin";
        EXPECT_EQ(p.vOffset, 0) << c.what;
        EXPECT_EQ(p.titleColour, -1) << c.what;
        // Compared with the bar's width after the call, because drawing may resize the bar first.
        EXPECT_EQ(p.width, bar.Width()) << c.what;
    }
}

TEST_F(RecBar, TheBarEndsAtTheRightEdgeOfItsPane) {
    // The bar lies on the form area one pixel in from its left edge; however
    // wide the screen, it reaches the area's right edge and no further.
    for (const int paneWidth : {300, 760, 1400}) {
        window.resize(paneWidth, 400);
        // The bar starts only 100 twips wide, so it can reach the pane's edge only if drawing
        // widens it.
        bar.Move(TwipsPerPixelX, 0, 100, RecordBarHeight);
        current("", "");
        painted.clear();
        frDrawRecLinks(RecordNow);
        ASSERT_EQ(painted.size(), 1u) << paneWidth;
        // One pixel is lost to the left inset: a 300-pixel pane gives 299 * 15 = 4485 twips.
        EXPECT_EQ(bar.Width(), (paneWidth - 1) * TwipsPerPixelX) << "pane " << paneWidth << " pixels";
        EXPECT_EQ(painted[0].width, bar.Width()) << paneWidth;
        // QRect::right() is left + width - 1, so a bar at pixel 1 that is 299 wide ends at 299,
        // the last pixel of a 300-pixel pane.
        EXPECT_LE(bar.geometry().right(), window.width() - 1) << paneWidth;
    }
}

TEST_F(RecBar, TheNumbersAndAWindowWithoutTheStrip) {
    EXPECT_EQ(RecordBarHeight, 330);
    EXPECT_EQ(RecLinksCellWidth, 600);
    // Drops all the picture pointers set in SetUp; the boxes themselves live on in the fixture.
    mainSurface() = MainSurface{};
    current("1", "4");
    EXPECT_EQ(frDrawRecLinks(RecordNow), 0) << "no pictures registered: nothing is drawn";
    EXPECT_TRUE(stripCalls.empty());
    EXPECT_TRUE(painted.empty());
    EXPECT_EQ(RecLinksIconOffset, 0) << "the offset still follows the record";

    // Through the form hooks: only for the main window.
    frInstallRecBarHooks();
    // Only the bar is registered again, so the last call also shows that it is painted with
    // neither strip nor skin present.
    mainSurface().RecordBarPic = &bar;
    // The same record goes through the hook twice, and only the host kind differs. The record host
    // must leave the list empty, so the single entry at the end can come only from the main host.
    kzmtest::TestHost record(HostKind::Record);
    formHooks().drawRecLinks(record, RecordNow);
    EXPECT_TRUE(painted.empty());
    kzmtest::TestHost main(HostKind::Main);
    formHooks().drawRecLinks(main, RecordNow);
    EXPECT_EQ(painted.size(), 1u);
}

}  // namespace
