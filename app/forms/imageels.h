// Image and file elements at run time: the image command menu and its
// commands (replace from a file, import from the clipboard, scan, convert
// to JPEG, save to a file, copy to the clipboard, open with the viewer,
// delete), the picture loader that reduces a new picture and converts it to
// JPEG by the element's settings, and the routine that sets an image or
// file field from a file path or a web address.
//
// Downloads, scanning and the size and JPEG questions go through
// imageElementHooks(), so that the commands run (and are tested) without
// the network, a scanner or a modal dialog.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "persist/model.h"

class HostForm;

// ---- Pure rules of the picture loader.

// One entry of the size choice list: key "rrrr" + percentage, text
// "wxh (p%)".
struct ImageScaleEntry {
    std::string key;
    std::string text;
};

// The size choice list of a picture of width x height pixels: scales 5 %
// to 100 % in steps of 5; an entry only when w x h > 2500; no larger scales
// after an entry above one million pixels. defaultKey receives the key of
// the last entry whose width lies strictly between 200 and 400, else
// "rrrr5".
std::vector<ImageScaleEntry> elImageScaleList(int32_t width, int32_t height, std::string& defaultKey);

// The scale of imresize "2": the larger side reduced to resizeTo pixels,
// never enlarged. A resizeTo that is not above 0 keeps the size (1).
double elResizeScale(int32_t width, int32_t height, double resizeTo);

// The JPEG decision by the path's last four characters and imjpeg: a
// ".jpg" file is already JPEG, a ".png" file is always converted; else
// "2" converts, "0" or "" asks, anything else keeps the format.
struct ImageJpegRule {
    bool alreadyJpeg = false;
    bool convert = false;
    bool ask = false;
};
ImageJpegRule elImageJpegRule(const std::string& path, const std::string& imjpeg);

// The base of a temporary name: the file-name part of path without its last
// four characters.
QString elImageBase(const QString& path);
// temp + "c" + base + ".jpg" ("cimage.jpg" for an empty base).
QString elJpgTempName(const QString& path);
// True when path begins with "www.", "http:" or "https:".
bool elIsWebAddress(const std::string& path);

// ---- Outside services (replaceable; tests fake them).
struct ImageElementHooks {
    // Downloads url to target; true when the file was written. Default:
    // logs "Can not load file from URL: " + url and gives false.
    std::function<bool(const std::string& url, const QString& target)> downloadWebFile;
    // True when a scanner device is available. Default: false.
    std::function<bool()> scannerAvailable;
    // Starts a scan into the image element; the picture arrives later
    // through elLoadImageFile. Default: nothing.
    std::function<void(int controlIndex, HostForm& host, RecordRec& record)> scanIntoImageField;
    // The size choice list: the chosen key; cancelled set when the dialog
    // was cancelled. Default: the list dialog (text 505).
    std::function<std::string(const std::vector<ImageScaleEntry>& entries, const std::string& defaultKey,
                              bool& cancelled)>
        chooseScale;
    // Asks whether to convert the picture to JPEG (text 154 line 4).
    // Default: a Yes/No question.
    std::function<bool()> askConvert;
};
ImageElementHooks& imageElementHooks();
void imageElementHooksReset();

// ---- Routines.

// Enables and shows the image menu's items for the image at controlIndex of
// the record's form; editable receives whether the user may edit it.
void elImageMenuStates(int controlIndex, RecordRec& record, bool& editable);

// Prepares and shows the image menu ("mouse", "image" just below the
// element's control, or a position text for the popup routine), then runs
// the chosen command. The default of elementMenuHooks().imageCommand.
void elImageCommand(int controlIndex, HostForm& host, RecordRec& record, const std::string& mode);

// "change": picks a picture file (text 605) and loads it.
void elImageChange(int controlIndex, HostForm& host, RecordRec& record);

// "del": deletes the stored picture of element elementIndex and empties
// the field, then runs the element's change handling.
void elImageDelete(int16_t elementIndex, HostForm& host, RecordRec& record);

// Loads the picture file path into the image field with size reduction
// and JPEG conversion. Mode "": asks and processes; "no_questions": stores
// the file unchanged after checking that it holds a picture; any other
// mode does nothing.
void elLoadImageFile(int controlIndex, HostForm& host, RecordRec& record, const QString& path,
                     const std::string& mode);

// Stores the file at path (or the file a web address with an extension
// names, downloaded first) as the field's stored file (replacing the one it
// holds in place) and sets the field's value. With pictureTest an image
// element only takes a file that loads as a picture. Failures are logged.
void elSetFieldFile(int controlIndex, HostForm& host, RecordRec& record, const QString& path,
                    int16_t elementIndex, bool pictureTest);

