/*
 * Builds the URL list window: a caption above a read-only, rich, multi-line text control that
 * grows with the dialog. It also binds that control's URL events to the virtual OnTextUrl, so a
 * derived dialog's override receives them, and the destructor unbinds them again.
 */
#include "ui/UrlListDialogBase.h"

#include <wx/intl.h>
#include <wx/sizer.h>

UrlListDialogBase::UrlListDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // The dialog is never narrower than 250 pixels; the -1 leaves its height without a minimum.
    SetSizeHints(wxSize(250, -1), wxDefaultSize);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_urlListLabel =
        new wxStaticText(this, wxID_ANY, _("List of URLs open in currently selected session."),
                         wxDefaultPosition, wxDefaultSize, 0);
    m_urlListLabel->Wrap(-1);
    sizer->Add(m_urlListLabel, 0, wxALL, 5);

    m_urlTextCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxHSCROLL);
    // Proportion 1 with wxEXPAND: the text takes all the room the caption leaves as the dialog is
    // resized.
    sizer->Add(m_urlTextCtrl, 1, wxALL | wxEXPAND, 5);

    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);

    m_urlTextCtrl->Bind(wxEVT_TEXT_URL, &UrlListDialogBase::OnTextUrl, this);
}

UrlListDialogBase::~UrlListDialogBase()
{
    m_urlTextCtrl->Unbind(wxEVT_TEXT_URL, &UrlListDialogBase::OnTextUrl, this);
}
