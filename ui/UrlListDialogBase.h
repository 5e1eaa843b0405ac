#pragma once

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The URL list window's layout: a caption above a read-only, multi-line text.
// The text control's URL events go to OnTextUrl, which here only lets the
// event go on.
class UrlListDialogBase : public wxDialog
{
public:
    UrlListDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size, long style);
    ~UrlListDialogBase() override;

protected:
    wxStaticText* m_urlListLabel;
    wxTextCtrl* m_urlTextCtrl;

    virtual void OnTextUrl(wxTextUrlEvent& event) { event.Skip(); }
};
