#pragma once

#include <wx/bitmap.h>

// Decodes PNG data held in memory into a bitmap at the screen's depth. Needs
// the PNG image handler registered; undecodable data gives an invalid bitmap.
wxBitmap BitmapFromPng(const unsigned char* data, int size);
