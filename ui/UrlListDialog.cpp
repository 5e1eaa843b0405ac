#include "ui/UrlListDialog.h"

#include <wx/intl.h>
#include <wx/utils.h>

UrlListDialog::UrlListDialog(wxWindow* parent)
    : UrlListDialogBase(parent, wxID_ANY, _("URL List"), wxDefaultPosition, wxSize(420, 460),
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    Bind(wxEVT_CHAR_HOOK, &UrlListDialog::OnCharHook, this);
}

void UrlListDialog::SetText(const wxString& text)
{
    m_urlTextCtrl->SetValue(text);
}

void UrlListDialog::OnTextUrl(wxTextUrlEvent& event)
{
    // The control reports every mouse event over an address; only a press
    // of the left button opens it.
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
