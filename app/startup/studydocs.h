// The study documents of the Welcome window's documents page: one subfolder
// per document under the program's KZM_VN/docs/, each described by its
// info.txt (title; type words; an unused line; the details up to an empty
// line; up to 17 file lines "name, -, caption").
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMaxStudyDocs = 129;
inline constexpr int kMaxDocFiles = 17;
inline constexpr int kMaxDocTypes = 6;

struct StudyDoc {
    std::string folder;
    std::string title;
    std::string details;  // trimmed, one blank appended
    std::vector<std::string> files;     // names relative to the folder, at most 17
    std::vector<std::string> captions;  // view-button captions (the name when none)
    std::vector<std::string> types;     // lower-case words of line 2, at most 6
    double top = 0, bottom = 0;         // extent at the last drawing, twips
};

// Reads the document folders of docsFolder in name order, at most 129; a
// folder without a readable info.txt (or any other entry) is skipped, and
// lines past the limits are ignored.
std::vector<StudyDoc> suReadStudyDocs(const QString& docsFolder);

// The documents scroll bar's maximum for count documents: count - 7 within
// 0..1000.
int suDocsScrollMax(int count);
