// The document writer of the document exports: a QTextDocument filled
// through a cursor with the character formats the tags ask for, saved as
// an ODF text document (".odt"), which the desktop's word processor opens.
#pragma once

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "export/tagged.h"

class OdfDocSink : public DocSink {
public:
    OdfDocSink();
    void typeText(const std::string& bytes) override;
    void setBold(bool on) override;
    void setItalic(bool on) override;
    void setUnderline(bool on) override;
    void setStrike(bool on) override;
    void setSize(double points) override;
    void setFontName(const std::string& name) override;
    void paragraph() override;
    void pageBreak() override;
    void picture(const QString& path) override;

    // Saves the document at path, whole or not at all (core/safewrite.h);
    // false with the plain sentence of what failed in failure and, when
    // given, the system error in error (ENOSPC for a full disk).
    bool save(const QString& path, std::string& failure, int* error = nullptr);
    const QTextDocument& document() const { return doc_; }

private:
    QTextDocument doc_;
    QTextCursor cursor_;
    QTextCharFormat format_;
};
