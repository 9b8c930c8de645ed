// The spelling dialog: shows a word the dictionary does not know in the line
// it stands in (marked), the dictionary's suggestions and a box for the
// replacement, and answers what the user chose as the command, CR LF and
// the word to use ("replace", "replace_all", "skip", "skip_all", "add",
// "cancel").
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdint>
#include <string>

class SpellDialog : public QDialog {
    Q_OBJECT
public:
    SpellDialog();

    // Fills the dialog: word (stored bytes), suggestions joined by CR LF,
    // the line of text and the word's start there. The first suggestion,
    // or else the word, stands in the replacement box.
    void setWord(const std::string& word, const std::string& suggestions, const std::string& line,
                 int32_t wordStart);
    // The answer ("cancel" until a button is pressed).
    const std::string& answer() const { return answer_; }

    QLabel WordLabel{this};
    QLabel LineText{this};         // the line, the word marked
    // The part of the line the dialog marks (the word asked about).
    QString markedWord() const { return line_.mid(wordStart_, wordLength_); }
    QLabel SuggestLabel{this};
    QListWidget SuggestList{this};
    QLabel ReplaceLabel{this};
    QLineEdit ReplaceText{this};
    QPushButton ReplaceButt{this};
    QPushButton ReplaceAllButt{this};
    QPushButton SkipButt{this};
    QPushButton SkipAllButt{this};
    QPushButton AddButt{this};
    QPushButton CancelButt{this};

private:
    void finish(const char* command, bool withReplacement);

    std::string word_;
    QString line_;
    int wordStart_ = 0;
    int wordLength_ = 0;
    std::string answer_ = "cancel";
};

// Shows the dialog modally and returns its answer.
std::string suSpellDialog(const std::string& word, const std::string& suggestions, const std::string& line,
                          int32_t wordStart);
