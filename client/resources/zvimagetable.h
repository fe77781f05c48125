// The table of the client's images: one row per image, each drawn by its own
// function onto a transparent canvas of the row's size. To add an image, add
// a drawing function and a row in zvimagetable.cpp.
#pragma once

#include <QString>

#include <vector>

class QPainter;

struct ZVImageRow {
    // Path under the resource prefix "/image", e.g. "images/close.png".
    const char* path;
    int width;
    int height;
    void (*draw)(QPainter& painter, int width, int height);
    // Also register the image under its path without ".png" (style sheets
    // name some hover images that way).
    bool bareAlias;
};

const std::vector<ZVImageRow>& zvImageTable();
