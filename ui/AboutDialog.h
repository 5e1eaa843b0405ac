#pragma once

#include "ui/AboutDialogBase.h"

// The modal "About Vandrel" window; a click on the maker's logo opens the
// maker's web page.
class AboutDialog : public AboutDialogBase
{
public:
    explicit AboutDialog(wxWindow* parent);

protected:
    void OnLogoClick(wxMouseEvent& event) override;
};
