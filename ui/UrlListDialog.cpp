#include "ui/UrlListDialog.h"

#include <cstddef>

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>

namespace {

// Whether line begins with a URI scheme and its colon: a letter, then
// letters, digits, "+", "-" or ".".
bool IsAddress(const wxString& line)
{
    if (line.empty() || !wxIsascii(line[0]) || !wxIsalpha(line[0]))
        return false;
    for (std::size_t i = 1; i < line.length(); ++i) {
        const wxUniChar c = line[i];
        if (c == ':')
            return true;
        if (!c.IsAscii() || !(wxIsalnum(c) || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return false;
}

} // namespace

UrlListDialog::UrlListDialog(wxWindow* parent)
    : UrlListDialogBase(parent, wxID_ANY, _("URL List"), wxDefaultPosition, wxSize(420, 460),
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    Bind(wxEVT_CHAR_HOOK, &UrlListDialog::OnCharHook, this);
    m_urlTextCtrl->Bind(wxEVT_LEFT_DOWN, &UrlListDialog::OnTextMouse, this);
    m_urlTextCtrl->Bind(wxEVT_MOTION, &UrlListDialog::OnTextMouse, this);
}

void UrlListDialog::SetText(const wxString& text)
{
    m_urlTextCtrl->SetValue(text);
    // Links of its own: GTK's (wxTE_AUTO_URL) end an address before a
    // closing parenthesis or a full stop, and know a few schemes only.
    m_links.clear();
    wxTextAttr linkStyle(wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT));
    linkStyle.SetFontUnderlined(true);
    long lineStart = 0;
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        const long lineEnd = lineStart + static_cast<long>(line.length());
        if (IsAddress(line)) {
            m_links.push_back({lineStart, lineEnd});
            m_urlTextCtrl->SetStyle(lineStart, lineEnd, linkStyle);
        }
        lineStart = lineEnd + 1;
    }
}

void UrlListDialog::OnTextMouse(wxMouseEvent& event)
{
    // The control still places the caret and selects.
    event.Skip();
    long position = 0;
    const Link* over = nullptr;
    if (m_urlTextCtrl->HitTest(event.GetPosition(), &position) == wxTE_HT_ON_TEXT)
        for (const Link& link : m_links)
            if (position >= link.start && position < link.end)
                over = &link;
    m_urlTextCtrl->SetCursor(over ? wxCURSOR_HAND : wxCURSOR_IBEAM);
    if (!over)
        return;
    wxTextUrlEvent url(m_urlTextCtrl->GetId(), event, over->start, over->end);
    url.SetEventObject(m_urlTextCtrl);
    m_urlTextCtrl->ProcessWindowEvent(url);
}

void UrlListDialog::OnTextUrl(wxTextUrlEvent& event)
{
    // Every mouse event over an address is reported; only a press of the
    // left button opens it.
    if (event.GetMouseEvent().GetEventType() != wxEVT_LEFT_DOWN)
        return;
    const long start = event.GetURLStart();
    const long end = event.GetURLEnd();
    const wxString url = m_urlTextCtrl->GetValue().Mid(start, end - start);
    wxLaunchDefaultBrowser(url, 0);
}

void UrlListDialog::OnCharHook(wxKeyEvent& event)
{
    // A dialog without a Cancel button gives Escape nothing to press; it
    // closes the window as the close box does.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
        Close();
    else
        event.Skip();
}
