#pragma once

#include <vector>

#include "ui/UrlListDialogBase.h"

// The modeless "URL List" window: shows the text it is given, each address in
// it one link, and opens an address in the default browser when the user
// clicks it. Escape hides it.
class UrlListDialog : public UrlListDialogBase
{
public:
    explicit UrlListDialog(wxWindow* parent);

    // Replaces the whole text; lines are separated by line feeds. A line that
    // begins with a scheme ("https:", "about:") is an address and, whole,
    // one link, whatever characters it holds; any other line is plain text.
    void SetText(const wxString& text);

protected:
    void OnTextUrl(wxTextUrlEvent& event) override;

private:
    // Characters [start, end) of the text.
    struct Link
    {
        long start;
        long end;
    };

    void OnCharHook(wxKeyEvent& event);
    // A mouse event over a link reaches OnTextUrl as the control's URL event,
    // and the pointer is a hand there.
    void OnTextMouse(wxMouseEvent& event);

    std::vector<Link> m_links;
};
