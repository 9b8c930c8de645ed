// The spelling dialog (see spelldlg.h).
#include "dialogs/spelldlg.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "core/textable.h"
#include "ui/helpkey.h"
#include "ui/modal.h"
#include "ui/storedbox.h"
#include "ui/uitext.h"

namespace {

// Text 6580: the caption, the three labels and the six buttons.
constexpr int16_t kSpellTexts = 6580;

QString caption(int16_t line) { return uiToWidget(txtGet(kSpellTexts, line)); }

}  // namespace

SpellDialog::SpellDialog() {
    setObjectName(QStringLiteral("SpellDialog"));
    setWindowTitle(caption(0));
    setModal(true);
    uiSetHelpTopic(*this, "folders.htm#spelling");
    WordLabel.setText(caption(1));
    SuggestLabel.setText(caption(2));
    ReplaceLabel.setText(caption(3));
    // setWord marks the word with an HTML span, so the label must read its text as HTML.
    LineText.setTextFormat(Qt::RichText);
    LineText.setFrameShape(QFrame::StyledPanel);
    LineText.setWordWrap(true);
    LineText.setMinimumHeight(28);
    LineText.setObjectName(QStringLiteral("LineText"));
    SuggestList.setObjectName(QStringLiteral("SuggestList"));
    ReplaceText.setObjectName(QStringLiteral("ReplaceText"));
    // The last field chooses what goes out with the command: the text of the replacement box or
    // the word being checked. Add uses the box, so a corrected spelling can be added.
    const struct {
        QPushButton* button;
        const char* name;
        int16_t line;
        const char* command;
        bool withReplacement;
    } buttons[] = {
        {&ReplaceButt, "ReplaceButt", 4, "replace", true},   {&ReplaceAllButt, "ReplaceAllButt", 5, "replace_all", true},
        {&SkipButt, "SkipButt", 6, "skip", false},           {&SkipAllButt, "SkipAllButt", 7, "skip_all", false},
        {&AddButt, "AddButt", 8, "add", true},               {&CancelButt, "CancelButt", 9, "cancel", false},
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(&WordLabel, 0, 0);
    grid->addWidget(&LineText, 1, 0);
    grid->addWidget(&SuggestLabel, 2, 0);
    grid->addWidget(&SuggestList, 3, 0, 3, 1);
    grid->addWidget(&ReplaceLabel, 6, 0);
    grid->addWidget(&ReplaceText, 7, 0);
    int row = 0;
    for (const auto& b : buttons) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setText(caption(b.line));
        // An auto-default button would take over Enter when focused; with this off, Enter in the
        // replacement box presses Replace, the default set below.
        b.button->setAutoDefault(false);
        // The first five buttons take rows 0 to 4; Cancel goes to row 6, leaving a gap above it.
        grid->addWidget(b.button, row++ + (b.button == &CancelButt ? 1 : 0), 1);
        // Copied out of the table, which is gone by the time a click runs the lambda.
        const char* command = b.command;
        const bool with = b.withReplacement;
        connect(b.button, &QPushButton::clicked, this, [this, command, with] { finish(command, with); });
    }
    ReplaceButt.setDefault(true);
    grid->setColumnStretch(0, 1);
    // The text is empty when no row is current, as after the list is cleared; the box then keeps
    // its content.
    connect(&SuggestList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) ReplaceText.setText(text);
    });
    // Sends the box's text, not the row's: selecting the row has filled the box, but anything
    // typed there since is what goes out.
    connect(&SuggestList, &QListWidget::itemDoubleClicked, this, [this] { finish("replace", true); });
    resize(460, 300);
}

void SpellDialog::setWord(const std::string& word, const std::string& suggestions, const std::string& line,
                          int32_t wordStart) {
    word_ = word;
    // Start and length count characters of the converted text, not bytes of the stored one. In "a
    // teh b" with start 2 and length 3, the parts are "a ", "teh" and " b".
    line_ = uiToWidget(line);
    wordStart_ = static_cast<int>(wordStart);
    wordLength_ = static_cast<int>(uiToWidget(word).size());
    // The word in the highlight colours, the rest of the line as it is.
    const QPalette& p = palette();
    // Each part is escaped so that "<" or "&" in the text shows as itself. Passing all five to one
    // arg call also matters: chained calls would take a "%2" inside the user's line for a
    // placeholder.
    LineText.setText(QStringLiteral("%1<span style=\"background-color:%3; color:%4\">%2</span>%5")
                         .arg(line_.left(wordStart_).toHtmlEscaped(), markedWord().toHtmlEscaped(),
                              p.color(QPalette::Highlight).name(), p.color(QPalette::HighlightedText).name(),
                              line_.mid(wordStart_ + wordLength_).toHtmlEscaped()));
    SuggestList.clear();
    // Splitting an empty text would still yield one blank entry, hence the test. Removing the
    // carriage return lets both line endings work.
    if (!suggestions.empty())
        for (QString s : uiToWidget(suggestions).split(QLatin1Char('\n'))) SuggestList.addItem(s.remove(QLatin1Char('\r')));
    // The first suggestion is preselected, so Enter replaces with it at once; without suggestions
    // the box starts from the word itself, ready to be edited.
    if (SuggestList.count() > 0) {
        SuggestList.setCurrentRow(0);
        ReplaceText.setText(SuggestList.item(0)->text());
    } else {
        ReplaceText.setText(uiToWidget(word));
    }
    ReplaceText.selectAll();
    ReplaceText.setFocus();
}

void SpellDialog::finish(const char* command, bool withReplacement) {
    // A replacement goes into the checked text (and Add into the user's
    // words): one with letters the database lacks is refused, named, and
    // stays in its box to be corrected.
    if (withReplacement && uiRefuseUnfitIn(ReplaceText)) return;
    // The answer is the command, a line break and the text: "replace\r\nthe", or "skip\r\nteh"
    // with the original word. Cancel is cut down to the bare command below.
    answer_ = std::string(command) + "\r\n" + (withReplacement ? uiFromWidget(ReplaceText.text()) : word_);
    if (answer_ == "cancel\r\n" + word_) answer_ = "cancel";
    hide();
}

std::string suSpellDialog(const std::string& word, const std::string& suggestions, const std::string& line,
                          int32_t wordStart) {
    // A new dialog for each word, so no answer carries over; it is only hidden on finishing, and
    // its answer is read before it is destroyed.
    SpellDialog dialog;
    dialog.setWord(word, suggestions, line, wordStart);
    uiShowModal(dialog);
    return dialog.answer();
}
