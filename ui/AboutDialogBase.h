#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/generic/statbmpg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

// The About window's layout: the maker's logo, the product name and emblem
// above a description, the version and three usage steps, and an OK button.
// A left click on the logo goes to OnLogoClick, which here only lets the
// event go on. The logo is a window of its own (on GTK a wxStaticBitmap has
// none), so that its pointer and its clicks stay its own.
class AboutDialogBase : public wxDialog
{
public:
    AboutDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                    const wxSize& size, long style);
    ~AboutDialogBase() override;

protected:
    wxGenericStaticBitmap* m_logoBitmap;
    wxStaticText* m_titleText;
    wxStaticBitmap* m_emblemBitmap;
    wxStaticLine* m_headerLine;
    wxStaticText* m_aboutLabel;
    wxStaticText* m_descriptionText;
    wxStaticText* m_versionLabel;
    wxStaticText* m_versionText;
    wxStaticText* m_usageLabel;
    wxStaticText* m_usageNumber1;
    wxStaticText* m_usageStep1;
    wxStaticText* m_usageNumber2;
    wxStaticText* m_usageStep2;
    wxStaticText* m_usageNumber3;
    wxStaticText* m_usageStep3;
    wxStaticLine* m_staticLine;
    wxStdDialogButtonSizer* m_stdButtonSizer;
    wxButton* m_aboutOkButton;

    virtual void OnLogoClick(wxMouseEvent& event) { event.Skip(); }
};
