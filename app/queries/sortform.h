// The sort-key dialog: up to four sort keys of one record type, each a
// field and a descending tick, edited as a sort text ("12;305;307z").
// Opened modally through the launcher suEditSortKeys.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

#include "persist/sortkeys.h"
#include "ui/controls.h"

class SortForm : public QDialog {
    Q_OBJECT
public:
    SortForm();

    // Prepares the dialog for a sort text; formId -1 keeps the text's form
    // id, any other value replaces it. The cancel flag becomes "1".
    void Init(const std::string& sortText, int32_t formId);

    // The sort text the dialog answers: the given text until OK.
    std::string OutSortSS;
    // Leaves the record type's system fields out of the field lists.
    bool NoSystemFields = false;

    std::array<Label*, 4> SortFieldLab{};
    std::array<ComboBox*, 4> SortFieldCombo{};
    std::array<CheckBox*, 4> SortOrderCheck{};
    CommandButton SortButt{this};
    CommandButton CancelButt{this};  // Tag: the cancel flag
    CommandButton HelpButt{this};
    CommandButton PresetsButt{this};  // no action; hidden

    void SortButtClick();
    void CancelButtClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SortSpec spec_;
};

// Edits a sort text in the dialog (the dialogTargets().sortKeys target).
struct EditorAnswer;
struct SortKeysRequest;
EditorAnswer qrEditSortKeys(const SortKeysRequest& request);
// Unloads the dialog when it is loaded (the "SortForm" unloader).
void qrUnloadSortForm();
