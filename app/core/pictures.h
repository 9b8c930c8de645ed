// Picture loading and BMP conversion. Pictures are decoded with QImage (PNG,
// BMP, JPEG, GIF, icons); metafiles (WMF, EMF) are not loadable. Pictures
// are stored in the database as 24-bit BMP, written by glBmp24Bytes.
//
// A picture box here is the GUI-free part of one: a picture and its back
// colour. The program keeps one hidden buffer box for loading and converting
// pictures (glBufferPic).
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

// What a failed load reports: number 999, source "GDI+ Module", the
// description "Error loading picture " and the path.
struct PictureError {
    int32_t number = 0;
    std::string source;
    std::string description;
};

// Loads the picture file path and draws it into a new width x height picture
// filled with backColour (a stored colour value, system colours resolved).
// width or height -1: both become the picture's own size (the caller's
// variables receive it). keepAspect: the picture is drawn from the top-left
// corner at the largest size of its own proportions that fits the box (the
// sizes rounded halves to even), the rest keeps the back colour; otherwise it
// is stretched over the whole box. Drawn with smooth (bicubic-like) scaling.
// A missing or unreadable file, a metafile, or a box of a size below 1 gives
// a null image and fills error.
QImage txtGdipLoadPicture(const QString& path, int32_t& width, int32_t& height, int32_t backColour,
                          bool keepAspect, PictureError* error = nullptr);

struct PictureBox {
    QImage picture;                 // null while the box shows nothing
    int32_t backColour = 0xFFFFFF;  // stored colour value
};

// Loads path into box: a name ending in ".png" (any letter case) through
// txtGdipLoadPicture at the picture's own size on white; any other file
// through the picture decoder as it is (the box takes the picture's size).
// True when loaded; every failure gives false without a message and leaves
// the box unchanged.
bool glLoadPicture(PictureBox& box, const QString& path);

// The program's hidden buffer picture box.
PictureBox& glBufferPic();

// glLoadPicture on the buffer picture box.
bool glLoadBufferPic(const QString& path);

// Loads path into the buffer box on a white back colour and writes it as a
// 24-bit BMP file of a new, unique name ending in "ttt.bmp" in the temporary
// folder of the run. Returns that file's path; "" when the picture cannot be
// loaded, or when the file cannot be written (then error, when given,
// receives the reason).
QString glPicToTempBmp(const QString& path, QString* error = nullptr);

// The bytes of a 24-bit bottom-up BMP file of image (file header, 40-byte
// info header, rows padded to 4 bytes, 2835 pixels per metre); transparent
// parts are laid over backColour. A null image gives "".
std::string glBmp24Bytes(const QImage& image, int32_t backColour = 0xFFFFFF);
