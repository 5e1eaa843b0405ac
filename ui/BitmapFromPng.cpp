/*
 * Wraps the bytes in a memory stream and lets wxImage detect and decode the format.
 */
#include "ui/BitmapFromPng.h"

#include <wx/image.h>
#include <wx/mstream.h>

wxBitmap BitmapFromPng(const unsigned char* data, int size)
{
    wxMemoryInputStream stream(data, size);
    wxImage image;
    image.LoadFile(stream, wxBITMAP_TYPE_ANY, -1);
    return wxBitmap(image, -1);
}
